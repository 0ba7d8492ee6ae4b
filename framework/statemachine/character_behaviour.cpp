/*
 * Gives derived behaviours one way to drive a character: a single move vector goes to mover and
 * animator together through nav_steering::Apply, so movement and animation blend stay in step.
 */
#include "framework/statemachine/character_behaviour.h"

#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/nav_steering.h"
#include "host/content/type_registry.h"

namespace Orvane {

void CharacterBehaviour::Move(const host::Vector3& move) {
  nav_steering::Apply(characterController.Get(), animator.Get(), MovingBlendKey, move);
}

void CharacterBehaviour::Describe(host::TypeBuilder<CharacterBehaviour>& t) {
  t.Field("characterController", &CharacterBehaviour::characterController).Required();
  t.Field("animator", &CharacterBehaviour::animator);
  t.Field("MovingBlendKey", &CharacterBehaviour::MovingBlendKey);
}

}  // namespace Orvane
