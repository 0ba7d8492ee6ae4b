#pragma once
// State: one state of the component state machine. It names the behaviour that runs while it is
// current and an ordered list of transitions, each a trigger (a StateEvent) and the state to go
// to. When a transition's trigger fires, the state raises ChangeState with the target; only the
// controller whose current state this is listens, so a transition of any other state has no
// effect.
//
// The state subscribes to its transitions' triggers on creation (Awake) and unsubscribes when it
// is destroyed: the subscriptions last for its whole life, whether or not it is current.
//
// Content:
//   {"type": "State", "Behaviour": {"object": "Actor", "component": "WanderBehaviour"},
//    "TriggerTransitions": [{"Event": {"object": "Actor/States/Wander", "component": "WaitTrigger"},
//                            "NewState": {"object": "Actor/States/Wait"}}]}
// Every transition names both its Event and its NewState: one without either fails the load,
// naming the file, the object and the field. Behaviour may be left out.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "framework/statemachine/state_behaviour.h"
#include "framework/statemachine/state_event.h"
#include "host/content/field.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"

namespace Orvane {

class State : public host::Component {
 public:
  // One transition: when Event fires, the owning state raises ChangeState with NewState.
  // Copies carry Event and NewState only, never a subscription; the list may be moved about
  // while subscribed (the subscription does not point into it).
  class EventTriggerTransition {
   public:
    using Callback = std::function<void(State&)>;

    EventTriggerTransition() = default;
    EventTriggerTransition(host::Ref<StateEvent> event, host::Ref<State> newState)
        : Event(std::move(event)), NewState(std::move(newState)) {}
    EventTriggerTransition(const EventTriggerTransition& o) : Event(o.Event), NewState(o.NewState) {}
    EventTriggerTransition& operator=(const EventTriggerTransition& o);
    EventTriggerTransition(EventTriggerTransition&& o) noexcept;
    EventTriggerTransition& operator=(EventTriggerTransition&& o) noexcept;
    // A transition that goes away while subscribed unsubscribes.
    ~EventTriggerTransition() { UnSub(); }

    host::Ref<StateEvent> Event;
    host::Ref<State> NewState;

    // Stores `callback` and subscribes to Event's Triggered; the subscription ends with `owner`
    // (the state). NewState is read here: the callback gets the target as it was when
    // subscribing. Without an Event (code-built states) it logs and subscribes nothing. A second
    // Subscribe replaces the first.
    void Subscribe(const host::Object& owner, Callback callback);
    // Unsubscribes from the trigger it subscribed to; the stored callback stays.
    void UnSub();
    bool subscribed() const { return token_ != 0; }

   private:
    // Shared with the trigger's subscription.
    struct Link {
      Callback callback;
      host::Ref<State> newState;
    };
    static void OnTriggered(const Link& link);

    std::shared_ptr<Link> link_;
    host::Ref<StateEvent> subscribedTo_;
    host::EventToken token_ = 0;
  };

  State();

  // Raised with the target state when one of this state's transitions fires. Starts with one
  // empty callback.
  host::Event<State&> ChangeState;

  // Design-time settings.
  host::Ref<StateBehaviour> Behaviour;  // may be none
  std::vector<EventTriggerTransition> TriggerTransitions;

  // Called by the controller: the behaviour's enable (or disable) step first, then every
  // transition's trigger's EnableTrigger (or DisableTrigger), in list order.
  void EnterState();
  void LeaveState();

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<State>& t);

 private:
  void OnEventCallback(State& newState);
};

}  // namespace Orvane

namespace host {

// A transition in content: {"Event": reference, "NewState": reference}, both required and not
// null; other keys are refused.
template <>
struct FieldTraits<Orvane::State::EventTriggerTransition> {
  static std::string Name() { return "transition"; }
  static Status Read(Orvane::State::EventTriggerTransition& v, const nlohmann::json& j, ReadContext& ctx);
  static nlohmann::json Write(const Orvane::State::EventTriggerTransition& v);
  static void Copy(Orvane::State::EventTriggerTransition& d, const Orvane::State::EventTriggerTransition& s,
                   const RemapTable& remap);
};

}  // namespace host
