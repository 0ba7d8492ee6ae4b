// The component state machine in a real world: the order of entering and leaving, wait triggers
// against scaled time, relay triggers and their tags, and machines assembled from scene text
// (with the transitions content must not leave incomplete).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/statemachine/enter_trigger.h"
#include "framework/statemachine/exit_trigger.h"
#include "framework/statemachine/state.h"
#include "framework/statemachine/state_behaviour.h"
#include "framework/statemachine/state_event.h"
#include "framework/statemachine/state_machine_controller.h"
#include "framework/statemachine/statemachine_types.h"
#include "framework/statemachine/wait_trigger.h"
#include "framework/utils/trigger_event.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"

namespace {

using Orvane::EnterTrigger;
using Orvane::ExitTrigger;
using Orvane::State;
using Orvane::StateMachineController;
using Orvane::TriggerEvent;
using Orvane::WaitTrigger;
using Lines = std::vector<std::string>;

// Every test's lines go here; cleared by each fixture.
Lines* gLog = nullptr;
// Drops the line when no fixture is listening, so behaviours that are disabled while a world is
// torn down write nothing.
void Note(const std::string& line) {
  if (gLog != nullptr) gLog->push_back(line);
}

// Writes "enable X", "update X", "disable X" with its object's name.
class RecordingBehaviour : public Orvane::StateBehaviour {
 public:
  // The object's name stands for the state, as a state and its behaviour share one object in these
  // tests.
  void UpdateBehaviour() override { Note("update " + gameObject().name()); }
  void OnBehaviourEnable() override { Note("enable " + gameObject().name()); }
  void OnBehaviourDisable() override { Note("disable " + gameObject().name()); }
};

// A trigger the test fires by hand; writes when its state enables or disables it.
class ManualTrigger : public Orvane::StateEvent {
 public:
  // Fires whether or not the trigger is armed. The tests use this to show that a trigger of a
  // state that is not current changes nothing.
  void Fire() { Trigger(); }
  void EnableTrigger() override { Note("arm " + gameObject().name()); }
  void DisableTrigger() override { Note("disarm " + gameObject().name()); }
};

class TypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterPhysicsTypes();
    Orvane::RegisterStateMachineTypes();
    // Registered with StateBehaviour as its base, so that scene text can name it in a State's
    // `Behaviour` field. kMachine uses this type name.
    host::Types().Register<RecordingBehaviour, Orvane::StateBehaviour>("TestRecordingBehaviour");
  }
};
// The variable exists for its initialiser, which adds the environment before the tests start.
// GoogleTest takes ownership of the object, so nothing here deletes it.
[[maybe_unused]] ::testing::Environment* const kTypes = ::testing::AddGlobalTestEnvironment(new TypesEnvironment);

class StateMachineTest : public ::testing::Test {
 protected:
  StateMachineTest() {
    gLog = &log;
    actor->SetActive(false);  // fields are set before the creation steps run
  }
  // Runs before the members are destroyed, so the world's teardown no longer writes to the log.
  ~StateMachineTest() override { gLog = nullptr; }

  // A state on its own child object of the actor, with a recording behaviour named like it.
  State* AddState(const std::string& name) {
    // As a child of the inactive actor, the object stays inactive too, so its fields and
    // transitions can still be filled in before Begin.
    host::GameObject* go = w.Make(name, actor);
    auto* state = go->AddComponent<State>();
    state->Behaviour = go->AddComponent<RecordingBehaviour>();
    return state;
  }
  template <class T>
  T* AddTrigger(const std::string& name) {
    return w.Make<T>(name, actor);
  }
  static void Link(State* from, Orvane::StateEvent* event, State* to) {
    // Appends, so the order of the calls is the order of the state's list. The tests link
    // everything before they activate the actor.
    from->TriggerTransitions.emplace_back(event, to);
  }
  // Activates the actor (creation steps) and runs the first frame (the controller's Start).
  void Begin() {
    // Afterwards the entry state has been entered and updated once, so the log already holds those
    // lines. Tests that look at later events clear it first.
    actor->SetActive(true);
    w.Frames(1);
  }
  std::string Current() const {
    const State* s = controller->currentState();
    return s != nullptr ? s->gameObject().name() : "none";
  }

