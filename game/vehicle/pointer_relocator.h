#pragma once
// PointerRelocator: projects the finger's screen position every frame onto a plane in front of the
// camera (the local pointer, whose local x and y are the drag coordinates) and maps them onto the
// ground (the world pointer, placed from the world origin along its own forward and right axes).
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/plane.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

namespace host {
class Input;
}

class PointerRelocator : public host::Component {
 public:
  // Runs before the vehicle controller, so it drives with this frame's pointer.
  static constexpr int kExecutionOrder = -50;

  static PointerRelocator* Instance() { return instance_.Get(); }

  // Design-time settings.
  host::Ref<host::Transform> localPointer;  // its parent moves with the camera
  host::Ref<host::Transform> worldPointer;

  host::Plane plane{};  // rebuilt every frame

  // World position of the world pointer.
  host::Vector3 GetWorldPointerPos() const;

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<PointerRelocator>& t);

 private:
  void RelocatePointer();

  static host::Ref<PointerRelocator> instance_;
  host::Input* input_ = nullptr;  // looked up in Awake
  bool warnedNoCamera_ = false;   // logs a missing camera once per absence
};
