/*
 * Runs state machines whose parts are linked by event subscriptions. A firing travels from
 * Event::Triggered through Transition::OnTriggered and State::OnTransitionTrigger to
 * Controller::StateChanged, which stops the old state and starts the new one before the call
 * returns. Since this happens deep inside callbacks, methods take shared_ptr copies of what they
 * call into. State::Start makes the subscriptions and State::Stop undoes them, so the two must
 * mirror each other.
 */
#include "framework/statemachine/code_state_machine.h"

#include <utility>

#include "host/core/log.h"

namespace Orvane::StateMachine {

namespace {

// The result is a view into the given string, which must outlive the log call that uses it.
std::string_view Label(const std::string& name) { return name.empty() ? std::string_view("(unnamed)") : name; }

}  // namespace

// --- behaviours -------------------------------------------------------------------------------

ActionBehaviour::ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate)
    : onEnable_(std::move(onEnable)), onDisable_(std::move(onDisable)), onUpdate_(std::move(onUpdate)) {}

// The base call comes first, so the callback already sees Enabled() as true.
void ActionBehaviour::Enable() {
  Behaviour::Enable();
  if (onEnable_) onEnable_();
}

// As in Enable, the flag changes first: the callback sees Enabled() as false.
void ActionBehaviour::Disable() {
  Behaviour::Disable();
  if (onDisable_) onDisable_();
}

void ActionBehaviour::Update() {
  if (onUpdate_) onUpdate_();
}

// --- events -----------------------------------------------------------------------------------

PredicateEvent::PredicateEvent(Predicate predicate) : predicate_(std::move(predicate)) {
  if (!predicate_) {
    host::Log::Error(
        "statemachine.event_without_predicate: a PredicateEvent is built without a predicate; it never fires");
  }
}

void PredicateEvent::Update() {
  // Calling an empty std::function would throw, so it is tested before the call.
  if (predicate_ && predicate_()) Trigger();
}

void ManualEvent::InvokeTrigger() {
  // Trigger does not look at the flag, so the test has to be here. A call made while the event is
  // disabled is dropped, not kept for later.
  if (Enabled()) Trigger();
}

// --- transitions ------------------------------------------------------------------------------

std::shared_ptr<State::Transition> State::Transition::Create(std::shared_ptr<Event> triggerEvent,
                                                             const std::shared_ptr<State>& targetState,
                                                             std::string_view name) {
  const std::string label(name);
  if (!triggerEvent) {
    host::Log::Error(
        "statemachine.transition_without_event: transition '{}' is built without a trigger event; it is not built",
        Label(label));
    return nullptr;
  }
  if (!targetState) {
    host::Log::Error(
        "statemachine.transition_without_target: transition '{}' is built without a target state; it is not built",
        Label(label));
    return nullptr;
  }
  // The constructor is public for make_shared, but its private Key type leaves Create as the way
  // in. Shared ownership is needed because OnTriggered locks weak_from_this.
  return std::make_shared<Transition>(Key(), std::move(triggerEvent), targetState, label);
}

State::Transition::Transition(Key, std::shared_ptr<Event> triggerEvent, const std::shared_ptr<State>& targetState,
                              std::string name)
    : triggerEvent_(std::move(triggerEvent)), targetState_(targetState), name_(std::move(name)) {}

// Repeats until Unsubscribe reports nothing removed, which covers more than one Sub. The event
// needs no null test, as Create refuses to build a transition without one.
State::Transition::~Transition() {
  // The event may outlive this transition (it is shared): leave no callback pointing here.
  while (triggerEvent_->Triggered.Unsubscribe(this, &Transition::OnTriggered)) {
  }
}

void State::Transition::Sub() { triggerEvent_->Triggered.Subscribe(this, &Transition::OnTriggered); }

void State::Transition::UnSub() { triggerEvent_->Triggered.Unsubscribe(this, &Transition::OnTriggered); }

void State::Transition::OnTriggered() {
  // A listener of the change may drop this transition while it is being raised.
  const std::shared_ptr<Transition> keep = weak_from_this().lock();
  EventTriggered.Raise(*this);
}

// --- states -----------------------------------------------------------------------------------

std::shared_ptr<State> State::Create(std::shared_ptr<StateMachine::Behaviour> behaviour, std::string_view name) {
  const std::string label(name);
  if (!behaviour) {
    host::Log::Error("statemachine.state_without_behaviour: state '{}' is built without a behaviour; it is not built",
                     Label(label));
    return nullptr;
  }
  return std::make_shared<State>(Key(), std::move(behaviour), label);
}

State::State(Key, std::shared_ptr<StateMachine::Behaviour> behaviour, std::string name)
    : behaviour_(std::move(behaviour)), name_(std::move(name)) {}

State::~State() {
  // Only a state that was started directly (not by a Controller, which keeps it alive) can go
  // while subscribed; its transitions may live on.
  for (const std::shared_ptr<Transition>& t : subscribed_)
    t->EventTriggered.Unsubscribe(this, &State::OnTransitionTrigger);
}

bool State::Behaviour(std::shared_ptr<StateMachine::Behaviour> behaviour) {
  if (!behaviour) {
    host::Log::Error("statemachine.state_without_behaviour: state '{}' was given no behaviour; it keeps its own",
                     Label(name_));
    return false;
  }
  // Just the pointer is exchanged: in a running state the old behaviour gets no Disable and the
  // new one no Enable here.
  behaviour_ = std::move(behaviour);
  return true;
}

