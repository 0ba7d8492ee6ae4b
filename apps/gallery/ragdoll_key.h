#pragma once
// RagdollKey: the gallery player's ragdoll switch. Key R throws the walking character into its
// ragdoll (controller off, ragdoll on, a blast of `throwImpulse` from below and behind the pelvis,
// spread over `falloff`); R again stands it back up where the pelvis lies: the ragdoll's bodies go
// kinematic and back to the pose they had at creation, the character's body is moved there
// upright and the controller takes over again.
#include <array>

#include "framework/character/dragdoll_controller.h"
#include "host/core/object.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
class Input;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {
class ForceBasedCharacterController;
}

namespace gallery {

class RagdollKey : public host::Component {
 public:
  // Design-time settings.
  host::Ref<Orvane::ForceBasedCharacterController> character;
  host::Ref<Orvane::DragdollController> dragdoll;
  float throwImpulse = 14.0f;  // newton-seconds at the blast point
  float falloff = 2.5f;        // world units

  bool ragdolled() const { return ragdolled_; }
  // What the key does (tests call them directly).
  void Throw();
  void StandUp();

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<RagdollKey>& t);

 private:
  struct Pose {
    host::Vector3 position;
    host::Quaternion rotation;
  };
  host::Input* input_ = nullptr;
  std::array<Pose, Orvane::DragdollController::kBodyCount> poses_{};
  bool ragdolled_ = false;
};

}  // namespace gallery
