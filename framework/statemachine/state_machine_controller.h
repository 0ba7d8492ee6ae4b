#pragma once
// StateMachineController: runs one component state machine. Before its first frame it enters
// entryState; every frame it updates the current state's behaviour; when the current state raises
// ChangeState it leaves that state and enters the new one, synchronously, inside whatever fired
// the trigger (the new behaviour's first update is the next frame's). A transition to the current
// state leaves and enters it again. Without an entry state the controller stays idle. When it is
// destroyed it leaves its current state.
#include "framework/statemachine/state.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace Orvane {

class StateMachineController : public host::Component {
 public:
  // Design-time setting: the state to start in.
  host::Ref<State> entryState;

  // The current state; none until the first frame (and for a controller without entry state).
  State* currentState() const { return currentState_.Get(); }

  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StateMachineController>& t);

 private:
  void HandleChangeState(State& newState);

  host::Ref<State> currentState_;
};

}  // namespace Orvane