void State::Start(IEventCallback* callback) {
  if (running_) {
    host::Log::Error("statemachine.state_running: state '{}' is started while it runs; it is left as it is",
                     Label(name_));
    return;
  }
  if (callback == nullptr) {
    host::Log::Error("statemachine.no_controller: state '{}' is started without a controller; it does not start",
                     Label(name_));
    return;
  }
  // Holds this state until the method returns, as a callback below may drop the last other
  // reference to it.
  const std::shared_ptr<State> keep = weak_from_this().lock();
  // Set before the first callback, so a nested Start of this state is refused and cannot subscribe
  // a second time.
  running_ = true;
  // Indexed loops: a callback may change the list; each entry is held while it is called.
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    std::shared_ptr<Transition> t = transitions_[i];
    if (!t) {
      host::Log::Error("statemachine.null_transition: state '{}' lists no transition at {}; it is skipped",
                       Label(name_), i);
      continue;
    }
    t->EventTriggered.Subscribe(this, &State::OnTransitionTrigger);
    subscribed_.push_back(std::move(t));
  }
  // The copy keeps the behaviour alive during Enable, even if that call replaces behaviour_.
  const std::shared_ptr<StateMachine::Behaviour> behaviour = behaviour_;
  behaviour->Enable();
  // Events are enabled in a pass of their own before the transitions listen, so one that triggers
  // from its own Enable changes no state.
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (const std::shared_ptr<Transition> t = transitions_[i]) t->TriggerEvent()->Enable();
  }
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (const std::shared_ptr<Transition> t = transitions_[i]) t->Sub();
  }
  // Set before the raise, so a StateStarted listener can already fire a transition and move the
  // machine on.
  eventCallback_ = callback;
  StateStarted.Raise(*this);
}

void State::Update() {
  const std::shared_ptr<State> keep = weak_from_this().lock();
  const std::shared_ptr<StateMachine::Behaviour> behaviour = behaviour_;
  behaviour->Update();
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    const std::shared_ptr<Transition> t = transitions_[i];
    if (!t) continue;
    // Firing may release the transition and its event, so the event is held while its Update runs.
    const std::shared_ptr<Event> e = t->TriggerEvent();
    // The loop goes on after a change. If the first of two events fires, Stop has unsubscribed
    // both transitions by the time the second is polled, so a trigger from it no longer reaches
    // this state.
    e->Update();
  }
}

void State::Stop() {
  const std::shared_ptr<State> keep = weak_from_this().lock();
  const std::shared_ptr<StateMachine::Behaviour> behaviour = behaviour_;
  behaviour->Disable();
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (const std::shared_ptr<Transition> t = transitions_[i]) t->TriggerEvent()->Disable();
  }
  for (std::size_t i = 0; i < transitions_.size(); ++i) {
    if (const std::shared_ptr<Transition> t = transitions_[i]) t->UnSub();
  }
  // The member is emptied before the loop, so a repeated Stop finds nothing to unsubscribe, and
  // the local list keeps the transitions alive meanwhile.
  const TransitionList subscribed = std::exchange(subscribed_, {});
  for (const std::shared_ptr<Transition>& t : subscribed)
    t->EventTriggered.Unsubscribe(this, &State::OnTransitionTrigger);
  // The callback and the flag are cleared before the raise, so a StateEnded listener sees a state
  // that is no longer running.
  eventCallback_ = nullptr;
  running_ = false;
  StateEnded.Raise(*this);
}

void State::OnTransitionTrigger(Transition& transition) {
  const std::shared_ptr<State> target = transition.TargetState();
  if (!target) {
    host::Log::Error(
        "statemachine.target_gone: transition '{}' of state '{}' fired, but its target state is gone; nothing changes",
        Label(transition.Name()), Label(name_));
    return;
  }
  // Subscribed only while running, and the callback is taken last in Start: a fire from inside
  // Start finds none and changes nothing.
  if (eventCallback_ == nullptr) return;
  // The controller may hold the last reference to this state, and StateChanged replaces it.
  const std::shared_ptr<State> keep = weak_from_this().lock();
  eventCallback_->StateChanged(target);
}

// --- controller -------------------------------------------------------------------------------

Controller::~Controller() {
  destroying_ = true;
  // A state already halted by Controller::Stop gets no second StateEnded here, and one now running
  // for another callback is left alone.
  if (currentState_ && currentState_->running_ && currentState_->eventCallback_ == this) currentState_->Stop();
}

void Controller::Start(std::shared_ptr<State> state) {
  if (!state) {
    host::Log::Error("statemachine.no_state: a controller was asked to start no state; nothing changes");
    return;
  }
  if (destroying_) {
    host::Log::Error(
        "statemachine.controller_destroyed: state '{}' is started by a controller being destroyed; it does not start",
        Label(state->name_));
    return;
  }
  // The current state passes this test when it runs for this controller, so starting it again
  // stops and restarts it. A state still inside its own Start has no callback yet and is refused
  // as well.
  if (state->running_ && state->eventCallback_ != this) {
    host::Log::Error("statemachine.state_running: state '{}' runs under another controller; nothing changes",
                     Label(state->name_));
    return;
  }
  if (const std::shared_ptr<State> previous = currentState_) previous->Stop();
  // Assigned after the old state has stopped but before the new one starts, so a change made by a
  // StateStarted listener stops the new state, not the old one.
  currentState_ = state;
  state->Start(this);
}

void Controller::StateChanged(std::shared_ptr<State> newState) { Start(std::move(newState)); }

void Controller::Update() {
  // The copy keeps the state alive if its update replaces currentState_. A state started during
  // this pass waits for the next call to get its own Update.
  if (const std::shared_ptr<State> state = currentState_) state->Update();
}

void Controller::Stop() {
  if (const std::shared_ptr<State> state = currentState_) state->Stop();
}

}  // namespace Orvane::StateMachine
