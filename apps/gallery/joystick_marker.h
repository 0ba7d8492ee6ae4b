#pragma once
// JoystickMarker: the gallery's walker for the virtual joystick corner. Every frame it moves its
// object across the ground by the joystick's NormalizedDrag (screen x → world x, screen y → world
// z, as the gallery camera looks), speed world units per second at full strength, and keeps it
// within halfWidth × halfDepth of where it started (its pad).
#include <memory>

#include "framework/character/virtual_joy_stick_shared_data.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace gallery {

class JoystickMarker : public host::Component {
 public:
  // Design-time settings.
  std::shared_ptr<Orvane::VirtualJoyStickSharedData> data;
  float speed = 4.0f;      // world units per second at full strength
  float halfWidth = 6.0f;  // world units either side of the start along x
  float halfDepth = 4.0f;  // and along z

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<JoystickMarker>& t);

 private:
  host::Vector3 centre_{};
};

}  // namespace gallery