  // The order of these members matters: `actor` is made in `w` and `controller` is added to
  // `actor`, so each needs the one before it. `log` comes first and so outlives the world whose
  // behaviours write to it.
  Lines log;
  host::test::TestWorld w;
  host::GameObject* actor = w.Make("Actor");
  StateMachineController* controller = actor->AddComponent<StateMachineController>();
};

TEST_F(StateMachineTest, EntersLeavesAndUpdatesInOrder) {
  State* a = AddState("A");
  State* b = AddState("B");
  auto* go = AddTrigger<ManualTrigger>("Go");
  auto* back = AddTrigger<ManualTrigger>("Back");
  Link(a, go, b);
  Link(b, back, a);
  controller->entryState = a;
  actor->SetActive(true);
  EXPECT_EQ(Current(), "none") << "no state before the first frame";
  w.Frames(1);
  // Entering and the first update share one frame.
  EXPECT_EQ(log, (Lines{"enable A", "arm Go", "update A"}));
  log.clear();

  go->Fire();
  EXPECT_EQ(Current(), "B") << "the switch runs inside the trigger";
  // The old state is left completely, its behaviour first and then its triggers, before the new
  // one is entered in the same order.
  EXPECT_EQ(log, (Lines{"disable A", "disarm Go", "enable B", "arm Back"}));
  log.clear();
  go->Fire();  // A's transition: A is not current, so nobody hears it
  // Of the three shots, the last two switch: B to A, then A to B. Both happen between frames, so A
  // is entered and left without a single update, and the one "update" line comes from B.
  back->Fire();
  go->Fire();
  EXPECT_EQ(Current(), "B");
  w.Frames(1);
  EXPECT_EQ(log, (Lines{"disable B", "disarm Back", "enable A", "arm Go", "disable A", "disarm Go", "enable B",
                        "arm Back", "update B"}));
  log.clear();

  // Removes the component and not its actor. B is updated once more in this frame before the
  // destruction leaves the state.
  w.world.Destroy(controller);
  w.Frames(1);
  EXPECT_EQ(log, (Lines{"update B", "disable B", "disarm Back"})) << "a destroyed controller leaves its state";
  log.clear();
  back->Fire();
  EXPECT_TRUE(log.empty());
}

TEST_F(StateMachineTest, ATransitionToTheCurrentStateLeavesAndEntersItAgain) {
  State* a = AddState("A");
  // A recording trigger beside the wait. WaitTrigger writes no lines, so the log below lists just
  // "Again".
  auto* again = AddTrigger<ManualTrigger>("Again");
  auto* wait = AddTrigger<WaitTrigger>("Wait");
  State* done = AddState("Done");
  Link(a, again, a);
  Link(a, wait, done);
  controller->entryState = a;
  Begin();
  // The wait is the default 1 s. At the second check 1.5 s have passed since the first entry but
  // 0.75 s since the second, so A still holds. The last 0.25 s completes the second wait.
  w.Seconds(0.75);
  log.clear();
  again->Fire();
  EXPECT_EQ(log, (Lines{"disable A", "disarm Again", "enable A", "arm Again"}));
  w.Seconds(0.75);
  EXPECT_EQ(Current(), "A") << "the wait restarted on entering again";
  w.Seconds(0.25);
  EXPECT_EQ(Current(), "Done");
}

