#pragma once
// Registers the state machine components (State, StateEvent, StateMachineController, EnterTrigger,
// ExitTrigger, WaitTrigger, and the abstract StateBehaviour that content names behaviours by)
// with the content registry, and the trigger relays they listen to.
namespace Orvane {
void RegisterStateMachineTypes();
}  // namespace Orvane
