#pragma once
// Idle: a component-machine behaviour that keeps its character still: every frame a zero move and
// the animator float MovingBlendKey at 0.
#include "framework/statemachine/character_behaviour.h"

namespace Orvane {

class Idle : public CharacterBehaviour {
 public:
  void UpdateBehaviour() override { Move(host::Vector3::Zero()); }
  static void Describe(host::TypeBuilder<Idle>& /*t*/) {}
};

}  // namespace Orvane
