// The code-driven state machine: the order of a state's start, update and stop, changes driven
// by polled and manual events inside one pass, Controller::Stop, subscription identity, lifetimes
// and the constructions it refuses.
#include "framework/statemachine/code_state_machine.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "common/test_world.h"

namespace {

using host::LogLevel;
using host::test::LogCapture;
using Orvane::StateMachine::ActionBehaviour;
using Orvane::StateMachine::Behaviour;
using Orvane::StateMachine::Controller;
using Orvane::StateMachine::Event;
using Orvane::StateMachine::ManualEvent;
using Orvane::StateMachine::PredicateEvent;
using Orvane::StateMachine::State;
using Transition = State::Transition;
using Trace = std::vector<std::string>;

// Tests build states with Make, join them with Link and drive the controller by Update or by
// manual triggers, then compare the trace with the exact expected order. Members are destroyed in
// reverse order: the controller first, while the states and the trace its callbacks write to still
// exist.
class CodeStateMachine : public ::testing::Test {
 protected:
  // Declared first, so it outlives the controller (whose destructor may still end a state).
  Trace trace;
  // A transition does not keep its target alive, so the fixture must; without this list a state
  // would vanish once the test's own pointer to it went.
  std::vector<std::shared_ptr<State>> states;
  Controller controller;

  // A state whose behaviour and notifications write "<name>.<step>" to the trace.
  std::shared_ptr<State> Make(const std::string& name) {
    // The name is captured by value because the callbacks run long after Make has returned.
    auto b = std::make_shared<ActionBehaviour>([this, name] { trace.push_back(name + ".enable"); },
                                               [this, name] { trace.push_back(name + ".disable"); },
                                               [this, name] { trace.push_back(name + ".update"); });
    std::shared_ptr<State> s = State::Create(b, name);
    s->StateStarted.Subscribe([this](State& st) { trace.push_back(st.Name() + ".started"); });
    s->StateEnded.Subscribe([this](State& st) { trace.push_back(st.Name() + ".ended"); });
    states.push_back(s);
    return s;
  }
  // A polled event that writes "poll <label>" and fires while `holds` is true.
  std::shared_ptr<PredicateEvent> When(const bool& holds, const std::string& label) {
    // holds is captured by reference, so a test can flip its variable between updates; that
    // variable must live as long as the event is polled.
    return std::make_shared<PredicateEvent>([this, &holds, label] {
      trace.push_back("poll " + label);
      return holds;
    });
  }
  static std::shared_ptr<Transition> Link(State& from, std::shared_ptr<Event> e, const std::shared_ptr<State>& to) {
    from.Transitions().push_back(Transition::Create(std::move(e), to));
    return from.Transitions().back();
  }
  std::shared_ptr<State> Current() const { return controller.CurrentState(); }
};

TEST_F(CodeStateMachine, StartAndStopRunTheirStepsInOrder) {
  auto e = std::make_shared<ManualEvent>();
  std::shared_ptr<Transition> t;
  // Each probe records: is the event enabled, is the transition subscribed to it, is the state
  // subscribed to the transition.
  auto probe = [&](const std::string& at) {
    // t is captured by reference and is still null here; it has to be assigned before Start,
    // because the first probe dereferences it.
    trace.push_back(at + " enabled=" + std::to_string(e->Enabled()) + " sub=" + std::to_string(e->Triggered.Count()) +
                    " handler=" + std::to_string(t->EventTriggered.Count()));
  };
  auto a =
      State::Create(std::make_shared<ActionBehaviour>([&] { probe("enable"); }, [&] { probe("disable"); }, nullptr));
  auto b = Make("B");
  t = Link(*a, e, b);
  a->StateStarted.Subscribe([&](State&) { probe("started"); });
  a->StateEnded.Subscribe([&](State& s) {
    probe("ended");
    EXPECT_FALSE(s.IsRunning());
  });

  controller.Start(a);
  EXPECT_TRUE(a->IsRunning());
  EXPECT_TRUE(a->Behaviour()->Enabled());
  controller.Stop();
  // Start subscribes the state to its transitions, enables the behaviour, then subscribes to and
  // enables the events, and announces the start last. Stop disables the behaviour while everything
  // is still connected, takes the connections down and only then announces the end, with IsRunning
  // already false.
  EXPECT_EQ(trace, (Trace{"enable enabled=0 sub=0 handler=1", "started enabled=1 sub=1 handler=1",
                          "disable enabled=1 sub=1 handler=1", "ended enabled=0 sub=0 handler=0"}));
}

TEST_F(CodeStateMachine, APolledChangeStopsAStartsBAndFinishesAsPollWithNothingMoreChanging) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  const bool yes = true;
  Link(*a, When(yes, "1"), b);
  Link(*a, When(yes, "2"), c);  // polled after the change, disabled and unsubscribed by then
  controller.Start(a);
  trace.clear();

