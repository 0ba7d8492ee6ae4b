#pragma once
// StateEvent: the base of every trigger of the component state machine. A trigger raises
// Triggered; the transitions that name it (State::EventTriggerTransition) turn that into their
// state's ChangeState. The state enables its transitions' triggers when it is entered and
// disables them when it is left; what that means is the trigger's own (EnterTrigger and
// ExitTrigger listen from creation to destruction, WaitTrigger starts its wait on enabling).
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"

namespace Orvane {

class StateEvent : public host::Component {
 public:
  StateEvent();

  // Starts with one empty callback, so raising never needs a subscriber check.
  host::Event<> Triggered;

  // Called when a state that has a transition on this trigger is entered / left.
  virtual void EnableTrigger() {}
  virtual void DisableTrigger() {}

  static void Describe(host::TypeBuilder<StateEvent>&) {}

 protected:
  void Trigger() { Triggered.Raise(); }
};

}  // namespace Orvane
