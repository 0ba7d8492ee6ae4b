/*
 * Moves a controller from state to state, keeping currentState_ and the ChangeState subscription
 * on the same state. Start sets up the pair, HandleChangeState hands both over to the next state,
 * and OnDestroy leaves the last state and unsubscribes.
 */
#include "framework/statemachine/state_machine_controller.h"

#include "host/core/log.h"
#include "host/scene/game_object.h"

namespace Orvane {

void StateMachineController::Describe(host::TypeBuilder<StateMachineController>& t) {
  t.Field("entryState", &StateMachineController::entryState);
}

void StateMachineController::Start() {
  State* entry = entryState.Get();
  if (entry == nullptr) {
    host::Log::Warning(
        "statemachine.no_entry_state: the StateMachineController on '{}' has no entryState; it stays idle",
        gameObject().name());
    return;
  }
  // The state is recorded and subscribed to before it is entered, so a trigger that fires inside
  // EnterState already reaches HandleChangeState.
  currentState_ = entry;
  entry->ChangeState.Subscribe(this, &StateMachineController::HandleChangeState);
  entry->EnterState();
}

void StateMachineController::HandleChangeState(State& newState) {
  // Raised by the current state only: that is the one subscription this controller holds.
  if (State* old = currentState_.Get()) {
    old->LeaveState();
    old->ChangeState.Unsubscribe(this, &StateMachineController::HandleChangeState);
  }
  // When newState is the state just left, the unsubscribe above and the subscribe below leave one
  // subscription, not two.
  currentState_ = &newState;
  newState.ChangeState.Subscribe(this, &StateMachineController::HandleChangeState);
  newState.EnterState();
}

void StateMachineController::Update() {
  State* state = currentState_.Get();
  if (state == nullptr) return;
  if (StateBehaviour* behaviour = state->Behaviour.Get()) behaviour->UpdateBehaviour();
}

void StateMachineController::OnDestroy() {
  State* state = currentState_.Get();
  if (state == nullptr) return;
  state->LeaveState();
  state->ChangeState.Unsubscribe(this, &StateMachineController::HandleChangeState);
}

}  // namespace Orvane
