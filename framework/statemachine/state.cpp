/*
 * Links events to state changes and reads, writes and copies those links as content. Awake
 * subscribes each transition to its event; when the event fires, the transition's callback raises
 * ChangeState with the target state. EnterState and LeaveState do not touch these subscriptions:
 * they switch the behaviour and the event triggers on and off, while the subscriptions last until
 * OnDestroy. Each transition holds its token and the event it was given by, and both must travel
 * together when it is moved.
 */
#include "framework/statemachine/state.h"

#include <utility>

#include "host/core/log.h"
#include "host/scene/game_object.h"

namespace Orvane {

using Transition = State::EventTriggerTransition;

// The copy takes the settings but no subscription: the old one is ended, and the new event does
// not call back until Subscribe is run.
Transition& Transition::operator=(const EventTriggerTransition& o) {
  if (this != &o) {
    UnSub();
    link_.reset();
    Event = o.Event;
    NewState = o.NewState;
  }
  return *this;
}

// A live subscription moves along. The event's handler holds the shared link and not the
// transition's address, so it still works after a vector relocates its elements. Setting the
// source's token to 0 stops its UnSub from ending the subscription that moved here.
Transition::EventTriggerTransition(EventTriggerTransition&& o) noexcept
    : Event(std::move(o.Event)),
      NewState(std::move(o.NewState)),
      link_(std::move(o.link_)),
      subscribedTo_(std::move(o.subscribedTo_)),
      token_(std::exchange(o.token_, 0)) {}

Transition& Transition::operator=(EventTriggerTransition&& o) noexcept {
  if (this != &o) {
    // The old subscription must end before its token is overwritten, as nothing could unsubscribe
    // it afterwards.
    UnSub();
    Event = std::move(o.Event);
    NewState = std::move(o.NewState);
    link_ = std::move(o.link_);
    subscribedTo_ = std::move(o.subscribedTo_);
    token_ = std::exchange(o.token_, 0);
  }
  return *this;
}

// Ending an earlier subscription first means that calling this twice does not make one event fire
// the callback twice.
void Transition::Subscribe(const host::Object& owner, Callback callback) {
  UnSub();
  // NewState is captured now, so a later change to the member has no effect on firing until the
  // next Subscribe.
  link_ = std::make_shared<Link>(Link{std::move(callback), NewState});
  StateEvent* event = Event.Get();
  if (event == nullptr) {
    host::Log::Warning("statemachine.transition_incomplete: a transition without an Event never fires");
    return;
  }
  token_ = event->Triggered.Subscribe(owner, [link = link_] { OnTriggered(*link); });
  subscribedTo_ = event;
}

void Transition::UnSub() {
  if (token_ == 0) return;
  // Uses the event actually subscribed to, since Event may have been reassigned in the meantime
  // and the token belongs to the old one. If that event is gone, clearing the fields is enough.
  if (StateEvent* event = subscribedTo_.Get()) event->Triggered.Unsubscribe(token_);
  token_ = 0;
  subscribedTo_.Reset();
}

void Transition::OnTriggered(const Link& link) {
  if (!link.callback) return;
  State* target = link.newState.Get();
  if (target == nullptr) {
    // Content always names a target; a code-built transition may not, or its target is gone.
    host::Log::Warning("statemachine.transition_incomplete: a transition fired without a NewState; nothing changes");
    return;
  }
  link.callback(*target);
}

State::State() {
  // A listener that does nothing, so ChangeState has a subscriber from construction on.
  ChangeState.Subscribe([](State&) {});
}

void State::Describe(host::TypeBuilder<State>& t) {
  t.Field("Behaviour", &State::Behaviour);
  t.Field("TriggerTransitions", &State::TriggerTransitions);
}

void State::Awake() {
  for (Transition& transition : TriggerTransitions) {
    // The handler captures this state's address, which is why OnDestroy has to unsubscribe.
    transition.Subscribe(*this, [this](State& newState) { OnEventCallback(newState); });
  }
}

void State::OnDestroy() {
  for (Transition& transition : TriggerTransitions) transition.UnSub();
}

void State::OnEventCallback(State& newState) { ChangeState.Raise(newState); }

void State::EnterState() {
  // The behaviour is enabled before the triggers, so it is already running if a trigger fires as
  // soon as it is enabled.
  if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourEnable();
  // Index loop: an enabled trigger may run code that changes the list.
  for (std::size_t i = 0; i < TriggerTransitions.size(); ++i) {
    if (StateEvent* event = TriggerTransitions[i].Event.Get()) event->EnableTrigger();
  }
}

void State::LeaveState() {
  if (StateBehaviour* behaviour = Behaviour.Get()) behaviour->OnBehaviourDisable();
  // The size is read again on each pass, as in EnterState, so a list changed by a trigger is not
  // overrun.
  for (std::size_t i = 0; i < TriggerTransitions.size(); ++i) {
    if (StateEvent* event = TriggerTransitions[i].Event.Get()) event->DisableTrigger();
  }
}

}  // namespace Orvane

