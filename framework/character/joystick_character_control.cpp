/*
 * Each physics step turns one reading of the shared joystick into two outputs: a ground-plane
 * direction for the character controller and a blend strength for the animator. The direction is
 * written before the animator is looked at, so a character without one still walks.
 */
#include "framework/character/joystick_character_control.h"

#include "framework/character/dragdoll_controller.h"
#include "framework/character/force_based_character_controller.h"
#include "host/anim/animator.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"

namespace Orvane::Template {

void JoystickCharacterControl::Awake() {
  if (ForceBasedCharacterController* c = characterController.Get()) c->SetEnabled(true);
  if (DragdollController* d = dragdollController.Get()) d->SetEnabled(false);
  if (host::Animator* a = animator.Get()) a->SetEnabled(true);
}

void JoystickCharacterControl::FixedUpdate() {
  // A missing input still sends a zero direction, so an earlier direction does not linger.
  const host::Vector3 d = input ? input->NormalizedDrag() : host::Vector3{};
  if (ForceBasedCharacterController* c = characterController.Get()) c->SetMoveDirection({d.x, 0.0f, d.y});
  host::Animator* a = animator.Get();
  if (a == nullptr) return;
  if (!a->HasParameter(movingBlendKey)) {
    if (!warnedBlend_) {
      host::Log::Warning("character.no_blend_key: '{}': the animator has no float '{}'; no blend is written",
                         gameObject().name(), movingBlendKey);
    }
    warnedBlend_ = true;
    return;
  }
  // With the asset's Clamp on, this is at most about 1; with it off, a drag of twice the drag size
  // writes about 2.
  a->SetFloat(movingBlendKey, d.Magnitude());
}

void JoystickCharacterControl::Describe(host::TypeBuilder<JoystickCharacterControl>& t) {
  t.Field("input", &JoystickCharacterControl::input);
  t.Field("characterController", &JoystickCharacterControl::characterController).Required();
  t.Field("dragdollController", &JoystickCharacterControl::dragdollController);
  t.Field("animator", &JoystickCharacterControl::animator);
  t.Field("movingBlendKey", &JoystickCharacterControl::movingBlendKey);
}

}  // namespace Orvane::Template