  controller.Update();
  // The change happens inside the raise of poll 1, and the pass still walks on through A's list.
  // Poll 2 is evaluated and returns true, but its event is disabled by then, so C is not entered.
  EXPECT_EQ(trace, (Trace{"A.update", "poll 1", "A.disable", "A.ended", "B.enable", "B.started", "poll 2"}));
  EXPECT_EQ(Current(), b);
  trace.clear();
  controller.Update();  // B is first updated now
  EXPECT_EQ(trace, (Trace{"B.update"}));
}

TEST_F(CodeStateMachine, AManualEventFiresOnlyWhileItsStateRunsAndChangesBeforeItReturns) {
  auto a = Make("A");
  auto b = Make("B");
  auto go = std::make_shared<ManualEvent>();
  auto back = std::make_shared<ManualEvent>();
  Link(*a, go, b);
  Link(*b, back, a);
  // A trigger on a disabled event is dropped, not kept for later: A stays current after the Start
  // below.
  go->InvokeTrigger();  // nothing runs yet
  controller.Start(a);
  back->InvokeTrigger();  // B is not running: disabled
  EXPECT_EQ(Current(), a);
  EXPECT_FALSE(back->Enabled());
  // No Update is called in this test; the whole change from A to B runs within this call.
  go->InvokeTrigger();
  EXPECT_EQ(Current(), b);
  EXPECT_EQ(trace, (Trace{"A.enable", "A.started", "A.disable", "A.ended", "B.enable", "B.started"}));
}

TEST_F(CodeStateMachine, OneEventOfTwoTransitionsTakesOnlyTheFirst) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  auto e = std::make_shared<ManualEvent>();
  Link(*a, e, b);
  Link(*a, e, c);
  controller.Start(a);
  EXPECT_EQ(e->Triggered.Count(), 2u);
  // Both subscriptions exist when the raise begins. The first one stops A, which removes the
  // second before its turn, so C is not started.
  e->InvokeTrigger();
  EXPECT_EQ(Current(), b);
  EXPECT_FALSE(c->IsRunning());
  EXPECT_EQ(e->Triggered.Count(), 0u);
  EXPECT_FALSE(e->Enabled());
}

TEST_F(CodeStateMachine, AnEventSharedByALaterTransitionOfAAndOneOfBMovesOnFromBInTheSamePass) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  auto d = Make("D");
  const bool yes = true;
  auto shared = When(yes, "shared");
  Link(*a, When(yes, "1"), b);
  Link(*a, shared, d);
  Link(*b, shared, c);
  controller.Start(a);
  trace.clear();
  controller.Update();
  // Stopping A disables the shared event, and starting B enables it again for B's own transition.
  // The pass over A's list then reaches it, and it fires for B: the target is C, and D is not
  // entered.
  EXPECT_EQ(trace, (Trace{"A.update", "poll 1", "A.disable", "A.ended", "B.enable", "B.started", "poll shared",
                          "B.disable", "B.ended", "C.enable", "C.started"}));
  EXPECT_EQ(Current(), c);
  EXPECT_FALSE(shared->Enabled());  // C does not use it
}

TEST_F(CodeStateMachine, ASelfTransitionRestartsTheStateAndPollsTheRestSubscribedAgain) {
  auto a = Make("A");
  auto b = Make("B");
  const bool yes = true;
  bool toB = false;
  auto self = When(yes, "self");
  Link(*a, self, a);
  Link(*a, When(toB, "toB"), b);
  controller.Start(a);
  trace.clear();

  controller.Update();  // restarts once: the new subscription is not called by the raise that made it
  // The restart subscribes to self again while self is still being raised. Were that new
  // subscription called too, A would restart again and again within one update.
  EXPECT_EQ(trace, (Trace{"A.update", "poll self", "A.disable", "A.ended", "A.enable", "A.started", "poll toB"}));
  EXPECT_TRUE(a->IsRunning());
  // The restart removed the old subscription and added one, so the count does not grow.
  EXPECT_EQ(self->Triggered.Count(), 1u);

  toB = true;
  trace.clear();
  controller.Update();
  // The restart comes first in the list, yet toB still fires after it, because the restarted A has
  // subscribed to it again.
  EXPECT_EQ(trace, (Trace{"A.update", "poll self", "A.disable", "A.ended", "A.enable", "A.started", "poll toB",
                          "A.disable", "A.ended", "B.enable", "B.started"}));
  EXPECT_EQ(Current(), b);
}