// Entering A at time `t0`: its WaitTrigger fires `time` s later. Times are binary fractions, so
// the frames of 1/64 s land on them exactly.
TEST_F(StateMachineTest, AWaitTriggerFiresItsTimeAfterEntering) {
  struct Case {
    float time;
    int framesBefore;  // frames after the entering frame without firing
  };
  // At 64 frames a second, 1 s takes 64 frames: 63 pass quietly and the next one fires. Likewise
  // 0.5 s takes 32. A wait of 0 does not fire in the entering frame but in the one after it.
  for (const Case c : {Case{1.0f, 63}, Case{0.5f, 31}, Case{0.0f, 0}}) {
    SCOPED_TRACE(c.time);
    // Each case gets its own world, so its clock and its machine start afresh.
    host::test::TestWorld world;
    host::GameObject* root = world.Make("Root");
    root->SetActive(false);
    auto* machine = root->AddComponent<StateMachineController>();
    auto* a = world.Make<State>("A", root);
    auto* b = world.Make<State>("B", root);
    auto* wait = world.Make<WaitTrigger>("Wait", root);
    if (c.time != 1.0f) wait->time = c.time;  // 1 s is the default
    a->TriggerTransitions.emplace_back(wait, b);
    machine->entryState = a;
    root->SetActive(true);
    world.Frames(1);  // entered A
    world.Frames(c.framesBefore);
    EXPECT_EQ(machine->currentState(), a);
    world.Frames(1);
    EXPECT_EQ(machine->currentState(), b);
  }
}

TEST_F(StateMachineTest, AWaitTriggerHoldsWhileScaledTimeIsFrozen) {
  State* a = AddState("A");
  State* b = AddState("B");
  Link(a, AddTrigger<WaitTrigger>("Wait"), b);
  controller->entryState = a;
  // Frozen before the state is entered, so no part of the wait has elapsed when time runs again.
  // The machine still starts, because its frames go on at scale 0.
  w.world.time().SetTimeScale(0.0f);
  Begin();
  w.Seconds(5);
  EXPECT_EQ(Current(), "A");
  w.world.time().SetTimeScale(1.0f);
  // Takes the full second: the 5 s of frozen frames counted for nothing.
  w.Seconds(1);
  EXPECT_EQ(Current(), "B");
}

TEST_F(StateMachineTest, AWaitThatEndsAfterItsStateWasLeftChangesNothingAndReEnteringRestartsIt) {
  State* a = AddState("A");
  State* b = AddState("B");
  State* c = AddState("C");
  auto* wait = AddTrigger<WaitTrigger>("Wait");  // 1 s
  auto* leave = AddTrigger<ManualTrigger>("Leave");
  auto* back = AddTrigger<ManualTrigger>("Back");
  Link(a, wait, c);
  Link(a, leave, b);
  Link(b, back, a);
  controller->entryState = a;
  int fired = 0;
  // Listens to the trigger directly, so it counts a shot even when the machine ignores it.
  wait->Triggered.Subscribe([&] { ++fired; });
  Begin();  // A entered at 1/64 s
  w.Seconds(0.5);
  leave->Fire();
  w.Seconds(0.5);
  EXPECT_EQ(fired, 1) << "leaving did not stop the wait";
  EXPECT_EQ(Current(), "B") << "it fired into A, which nobody hears";

  back->Fire();  // the wait starts again from zero
  w.Seconds(0.5);
  back->Fire();  // B's transition, B is not current: nothing
  leave->Fire();
  back->Fire();  // back in A 0.5 s after the second entry: the wait starts from zero again
  // That is 63 frames. A wait left over from the second entry, 0.5 s old by now, would have ended
  // after 32 of them, so staying in A shows that entering again replaced it.
  w.Seconds(1.0 - 1.0 / 64);
  EXPECT_EQ(Current(), "A") << "not 1 s after an earlier entry";
  EXPECT_EQ(fired, 1);
  w.Frames(1);
  EXPECT_EQ(Current(), "C");
  EXPECT_EQ(fired, 2);
}

TEST_F(StateMachineTest, WithoutEntryStateNoBehaviourEverRuns) {
  host::test::LogCapture lines;
  State* a = AddState("A");
  auto* go = AddTrigger<ManualTrigger>("Go");
  // Leads back to A, so the shot below would write lines if A had been entered.
  Link(a, go, a);
  Begin();
  w.Frames(10);
  go->Fire();
  w.Frames(1);
  EXPECT_TRUE(log.empty()) << testing::PrintToString(log);
  EXPECT_EQ(controller->currentState(), nullptr);
  // Twelve frames ran in all, and the warning came once, not once per frame. `lines` captures the
  // program's log, while `log` holds what the behaviours wrote.
  EXPECT_EQ(lines.Count(host::LogLevel::Warning, "statemachine.no_entry_state"), 1u);
}

