#pragma once
// CharacterBehaviour: the base of the behaviours that move a character (Chasing, Idle, Patrol):
// the character's mover, its animator and the animator float that gets the move's length.
// characterController names a component that is an ICharacterMover (nav_actor.h); content naming
// any other component fails the load.
#include <string>

#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/state_behaviour.h"
#include "host/anim/animator.h"
#include "host/core/vector3.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace Orvane {

class CharacterBehaviour : public StateBehaviour {
 public:
  // Design-time settings.
  host::Ref<ICharacterMover> characterController;  // required
  host::Ref<host::Animator> animator;              // none: no animator value is set
  std::string MovingBlendKey = "MovingBlendKey";

  static void Describe(host::TypeBuilder<CharacterBehaviour>& t);

 protected:
  // characterController.SetMoveDirection(move); the animator float MovingBlendKey = |move|.
  void Move(const host::Vector3& move);
};

}  // namespace Orvane