TEST_F(CodeStateMachine, ControllerStopKeepsTheStateCurrentUpdatedAndStoppedAgainByTheNextStart) {
  auto a = Make("A");
  auto b = Make("B");
  auto c = Make("C");
  const bool yes = true;
  Link(*a, When(yes, "1"), b);
  controller.Start(a);
  controller.Stop();
  EXPECT_EQ(Current(), a);
  EXPECT_FALSE(a->IsRunning());
  trace.clear();
  controller.Update();  // behaviour and polls go on; no transition can fire
  EXPECT_EQ(trace, (Trace{"A.update", "poll 1"}));
  EXPECT_EQ(Current(), a);
  trace.clear();
  controller.Start(c);
  // A had already been stopped, but Start ends the current state without asking whether it runs,
  // so disable and ended appear a second time.
  EXPECT_EQ(trace, (Trace{"A.disable", "A.ended", "C.enable", "C.started"}));
  controller.Stop();
  controller.Stop();
  // Stopping twice is harmless to the current state: C stays in place.
  EXPECT_EQ(Current(), c);
}

TEST(CodeStateMachineBehaviour, ActionBehaviourTogglesEnabledBeforeItsCallbacksAndDoesOnlyThatWithoutThem) {
  ActionBehaviour none;
  none.Enable();
  EXPECT_TRUE(none.Enabled());
  none.Update();
  none.Disable();
  EXPECT_FALSE(none.Enabled());

  std::vector<bool> seen;
  ActionBehaviour some;
  // The callbacks record the flag as they find it: true in OnEnable and false in OnDisable, so the
  // flag changes before the callback runs.
  some.OnEnable([&] { seen.push_back(some.Enabled()); });
  some.OnDisable([&] { seen.push_back(some.Enabled()); });
  some.Enable();
  some.Update();  // no OnUpdate: nothing
  some.Disable();
  EXPECT_EQ(seen, (std::vector<bool>{true, false}));

  Behaviour plain;
  plain.Enable();
  EXPECT_TRUE(plain.Enabled());
}

TEST_F(CodeStateMachine, SubscriptionsAreRemovedByTheIdentityThatMadeThem) {
  auto a = Make("A");
  auto b = Make("B");
  auto go = std::make_shared<ManualEvent>();
  auto back = std::make_shared<ManualEvent>();
  auto ta = Link(*a, go, b);
  auto tb = Link(*b, back, a);
  controller.Start(a);
  // A is started four times in all, once by the controller and once per round. A subscription left
  // behind by a Stop would show as a count above 1 below.
  for (int i = 0; i < 3; ++i) {
    go->InvokeTrigger();
    back->InvokeTrigger();
  }
  // Every Start subscribed anew; every Stop removed exactly its own.
  EXPECT_EQ(Current(), a);
  EXPECT_EQ(go->Triggered.Count(), 1u);
  EXPECT_EQ(back->Triggered.Count(), 0u);
  EXPECT_EQ(ta->EventTriggered.Count(), 1u);
  EXPECT_EQ(tb->EventTriggered.Count(), 0u);

  struct Listener {
    int ended = 0;
    void OnEnded(State&) { ++ended; }
  } listener;
  a->StateEnded.Subscribe(&listener, &Listener::OnEnded);
  go->InvokeTrigger();
  // Object and method together identify the subscription. It is removed while B is current, so the
  // listener has counted the first end of A and misses the second.
  EXPECT_TRUE(a->StateEnded.Unsubscribe(&listener, &Listener::OnEnded));
  back->InvokeTrigger();
  go->InvokeTrigger();
  EXPECT_EQ(listener.ended, 1);
}

