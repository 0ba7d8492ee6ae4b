#pragma once
// StateMachine: a small finite-state machine built entirely in code, with no scene objects.
//
// A Controller runs one State at a time. A state owns one Behaviour (what the actor does while the
// state runs) and an ordered list of Transitions; each pairs a trigger Event with a target state.
// When the running state's trigger event fires, the controller stops that state and starts the
// target, synchronously, inside the call that fired (the poll inside Controller::Update, or the
// caller of ManualEvent::InvokeTrigger). Events are polled (PredicateEvent tests its predicate at
// every update, whether enabled or not) or fired by hand (ManualEvent, only while enabled).
//
//   auto idle = StateMachine::State::Create(std::make_shared<StateMachine::Behaviour>(), "idle");
//   auto walk = StateMachine::State::Create(walkBehaviour, "walk");
//   auto go = std::make_shared<StateMachine::ManualEvent>();
//   idle->Transitions().push_back(StateMachine::State::Transition::Create(go, walk));
//   controller.Start(idle);   // then controller.Update() once per frame; go->InvokeTrigger()
//
// Order (what listeners and behaviours can rely on):
//   State::Start: subscribe to every transition's EventTriggered (list order), behaviour Enable,
//     every trigger event Enable, every transition Sub, take the callback, raise StateStarted.
//   State::Update: behaviour Update, then every trigger event's Update in list order.
//   State::Stop: behaviour Disable, every trigger event Disable, every transition UnSub,
//     unsubscribe from every EventTriggered, drop the callback, raise StateEnded.
//   A change from a poll: A stops completely (its StateEnded listeners run), B becomes current and
//   starts completely (B's StateStarted last), then A's poll goes on with A's remaining events;
//   those are disabled and unsubscribed, but one shared with B fires B's transition in that pass.
//   Controller::Stop stops the current state and keeps naming it: Update still updates it, and a
//   later Start(other) stops it a second time (a second Disable and a second StateEnded).
//
// Ownership: states, transitions, events and behaviours live in shared_ptrs. A state owns its
// behaviour and transitions; a transition owns its event and only watches its target (states
// point at each other in cycles), so the owner of a machine keeps its states alive; a transition
// whose target is gone changes nothing and logs `statemachine.target_gone`. The controller keeps
// its current state alive, and every step keeps alive what it is calling into, so listeners may
// drop states, transitions or events during a change.
// Subscriptions are by (object, member function) identity (host::Event), so the handler an
// object subscribes is the one the same object's unsubscription removes; objects unsubscribe
// themselves when they are destroyed.
//
// Misbuilt machines are refused where they are built, with one logged error and no object:
// State::Create without a behaviour, Transition::Create without an event or a target, and a null
// behaviour, state or transition handed to a setter, Start or a state's list. Single-threaded.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "host/core/event.h"

namespace Orvane::StateMachine {

// What an actor does while its state runs. Usable as is: a behaviour that does nothing.
class Behaviour {
 public:
  Behaviour() = default;
  virtual ~Behaviour() = default;
  Behaviour(const Behaviour&) = delete;
  Behaviour& operator=(const Behaviour&) = delete;

  // True between Enable and Disable; false at construction.
  bool Enabled() const { return enabled_; }

  virtual void Enable() { enabled_ = true; }
  virtual void Disable() { enabled_ = false; }
  virtual void Update() {}

 private:
  bool enabled_ = false;
};

// A behaviour made of three optional callbacks.
class ActionBehaviour : public Behaviour {
 public:
  using Action = std::function<void()>;

  ActionBehaviour() = default;
  ActionBehaviour(Action onEnable, Action onDisable, Action onUpdate);

  // Sets Enabled, then calls OnEnable if set.
  void Enable() override;
  // Clears Enabled, then calls OnDisable if set.
  void Disable() override;
  // Calls OnUpdate if set.
  void Update() override;

  const Action& OnEnable() const { return onEnable_; }
  void OnEnable(Action action) { onEnable_ = std::move(action); }
  const Action& OnDisable() const { return onDisable_; }
  void OnDisable(Action action) { onDisable_ = std::move(action); }
  const Action& OnUpdate() const { return onUpdate_; }
  void OnUpdate(Action action) { onUpdate_ = std::move(action); }

 private:
  Action onEnable_;
  Action onDisable_;
  Action onUpdate_;
};

// A trigger event. Enabled exactly while a state that uses it runs; Trigger raises Triggered
// whether or not it is enabled.
class Event {
 public:
  Event() = default;
  virtual ~Event() = default;
  Event(const Event&) = delete;
  Event& operator=(const Event&) = delete;

  host::Event<> Triggered;

  bool Enabled() const { return enabled_; }

  virtual void Enable() { enabled_ = true; }
  virtual void Disable() { enabled_ = false; }
  // Polled by the running state once per update; nothing here.
  virtual void Update() {}

 protected:
  void Trigger() { Triggered.Raise(); }

 private:
  bool enabled_ = false;
};

// Fires at every update in which its predicate holds (the enabled flag is not consulted).
class PredicateEvent : public Event {
 public:
  using Predicate = std::function<bool()>;

