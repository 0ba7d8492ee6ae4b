#pragma once
// JoystickCharacterControl: walks a ForceBasedCharacterController by a virtual joystick.
// Awake: the controller on, the ragdoll off (its bodies kinematic, colliders off), the animator on.
// FixedUpdate: d = input.NormalizedDrag; the controller's move direction = (d.x, 0, d.y) (the
// joystick's vertical axis drives world z); the animator's float movingBlendKey = |d|.
// Without input the character stands (zero direction); without an animator, or one without that
// float, no blend is written (logged once: `character.no_blend_key`).
#include <memory>
#include <string>

#include "framework/character/virtual_joy_stick_shared_data.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace host {
class Animator;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {
class DragdollController;
class ForceBasedCharacterController;
}  // namespace Orvane

namespace Orvane::Template {

class JoystickCharacterControl : public host::Component {
 public:
  // Design-time settings.
  std::shared_ptr<VirtualJoyStickSharedData> input;
  host::Ref<ForceBasedCharacterController> characterController;
  host::Ref<DragdollController> dragdollController;
  host::Ref<host::Animator> animator;
  std::string movingBlendKey = "MovingBlendKey";

  void Awake() override;
  void FixedUpdate() override;

  static void Describe(host::TypeBuilder<JoystickCharacterControl>& t);

 private:
  bool warnedBlend_ = false;
};

}  // namespace Orvane::Template