TEST(CodeStateMachineBuild, MisbuiltPiecesAreRefusedWhereTheyAreBuiltWithAnErrorNamingThem) {
  LogCapture log;
  auto ok = State::Create(std::make_shared<Behaviour>(), "ok");
  auto e = std::make_shared<ManualEvent>();
  struct Case {
    bool built;
    const char* code;
    const char* name;
  };
  // The three Create calls run while this array is initialised, so all errors are already captured
  // when the loop starts.
  const Case cases[] = {
      {State::Create(nullptr, "idle") != nullptr, "statemachine.state_without_behaviour", "'idle'"},
      {Transition::Create(nullptr, ok, "go") != nullptr, "statemachine.transition_without_event", "'go'"},
      {Transition::Create(e, nullptr, "back") != nullptr, "statemachine.transition_without_target", "'back'"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(c.built) << c.code;
    EXPECT_EQ(log.Count(LogLevel::Error, c.code), 1u) << c.code;
    EXPECT_EQ(log.Count(LogLevel::Error, c.name), 1u) << c.name;
  }
  EXPECT_EQ(log.lines().size(), 3u);
  log.Clear();

  const auto behaviour = ok->Behaviour();
  // The setter refuses null, returns false and keeps the behaviour the state had. It logs the same
  // code as Create, counted once below because the log was cleared.
  EXPECT_FALSE(ok->Behaviour(nullptr));
  EXPECT_EQ(ok->Behaviour(), behaviour);
  Controller controller;
  controller.Start(ok);
  // A refused Start leaves the running state alone; it is not stopped first.
  controller.Start(nullptr);
  EXPECT_EQ(controller.CurrentState(), ok);
  EXPECT_TRUE(ok->IsRunning());
  PredicateEvent never(nullptr);
  never.Update();
  EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.state_without_behaviour"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.no_state"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.event_without_predicate"), 1u);
}

TEST_F(CodeStateMachine, ANullEntryInTheListIsSkippedAndTheOthersWork) {
  LogCapture log;
  auto a = Make("A");
  auto b = Make("B");
  auto go = std::make_shared<ManualEvent>();
  // Link would push the null as well, but this entry is made directly to show that a refused
  // transition ends up in the list as null.
  a->Transitions().push_back(Transition::Create(nullptr, b));  // refused: a null entry
  Link(*a, go, b);
  controller.Start(a);
  controller.Update();
  go->InvokeTrigger();
  EXPECT_EQ(Current(), b);
  controller.Start(a);
  // A is started twice, before and after the change to B; the Update in between reports nothing.
  EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.null_transition"), 2u);  // once per Start of A
}

TEST_F(CodeStateMachine, ListenersMayDropWhatTheChangeIsRunningThrough) {
  // Only the controller holds A, and A's StateEnded listener drops A's transitions, the one being
  // raised among them.
  auto b = Make("B");
  // Make would add A to the states list and keep it alive, so A is built directly here.
  auto a = State::Create(std::make_shared<Behaviour>(), "A");
  {
    auto go = std::make_shared<ManualEvent>();
    Link(*a, go, b);
    // The second transition on the same event is also destroyed in the middle of the raise, before
    // its turn comes.
    Link(*a, go, b);
    a->StateEnded.Subscribe([](State& s) { s.Transitions().clear(); });
    controller.Start(a);
    // After the reset the controller holds the last reference to A. The change must keep A alive
    // until it is done with it and then let go, so the pointer has expired as soon as
    // InvokeTrigger returns.
    std::weak_ptr<State> watch = a;
    a.reset();
    go->InvokeTrigger();
    EXPECT_EQ(Current(), b);
    EXPECT_TRUE(watch.expired());
  }
  // A polled change whose listener drops the polling state's list, and with it the polled events.
  const bool yes = true;
  auto c = Make("C");
  Link(*b, When(yes, "1"), c);
  Link(*b, When(yes, "2"), c);
  // B was started with an empty list, and transitions added to a running state are not subscribed
  // until it starts again.
  controller.Start(b);  // again, now with its transitions
  // This listener is added after the restart, because the restart itself ends B and would have
  // cleared the list too early.
  b->StateEnded.Subscribe([](State& s) { s.Transitions().clear(); });
  controller.Update();
  EXPECT_EQ(Current(), c);
}

TEST_F(CodeStateMachine, ATransitionWhoseTargetIsGoneChangesNothing) {
  LogCapture log;
  auto a = Make("A");
  auto go = std::make_shared<ManualEvent>();
  {
    auto gone = State::Create(std::make_shared<Behaviour>(), "gone");
    // The list owns the transition, but the transition does not own its target, which is destroyed
    // at the end of this block.
    a->Transitions().push_back(Transition::Create(go, gone, "to gone"));
  }
  controller.Start(a);
  // The missing target is noticed when the event fires, and A is left running and current.
  go->InvokeTrigger();
  EXPECT_EQ(Current(), a);
  EXPECT_TRUE(a->IsRunning());
  EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.target_gone"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "'to gone'"), 1u);
}

TEST_F(CodeStateMachine, AControllerStopsItsRunningStateWhenItGoesAndOneStateRunsUnderOneController) {
  LogCapture log;
  auto a = Make("A");
  auto b = Make("B");
  auto go = std::make_shared<ManualEvent>();
  Link(*a, go, b);
  {
    Controller other;
    other.Start(a);
    controller.Start(a);  // runs under `other`: refused
    // The refused controller is left without a current state, so A stays under other alone.
    EXPECT_EQ(Current(), nullptr);
    EXPECT_EQ(log.Count(LogLevel::Error, "statemachine.state_running"), 1u);
    trace.clear();
  }
  // These steps come from the destructor of other, which ran at the end of the block above.
  EXPECT_EQ(trace, (Trace{"A.disable", "A.ended"}));
  EXPECT_FALSE(a->IsRunning());
  go->InvokeTrigger();  // disabled and unsubscribed: no dangling controller is reached
  EXPECT_FALSE(b->IsRunning());
  // Once its first controller is gone, A can be started by another one.
  controller.Start(a);
  EXPECT_TRUE(a->IsRunning());
}

}  // namespace