  // A none predicate is refused with `statemachine.event_without_predicate`: the event never fires.
  explicit PredicateEvent(Predicate predicate);

  void Update() override;

 private:
  Predicate predicate_;
};

// Fired by hand; only while enabled (while a state that uses it runs).
class ManualEvent : public Event {
 public:
  void InvokeTrigger();
};

class State : public std::enable_shared_from_this<State> {
 public:
  // What a running state calls when one of its transitions fires (the Controller).
  class IEventCallback {
   public:
    virtual void StateChanged(std::shared_ptr<State> targetState) = 0;

   protected:
    ~IEventCallback() = default;
  };

  class Transition : public std::enable_shared_from_this<Transition> {
   public:
    // A transition to `targetState` on `triggerEvent`; null (with one logged error naming what is
    // missing) when either is none. `name` only labels log lines.
    static std::shared_ptr<Transition> Create(std::shared_ptr<Event> triggerEvent,
                                              const std::shared_ptr<State>& targetState, std::string_view name = {});
    ~Transition();
    Transition(const Transition&) = delete;
    Transition& operator=(const Transition&) = delete;

    // Raised with this transition when its event fires while it is subscribed.
    host::Event<Transition&> EventTriggered;

    const std::shared_ptr<Event>& TriggerEvent() const { return triggerEvent_; }
    // The target, or null once it is gone (the transition does not keep it alive).
    std::shared_ptr<State> TargetState() const { return targetState_.lock(); }
    const std::string& Name() const { return name_; }

    // Subscribes / unsubscribes this transition to its event's Triggered.
    void Sub();
    void UnSub();

   private:
    struct Key {
      explicit Key() = default;
    };

   public:
    Transition(Key, std::shared_ptr<Event> triggerEvent, const std::shared_ptr<State>& targetState, std::string name);

   private:
    void OnTriggered();

    std::shared_ptr<Event> triggerEvent_;
    std::weak_ptr<State> targetState_;
    std::string name_;
  };

  using TransitionList = std::vector<std::shared_ptr<Transition>>;

  // A state running `behaviour`; null (with one logged error) when the behaviour is none. `name`
  // only labels log lines.
  static std::shared_ptr<State> Create(std::shared_ptr<StateMachine::Behaviour> behaviour, std::string_view name = {});
  ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Raised with this state at the end of Start / of Stop.
  host::Event<State&> StateStarted;
  host::Event<State&> StateEnded;

  const std::shared_ptr<StateMachine::Behaviour>& Behaviour() const { return behaviour_; }
  // Replaces the behaviour; a none one is refused with `statemachine.state_without_behaviour`.
  bool Behaviour(std::shared_ptr<StateMachine::Behaviour> behaviour);

  // Filled before the state is started (a null entry is skipped with one logged error at Start).
  TransitionList& Transitions() { return transitions_; }
  const TransitionList& Transitions() const { return transitions_; }
  void Transitions(TransitionList transitions) { transitions_ = std::move(transitions); }

  const std::string& Name() const { return name_; }
  // Between Start and Stop.
  bool IsRunning() const { return running_; }

  // Starts the state for `callback` (see the order above). A state that is running already is
  // left as it is (`statemachine.state_running`).
  void Start(IEventCallback* callback);
  void Update();
  // Stops the state; also when it is not running (the second Stop of Controller semantics).
  void Stop();

 private:
  friend class Controller;
  struct Key {
    explicit Key() = default;
  };

 public:
  State(Key, std::shared_ptr<StateMachine::Behaviour> behaviour, std::string name);

 private:
  void OnTransitionTrigger(Transition& transition);

  std::shared_ptr<StateMachine::Behaviour> behaviour_;
  IEventCallback* eventCallback_ = nullptr;
  TransitionList transitions_;
  // The transitions whose EventTriggered this state is subscribed to (the list at Start), so that
  // Stop and the destructor remove exactly those subscriptions.
  TransitionList subscribed_;
  std::string name_;
  bool running_ = false;
};

// Runs one state at a time; the owner calls Update once per frame. Not copyable: running states
// point at it. Destroying it stops the state still running under it.
class Controller final : public State::IEventCallback {
 public:
  Controller() = default;
  ~Controller();
  Controller(const Controller&) = delete;
  Controller& operator=(const Controller&) = delete;

  // Stops the current state (if any), makes `state` current and starts it. A null state, or one
  // that runs under another controller, is refused with one logged error and nothing changes.
  void Start(std::shared_ptr<State> state);
  // The same as Start; what a running state calls when one of its transitions fires.
  void StateChanged(std::shared_ptr<State> newState) override;
  // Updates the current state, if any (also after Stop: see the order above).
  void Update();
  // Stops the current state, if any; CurrentState still names it.
  void Stop();

  const std::shared_ptr<State>& CurrentState() const { return currentState_; }

 private:
  std::shared_ptr<State> currentState_;
  bool destroying_ = false;  // set in the destructor: a StateEnded listener cannot start a state here
};

}  // namespace Orvane::StateMachine