TEST_F(StateMachineTest, AStateWithoutBehaviourStillSwitches) {
  // Made directly, because AddState would give it a behaviour.
  auto* bare = w.Make<State>("Bare", actor);
  State* b = AddState("B");
  auto* go = AddTrigger<ManualTrigger>("Go");
  Link(bare, go, b);
  controller->entryState = bare;
  Begin();
  go->Fire();
  w.Frames(1);
  // The triggers of the bare state are armed and disarmed as usual; just the behaviour's lines are
  // absent. B has no transitions, so nothing is armed after it.
  EXPECT_EQ(log, (Lines{"arm Go", "disarm Go", "enable B", "update B"}));
}

// Relay triggers, driven by the relay's own notifications (the relay's filters and the physics
// that calls them are tested with TriggerEvent).
class RelayTriggerTest : public StateMachineTest {
 protected:
  // Made outside the actor, so it is active from the start, before any trigger that refers to it
  // exists.
  RelayTriggerTest() { relay = w.Make<TriggerEvent>("Gate"); }
  // Returns the collider, because that is what the relay's notifications take. Where it stands
  // does not matter: this fixture attaches no physics, and the tests call the relay themselves.
  host::BoxCollider* Visitor(const std::string& tag) {
    host::GameObject* go = w.Make("Visitor " + tag);
    go->SetTag(tag);
    return go->AddComponent<host::BoxCollider>();
  }
  template <class T>
  T* RelayTrigger(const std::string& name, const std::string& tag = "") {
    auto* t = AddTrigger<T>(name);
    // The fields can be set after the component was added because the actor is inactive, which
    // holds back the creation steps.
    t->trigger = relay;
    t->tagCompare = tag;
    return t;
  }
  TriggerEvent* relay = nullptr;
};

TEST_F(RelayTriggerTest, TwoEnterTriggersOnOneRelayTheFirstSubscribedSwitches) {
  State* a = AddState("A");
  State* b = AddState("B");
  State* c = AddState("C");
  // Creation order and list order are opposed on purpose. Ending in B rather than C shows that the
  // relay's order of subscription decides, not the state's list.
  auto* first = RelayTrigger<EnterTrigger>("First");    // subscribes to the relay first
  auto* second = RelayTrigger<EnterTrigger>("Second");  // but stands first in A's list
  Link(a, second, c);
  Link(a, first, b);
  controller->entryState = a;
  Begin();
  log.clear();
  relay->OnTriggerEnter(*Visitor("Player"));
  EXPECT_EQ(Current(), "B");
  EXPECT_EQ(log, (Lines{"disable A", "enable B"})) << "the second fired into A, which nobody hears any more";
}

TEST_F(RelayTriggerTest, TagCompareIsExactAndCaseSensitive) {
  struct Case {
    const char* tagCompare;
    const char* visitor;
    bool fires;
  };
  // An empty tag lets anything through, even "Untagged". Otherwise the whole tag has to match:
  // "Players" fails although it begins with "Player".
  const Case cases[] = {
      {"", "Player", true},        {"", "Untagged", true},      {"Player", "Player", true},
      {"Player", "player", false}, {"Player", "PLAYER", false}, {"Player", "Players", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.tagCompare) + " / " + c.visitor);
    auto* enter = RelayTrigger<EnterTrigger>(std::string("Enter ") + c.tagCompare, c.tagCompare);
    auto* exit = RelayTrigger<ExitTrigger>(std::string("Exit ") + c.tagCompare, c.tagCompare);
    // The triggers' creation steps run now, with relay and tag already set. The loop deactivates
    // the actor at its end, so that the next pair can be prepared in the same way.
    actor->SetActive(true);
    int entered = 0;
    int exited = 0;
    enter->Triggered.Subscribe([&] { ++entered; });
    exit->Triggered.Subscribe([&] { ++exited; });
    host::BoxCollider* visitor = Visitor(c.visitor);
    relay->OnTriggerEnter(*visitor);
    EXPECT_EQ(entered, c.fires ? 1 : 0);
    EXPECT_EQ(exited, 0);
    relay->OnTriggerExit(*visitor);
    EXPECT_EQ(entered, c.fires ? 1 : 0);
    EXPECT_EQ(exited, c.fires ? 1 : 0);
    // Removed at once, since no frame runs in this loop for a deferred Destroy to take effect.
    // Otherwise the old triggers would go on listening to the shared relay in the next case.
    w.world.DestroyImmediate(&enter->gameObject());
    w.world.DestroyImmediate(&exit->gameObject());
    actor->SetActive(false);
  }
}