namespace host {

namespace {

// Reads one required, non-null reference member of a transition.
template <class T>
Status ReadTarget(Ref<T>& out, const nlohmann::json& j, const char* key, ReadContext& ctx) {
  const auto it = j.find(key);
  if (it == j.end() || it->is_null()) {
    return field_detail::Fail(std::string("the transition has no '") + key +
                              "'; every transition needs an Event and a NewState");
  }
  Status s = FieldTraits<Ref<T>>::Read(out, *it, ctx);
  // The key is put in front of the inner error to show which of the two references failed.
  if (!s) return field_detail::Fail(std::string("key '") + key + "': " + s.error().message);
  return Status::Ok();
}

}  // namespace

Status FieldTraits<Orvane::State::EventTriggerTransition>::Read(Orvane::State::EventTriggerTransition& v,
                                                                const nlohmann::json& j, ReadContext& ctx) {
  if (!j.is_object()) {
    return field_detail::Fail("expected a transition {\"Event\": ..., \"NewState\": ...}, found " +
                              field_detail::JsonKind(j));
  }
  // Unknown keys are refused before the required ones are looked up, so a misspelt \"NewStat\" is
  // reported by its own name and not as a missing NewState.
  for (auto it = j.begin(); it != j.end(); ++it) {
    if (it.key() != "Event" && it.key() != "NewState") return field_detail::Fail("unknown key '" + it.key() + "'");
  }
  // Reading into a local leaves v untouched when either reference fails; the move at the end also
  // ends any subscription v had.
  Orvane::State::EventTriggerTransition read;
  if (Status s = ReadTarget(read.Event, j, "Event", ctx); !s) return s;
  if (Status s = ReadTarget(read.NewState, j, "NewState", ctx); !s) return s;
  v = std::move(read);
  return Status::Ok();
}

nlohmann::json FieldTraits<Orvane::State::EventTriggerTransition>::Write(
    const Orvane::State::EventTriggerTransition& v) {
  return {{"Event", FieldTraits<Ref<Orvane::StateEvent>>::Write(v.Event)},
          {"NewState", FieldTraits<Ref<Orvane::State>>::Write(v.NewState)}};
}

// Copies the two references through the remap table and leaves the subscription fields of d alone,
// so a copy still needs its own Subscribe.
void FieldTraits<Orvane::State::EventTriggerTransition>::Copy(Orvane::State::EventTriggerTransition& d,
                                                              const Orvane::State::EventTriggerTransition& s,
                                                              const RemapTable& remap) {
  FieldTraits<Ref<Orvane::StateEvent>>::Copy(d.Event, s.Event, remap);
  FieldTraits<Ref<Orvane::State>>::Copy(d.NewState, s.NewState, remap);
}

}  // namespace host
