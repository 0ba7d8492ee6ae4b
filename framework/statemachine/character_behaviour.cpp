#include "framework/statemachine/character_behaviour.h"

#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/nav_steering.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"

namespace Orvane {

void CharacterBehaviour::Move(const host::Vector3& move) {
  host::Component* c = characterController.Get();
  auto* mover = dynamic_cast<ICharacterMover*>(c);
  if (c != nullptr && mover == nullptr && !moverWarned_) {
    moverWarned_ = true;
    host::Log::Warning("statemachine.not_a_mover: object '{}': characterController ('{}') takes no move direction",
                       gameObject().name(), c->gameObject().name());
  }
  nav_steering::Apply(mover, animator.Get(), MovingBlendKey, move);
}

void CharacterBehaviour::Describe(host::TypeBuilder<CharacterBehaviour>& t) {
  t.Field("characterController", &CharacterBehaviour::characterController).Required();
  t.Field("animator", &CharacterBehaviour::animator);
  t.Field("MovingBlendKey", &CharacterBehaviour::MovingBlendKey);
}

}  // namespace Orvane