TEST_F(RelayTriggerTest, ADestroyedTriggerStopsListening) {
  State* a = AddState("A");
  State* b = AddState("B");
  auto* enter = RelayTrigger<EnterTrigger>("Enter");
  Link(a, enter, b);
  controller->entryState = a;
  Begin();
  w.world.Destroy(&enter->gameObject());
  w.Frames(1);
  // The relay outlives the trigger, so this call would still reach it if the trigger had not
  // unsubscribed when it was destroyed.
  relay->OnTriggerEnter(*Visitor("Player"));
  EXPECT_EQ(Current(), "A");
}

// Scene text: a machine of two states with waits, and content that leaves a transition unfinished.
constexpr const char* kMachine = R"({"scene": "Machine", "objects": [
  {"name": "Actor", "components": [
    {"type": "StateMachineController", "entryState": {"object": "Actor/Idle"}}],
   "children": [
    {"name": "Idle", "components": [
      {"type": "TestRecordingBehaviour"},
      {"type": "WaitTrigger", "time": 0.5},
      {"type": "State", "Behaviour": {"object": "Actor/Idle"},
       "TriggerTransitions": [
        {"Event": {"object": "Actor/Idle", "component": "WaitTrigger"}, "NewState": {"object": "Actor/Walk"}}]}]},
    {"name": "Walk", "components": [
      {"type": "TestRecordingBehaviour"},
      {"type": "WaitTrigger"},
      {"type": "State", "Behaviour": {"object": "Actor/Walk"},
       "TriggerTransitions": [{"Event": {"object": "Actor/Walk", "component": "WaitTrigger"},
                               "NewState": {"object": "Actor/Idle"}}]}]}]}]})";

class StateMachineContentTest : public ::testing::Test {
 protected:
  StateMachineContentTest() { gLog = &log; }
  ~StateMachineContentTest() override { gLog = nullptr; }
  // Declared before the world, so it is still there while the world is torn down.
  Lines log;
  host::test::TestWorld w;
  // The loader needs a source to be built, but these tests pass their scenes as text.
  host::FolderContentSource folder{"."};
  host::ContentLoader loader{w.world, folder};
};

TEST_F(StateMachineContentTest, SceneTextAssemblesARunningMachine) {
  auto roots = loader.LoadSceneText("machine.scene.json", kMachine);
  ASSERT_TRUE(roots) << roots.error().message;
  auto* controller = roots.value()[0]->GetComponent<StateMachineController>();
  ASSERT_NE(controller, nullptr);
  // 2 s are 128 frames. Idle is entered in frame 1, Walk in frame 33 and Idle again in frame 97.
  // The next switch would come in frame 129, so the run ends just before it.
  w.Seconds(2.0);
  // Idle 0.5 s, Walk 1 s (the default), Idle again.
  Lines enables;
  for (const std::string& l : log) {
    // Keeps the lines that begin with "enable" and drops the updates and disables.
    if (l.rfind("enable", 0) == 0) enables.push_back(l);
  }
  EXPECT_EQ(enables, (Lines{"enable Idle", "enable Walk", "enable Idle"}));
  EXPECT_EQ(controller->currentState()->gameObject().name(), "Idle");
}

TEST_F(StateMachineContentTest, AClonedMachineRunsOnItsOwnStates) {
  auto roots = loader.LoadSceneText("machine.scene.json", kMachine);
  ASSERT_TRUE(roots) << roots.error().message;
  host::GameObject* original = roots.value()[0];
  // Cloned before any frame has run, so both machines start together from the entry state.
  host::GameObject* copy = w.world.Instantiate(*original);
  // Past Idle's 0.5 s and well short of the end of Walk's 1 s, so both machines should be in Walk.
  w.Seconds(0.75);
  const State* state = copy->GetComponent<StateMachineController>()->currentState();
  ASSERT_NE(state, nullptr);
  EXPECT_EQ(state->gameObject().name(), "Walk");
  // The states of both machines have the same names, so the name alone cannot tell them apart. The
  // parent shows whose Walk it is.
  EXPECT_EQ(&state->transform().parent()->gameObject(), copy) << "the copy's transitions point into the copy";
  EXPECT_EQ(original->GetComponent<StateMachineController>()->currentState()->transform().parent(),
            &original->transform());
}

TEST_F(StateMachineContentTest, IncompleteTransitionsAndTriggersFailTheLoadNamingFileObjectAndField) {
  // Replaces the first transition of Idle, or another piece of the machine.
  const std::string idleTransition =
      R"({"Event": {"object": "Actor/Idle", "component": "WaitTrigger"}, "NewState": {"object": "Actor/Walk"}})";
  struct Case {
    const char* what;
    std::string from;
    std::string to;
    std::string expect;  // in the message, after the file and object
  };
  // Each row breaks one piece. An explicit null counts as a missing key. The misspelt row has a
  // null Event and no NewState as well, yet expects the unknown key to be reported, so that check
  // comes first. The wrong event type is a registered component on the right object, but not a
  // StateEvent.
  const Case cases[] = {
      {"no target", idleTransition, R"({"Event": {"object": "Actor/Idle", "component": "WaitTrigger"}})",
       "field 'TriggerTransitions': item 0: the transition has no 'NewState'"},
      {"no event", idleTransition, R"({"NewState": {"object": "Actor/Walk"}})",
       "field 'TriggerTransitions': item 0: the transition has no 'Event'"},
      {"null event", idleTransition, R"({"Event": null, "NewState": {"object": "Actor/Walk"}})",
       "field 'TriggerTransitions': item 0: the transition has no 'Event'"},
      {"misspelt key", idleTransition, R"({"Event": null, "Target": {"object": "Actor/Walk"}})",
       "field 'TriggerTransitions': item 0: unknown key 'Target'"},
      {"not a transition", idleTransition, "3", "field 'TriggerTransitions': item 0: expected a transition"},
      {"event of the wrong type", idleTransition,
       R"({"Event": {"object": "Actor/Idle", "component": "TestRecordingBehaviour"}, "NewState": {"object": "Actor/Walk"}})",
       "field 'TriggerTransitions': item 0: key 'Event'"},
      {"wait too long", R"("time": 0.5)", R"("time": 1e9)", "field 'time'"},
      {"negative wait", R"("time": 0.5)", R"("time": -1)", "field 'time'"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // A fresh copy for each case, so the breakages do not add up.
    std::string text = kMachine;
    const auto at = text.find(c.from);
    // `from` has to match the scene text to the letter. This check catches a row that no longer
    // fits after kMachine was edited, before `replace` would throw on the bad position.
    ASSERT_NE(at, std::string::npos);
    text.replace(at, c.from.size(), c.to);
    auto roots = loader.LoadSceneText("machine.scene.json", text);
    ASSERT_FALSE(roots);
    const std::string& message = roots.error().message;
    // The message names the file, then the object by its path, then the field. All the breakages
    // sit in Idle, the first place where each piece occurs, so the prefix is the same for each
    // row.
    EXPECT_NE(message.find("machine.scene.json: object 'Actor/Idle': " + c.expect), std::string::npos) << message;
  }
}

TEST_F(StateMachineContentTest, AnEnterTriggerNeedsItsRelay) {
  const std::string text = R"({"scene": "S", "objects": [{"name": "Gate", "components": [
      {"type": "EnterTrigger", "tagCompare": "Player"}]}]})";
  // The tag is given but the relay is not. Loading fails here, so an EnterTrigger without a relay
  // does not get into a world through scene text.
  auto roots = loader.LoadSceneText("gate.scene.json", text);
  ASSERT_FALSE(roots);
  EXPECT_NE(roots.error().message.find("gate.scene.json: object 'Gate': field 'trigger': required"), std::string::npos)
      << roots.error().message;
}

}  // namespace
