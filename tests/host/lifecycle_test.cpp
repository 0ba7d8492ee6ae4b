// Component lifecycle: creation batches, execution order, enable/disable, first-frame steps,
// deferred destruction and application notifications.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;
using test::EarlyRecording;
using test::LateRecording;
using test::RecordingComponent;

// Ticks every frame in a routine, and offers "Mark" for delayed calls.
class Worker : public RecordingComponent {
 public:
  // Kept so that a test can read the routine's state after the object has been switched off.
  RoutineHandle tick;
  // The loop has no exit of its own, so it ends only when something stops it. The first Tick is
  // recorded as soon as the routine starts, before the first wait.
  Routine CRTick() {
    for (;;) {
      Record("Tick");
      co_await WaitFrame{};
    }
  }
  static void Describe(TypeBuilder<Worker>& t) { DescribeRecording(t); }
};

class LifecycleTest : public ::testing::Test {
 protected:
  // Everything but physics steps, whose count depends on the frame length.
  Lines Steps() const { return log.Without({"FixedUpdate"}); }

  // Declared before the world and therefore destroyed after it, so steps recorded while the world
  // is torn down still have a log to go to.
  test::RecordLog log;
  test::TestWorld w;
};

TEST_F(LifecycleTest, BatchRunsEveryCreationStepInExecutionOrderBeforeAnyStart) {
  {
    // The batch closes at the end of this block, and that is when the queued creation steps run.
    World::Batch batch(w.world);
    GameObject* a = w.Make("A");
    a->AddComponent<RecordingComponent>();  // order 0
    w.Make<LateRecording>("B");             // order 100
    w.Make<EarlyRecording>("C", a);         // order -100, made after A and B
    w.Make<RecordingComponent>("D");        // order 0, made after A
    {
      // Closing the inner batch must not run anything; the outermost one decides. E therefore
      // sorts together with the others.
      World::Batch nested(w.world);
      w.Make<EarlyRecording>("E");
    }
    EXPECT_TRUE(log.lines().empty()) << "nothing runs while a batch is open";
  }
  // Lower order first, and creation order among equals: C before E at -100, A before D at 0, then
  // B at 100. Awake and OnEnable run as a pair per component, so A's Awake comes after C's
  // OnEnable.
  EXPECT_EQ(log.lines(), (Lines{"C.Awake", "C.OnEnable", "E.Awake", "E.OnEnable", "A.Awake", "A.OnEnable", "D.Awake",
                                "D.OnEnable", "B.Awake", "B.OnEnable"}));
  log.Clear();

  w.Frames(1, 0.02);  // one physics step
  // The per-frame hooks follow the order the batch established, and each hook finishes for all
  // five components before the next one begins.
  const Lines order{"C", "E", "A", "D", "B"};
  for (const char* hook : {"Start", "FixedUpdate", "Update", "LateUpdate"}) {
    Lines expected;
    for (const std::string& o : order) expected.push_back(o + "." + hook);
    EXPECT_EQ(log.Only({hook}), expected) << hook;
  }
  // Every Start comes before the first FixedUpdate.
  EXPECT_LT(log.IndexOf("B.Start"), log.IndexOf("C.FixedUpdate"));
}

// A batch as large as a level's clone (its queue sorted by keys read once): the same order, and
// a component destroyed while the batch is open is skipped wherever it sorted.
TEST_F(LifecycleTest, ALargeBatchWakesInExecutionOrderThenCreationOrder) {
  Lines early, normal, late;
  {
    World::Batch batch(w.world);
    for (int i = 0; i < 1500; ++i) {
      const std::string name = "N" + std::to_string(i);
      if (i == 700) {
        // Made and destroyed while the batch is open, so it must not wake. Its early order would
        // otherwise put a Gone.Awake among the first lines.
        w.world.DestroyImmediate(&w.Make<EarlyRecording>("Gone")->gameObject());
      }
      // The kinds alternate with the late one first, so creation order differs from execution
      // order throughout and the queue has to be sorted.
      switch (i % 3) {
        case 0:
          w.Make<LateRecording>(name);
          late.push_back(name + ".Awake");
          break;
        case 1:
          w.Make<RecordingComponent>(name);
          normal.push_back(name + ".Awake");
          break;
        default:
          w.Make<EarlyRecording>(name);
          early.push_back(name + ".Awake");
          break;
      }
    }
  }
  // The three lists joined by order; within each the names keep the order of creation, so a sort
  // that is not stable would show up here.
  Lines expected = early;
  expected.insert(expected.end(), normal.begin(), normal.end());
  expected.insert(expected.end(), late.begin(), late.end());
  EXPECT_EQ(log.Only({"Awake"}), expected);
}

TEST_F(LifecycleTest, OutsideABatchCreationRunsInsideAddComponentAndStartWaitsForTheFrame) {
  GameObject* go = w.Make("A");
  go->AddComponent<RecordingComponent>();
  // Without a batch both creation steps have run by the time AddComponent returns. Start has not,
  // and comes with the first frame.
  EXPECT_EQ(log.lines(), (Lines{"A.Awake", "A.OnEnable"}));
  w.Frames(2);
  // One Start for two Updates.
  EXPECT_EQ(log.Only({"Start", "Update"}), (Lines{"A.Start", "A.Update", "A.Update"}));
}

TEST_F(LifecycleTest, EnableAndDisableFollowActivityAndTheEnabledFlag) {
  GameObject* parent = w.Make("P");
  GameObject* child = w.Make("C", parent);
  auto* r = child->AddComponent<RecordingComponent>();
  GameObject* off = w.Make("Off");
  off->SetActive(false);
  // Drops the steps from creating the component, so the table sees only its own effects.
  log.Clear();

  struct Action {
    const char* what;
    std::function<void()> run;
    Lines expected;
  };
  // The rows build on each other: each starts in the state the row before left, so their order
  // matters. A hook is expected only when the combined state changes, meaning the flag, the object
  // and its parents together. Switching the parent off while the component is disabled changes
  // nothing and expects no lines.
  const Action actions[] = {
      {"disable", [&] { r->SetEnabled(false); }, {"C.OnDisable"}},
      {"disable again", [&] { r->SetEnabled(false); }, {}},
      {"parent off while disabled", [&] { parent->SetActive(false); }, {}},
      {"enable under an inactive parent", [&] { r->SetEnabled(true); }, {}},
      {"parent on", [&] { parent->SetActive(true); }, {"C.OnEnable"}},
      {"own object off", [&] { child->SetActive(false); }, {"C.OnDisable"}},
      {"parent off", [&] { parent->SetActive(false); }, {}},
      {"own object on under an inactive parent", [&] { child->SetActive(true); }, {}},
      {"parent on again", [&] { parent->SetActive(true); }, {"C.OnEnable"}},
      {"moved under an inactive object", [&] { child->transform().SetParent(&off->transform()); }, {"C.OnDisable"}},
      {"moved back", [&] { child->transform().SetParent(&parent->transform()); }, {"C.OnEnable"}},
  };
  for (const Action& a : actions) {
    // Cleared per row, so that a stray call is blamed on the action that caused it.
    log.Clear();
    a.run();
    EXPECT_EQ(log.lines(), a.expected) << a.what;
  }
  EXPECT_TRUE(r->isActiveAndEnabled());
}

TEST_F(LifecycleTest, StartRunsOnceAndOnlyWhenActiveAndEnabled) {
  RecordingComponent* r = nullptr;
  {
    World::Batch batch(w.world);
    r = w.Make<RecordingComponent>("R");
    // Must happen inside the batch: outside one, OnEnable would have run before this line could
    // disable the component.
    r->SetEnabled(false);
  }
  EXPECT_EQ(log.lines(), (Lines{"R.Awake"}));  // created, never enabled
  w.Frames(2);
  // Awake does not depend on the flag, but Start and Update wait for it.
  EXPECT_EQ(log.Only({"Start", "Update"}), Lines{});

  r->SetEnabled(true);
  w.Frames(1);
  // Off and on twice between two frames, by the flag and by the object. The component counts as
  // started already, so Start does not run again.
  r->SetEnabled(false);
  r->SetEnabled(true);
  r->gameObject().SetActive(false);
  r->gameObject().SetActive(true);
  w.Frames(1);
  // Two Updates, for the two frames that ran since the component was enabled.
  EXPECT_EQ(log.Only({"Start", "Update"}), (Lines{"R.Start", "R.Update", "R.Update"}));
  EXPECT_TRUE(r->hasStarted());
}

TEST_F(LifecycleTest, InactiveObjectsWaitForActivationToBeCreatedAndStarted) {
  GameObject* go = w.Make("Late");
  // Switched off before the component is added, so even Awake is held back.
  go->SetActive(false);
  auto* r = go->AddComponent<RecordingComponent>();
  w.Frames(2);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_FALSE(r->hasAwoken());

  go->SetActive(true);
  // Activation runs the missed creation steps at once, without waiting for a frame.
  EXPECT_EQ(log.lines(), (Lines{"Late.Awake", "Late.OnEnable"}));
  // Deactivated again before its first frame: Start waits for the next activation.
  go->SetActive(false);
  w.Frames(1);
  // The frame passed while the object was inactive, so Start is still owed.
  EXPECT_EQ(log.Count("Late.Start"), 0U);
  go->SetActive(true);
  w.Frames(1);
  // The second activation brings Start but not a second Awake, which happens once per component.
  EXPECT_EQ(log.Count("Late.Awake"), 1U);
  EXPECT_EQ(log.Count("Late.Start"), 1U);
}

TEST_F(LifecycleTest, DeactivationStopsRoutinesButDelayedCallsGoOn) {
  auto* worker = w.Make<Worker>("W");
  // The component must be active here, since deactivation is what cancels the routine.
  worker->tick = worker->StartRoutine(worker->CRTick());
  worker->Invoke("Mark", 0.1f);
  w.Frames(2);
  EXPECT_EQ(log.Count("W.Tick"), 3U);  // the first step, then one per frame

  worker->gameObject().SetActive(false);
  // The routine is cancelled inside SetActive, not at the next frame.
  EXPECT_EQ(worker->tick.state(), RoutineState::Cancelled);
  EXPECT_TRUE(worker->IsInvoking("Mark"));
  // 0.25 seconds is more than the 0.1 of the delayed call, so it falls due while the object is
  // inactive, and still runs.
  w.Seconds(0.25);
  EXPECT_EQ(log.Count("W.Tick"), 3U);
  EXPECT_EQ(log.Count("W.Mark"), 1U);

  worker->gameObject().SetActive(true);  // a stopped routine stays stopped
  w.Frames(2);
  EXPECT_EQ(log.Count("W.Tick"), 3U);
}

TEST_F(LifecycleTest, DestructionRunsAtTheEndOfTheFrameChildrenFirst) {
  GameObject* p = w.Make("P");
  GameObject* c = w.Make("C", p);
  GameObject* g = w.Make("G", c);
  GameObject* s = w.Make("S", p);
  GameObject* off = w.Make("Off", p);
  // The tree is P with children C and S, and G below C. Each gets a component so that its steps
  // show in the log.
  for (GameObject* go : {p, c, g, s}) go->AddComponent<RecordingComponent>();
  off->SetActive(false);
  off->AddComponent<RecordingComponent>();  // never created: no destruction steps either
  bool kill = false;
  auto* killer = w.Make<EarlyRecording>("Killer");
  // Killer has the early order, so its Update runs before those of P's tree. Whatever they log in
  // that frame therefore happens after Destroy was called.
  killer->onHook = [&](std::string_view hook) {
    if (hook == "Update" && kill) w.world.Destroy(p);
  };
  w.Frames(1);
  log.Clear();
  kill = true;
  w.Frames(1);
  // P is gone now, so the hook must not pass the old pointer to Destroy in the next frame.
  kill = false;

  // The frame goes on as usual after Destroy; the steps come after the last LateUpdate.
  int lastLate = -1;
  // Finds the last LateUpdate of the frame, which the destruction steps have to come after. A
  // missing line gives a negative index and would not raise the maximum, hence the separate check
  // on P.
  for (const char* name : {"Killer", "P", "C", "G", "S"}) {
    lastLate = std::max(lastLate, log.IndexOf(std::string(name) + ".LateUpdate"));
  }
  EXPECT_GE(log.IndexOf("P.LateUpdate"), 0);
  for (const char* name : {"P", "C", "G", "S"}) {
    const std::string n = name;
    EXPECT_GT(log.IndexOf(n + ".OnDisable"), lastLate) << n;
    // The two steps of a component are neighbours in the log, with nothing from another object
    // between them.
    EXPECT_EQ(log.IndexOf(n + ".OnDestroy"), log.IndexOf(n + ".OnDisable") + 1) << n;
  }
  // Children go before their parents: G before C, and both C and S before P. The order between the
  // siblings C and S is not checked.
  EXPECT_LT(log.IndexOf("G.OnDestroy"), log.IndexOf("C.OnDisable"));
  EXPECT_LT(log.IndexOf("C.OnDestroy"), log.IndexOf("P.OnDisable"));
  EXPECT_LT(log.IndexOf("S.OnDestroy"), log.IndexOf("P.OnDisable"));
  EXPECT_TRUE(log.Of("Off").empty());
  // Killer alone is left; the inactive child went with its parent although it logged nothing.
  EXPECT_EQ(w.world.objectCount(), 1U);
  w.Frames(1);
  // The log was cleared before the frame of the destruction, so this single Update is from that
  // frame.
  EXPECT_EQ(log.Count("P.Update"), 1U);
}

TEST_F(LifecycleTest, DestroyingOneComponentLeavesItsObject) {
  GameObject* go = w.Make("A");
  // A different type from the other component, so a lookup by type can tell which one is missing.
  auto* doomed = go->AddComponent<LateRecording>();
  // Both components sit on the same object and would log under its name; the label separates them.
  doomed->label = "Doomed";
  go->AddComponent<RecordingComponent>();
  w.Frames(1);
  log.Clear();
  w.world.Destroy(doomed);
  w.world.Destroy(doomed);                                // twice is harmless
  EXPECT_EQ(go->GetComponent<LateRecording>(), nullptr);  // already out of lookups
  w.Frames(1);
  // One pair of steps although Destroy was called twice.
  EXPECT_EQ(log.Only({"OnDisable", "OnDestroy"}), (Lines{"Doomed.OnDisable", "Doomed.OnDestroy"}));
  log.Clear();
  w.Frames(1);
  EXPECT_EQ(Steps(), (Lines{"A.Update", "A.LateUpdate"}));
  EXPECT_EQ(go->components().size(), 1U);
}

// A component destroyed from another's Update stays whole for the rest of the frame: it still
// runs its own steps, later hooks may use it, and its destruction steps come after the last
// LateUpdate, before the next frame.
TEST_F(LifecycleTest, ComponentDestructionWaitsForTheEndOfTheFrame) {
  GameObject* go = w.Make("A");
  auto* doomed = go->AddComponent<LateRecording>();
  doomed->label = "Doomed";
  // The orders set up the scene: Killer updates first, and Watcher shares the late order with the
  // doomed component but was made after it, so it looks at it last.
  auto* killer = w.Make<EarlyRecording>("Killer");
  auto* watcher = w.Make<LateRecording>("Watcher");
  bool kill = false;
  killer->onHook = [&](std::string_view hook) {
    // Runs before the doomed component's own Update, so that Update, checked below, happens after
    // the request.
    if (hook == "Update" && kill) w.world.Destroy(doomed);
  };
  std::string seen;
  watcher->onHook = [&](std::string_view hook) {
    // Reads through the raw pointer after Destroy was called, which works because the object is
    // freed only after the last LateUpdate.
    if (hook == "LateUpdate" && kill) seen = doomed->label;  // still alive: no use after free
  };
  w.Frames(1);
  log.Clear();
  kill = true;
  w.Frames(1);
  // `doomed` points to freed memory from here on, so neither hook may use it in the later frame.
  kill = false;
  EXPECT_EQ(seen, "Doomed");
  EXPECT_GE(log.IndexOf("Doomed.Update"), 0);
  // The latest of the three LateUpdates marks the end of the frame's normal steps.
  const int lastLate =
      std::max({log.IndexOf("Doomed.LateUpdate"), log.IndexOf("Watcher.LateUpdate"), log.IndexOf("Killer.LateUpdate")});
  EXPECT_GE(log.IndexOf("Doomed.LateUpdate"), 0);
  EXPECT_GT(log.IndexOf("Doomed.OnDisable"), lastLate);
  EXPECT_EQ(log.IndexOf("Doomed.OnDestroy"), log.IndexOf("Doomed.OnDisable") + 1);
  // The lookup finds nothing while the object itself stays.
  EXPECT_EQ(go->GetComponent<LateRecording>(), nullptr);
  log.Clear();
  w.Frames(1);
  EXPECT_TRUE(log.Of("Doomed").empty());
}

TEST_F(LifecycleTest, DestructionRequestedDuringDestructionRunsInTheSameFrame) {
  GameObject* first = w.Make("First");
  GameObject* second = w.Make("Second");
  second->AddComponent<RecordingComponent>();
  first->AddComponent<RecordingComponent>()->onHook = [&](std::string_view hook) {
    // Asks for another destruction while the world is already working through its queue. The queue
    // has to be drained until empty, or Second would last a frame longer.
    if (hook == "OnDestroy") w.world.Destroy(second);
  };
  w.world.Destroy(first);
  w.Frames(1);
  EXPECT_EQ(log.Count("Second.OnDestroy"), 1U);
  EXPECT_EQ(w.world.objectCount(), 0U);
}

TEST_F(LifecycleTest, AHookMayDestroyASiblingAtOnceWhileActivationWalks) {
  GameObject* p = w.Make("P");
  auto* a = w.Make<RecordingComponent>("A", p);
  // A Ref turns null when its object dies, which the check on `victim.Get()` further down relies
  // on.
  Ref<GameObject> victim = w.Make("B", p);
  victim->AddComponent<RecordingComponent>();
  a->onHook = [&](std::string_view hook) {
    // A comes before B under the parent, so its hook removes B before the walk over the children
    // reaches it. The walk must cope with its list changing.
    if (hook == "OnDisable" || hook == "OnEnable") w.world.DestroyImmediate(victim.Get());
  };
  log.Clear();
  p->SetActive(false);
  // B gets its OnDisable from the destruction and not a second time from the walk.
  EXPECT_EQ(log.lines(), (Lines{"A.OnDisable", "B.OnDisable", "B.OnDestroy"}));

  // Made while the parent is inactive, so its component has not been created yet.
  victim = w.Make("B2", p);
  victim->AddComponent<RecordingComponent>();  // waits for activation, then is destroyed first
  log.Clear();
  p->SetActive(true);
  // B2 dies before its Awake, so it logs nothing, not even OnDestroy.
  EXPECT_EQ(log.lines(), (Lines{"A.OnEnable"}));
  EXPECT_EQ(victim.Get(), nullptr);
  // P and A are left.
  EXPECT_EQ(w.world.objectCount(), 2U);
  a->onHook = nullptr;  // `victim` dies before the world
}

TEST_F(LifecycleTest, UnloadSceneKeepsOnlyHierarchiesMarkedToSurvive) {
  GameObject* keep = w.Make("Keep");
  GameObject* keepChild = w.Make("KeepChild", keep);
  GameObject* drop = w.Make("Drop");
  w.Make<RecordingComponent>("DropChild", drop);
  GameObject* prefab = w.Template("Prefab");
  // Called on the child on purpose: the mark has to climb to Keep, or the root would be unloaded.
  w.world.DontDestroyOnLoad(keepChild);  // marks the whole hierarchy, from its root
  Ref<GameObject> rKeep = keep;
  Ref<GameObject> rDrop = drop;
  w.world.UnloadScene();
  EXPECT_TRUE(rDrop);  // deferred like any destruction
  // The end of this frame is where the unload takes effect.
  w.Frames(1);
  EXPECT_TRUE(rKeep);
  EXPECT_EQ(rDrop.Get(), nullptr);
  EXPECT_EQ(log.Count("DropChild.OnDestroy"), 1U);
  // Keep is the one root left. The template is alive but is not listed as a root.
  EXPECT_EQ(w.world.rootObjects(), (std::vector<GameObject*>{keep}));
  EXPECT_TRUE(prefab->isTemplate());  // templates are not part of the scene
  // Keep, KeepChild and the template, which this count includes.
  EXPECT_EQ(w.world.objectCount(), 3U);
}

TEST_F(LifecycleTest, ComponentsCreatedDuringUpdateJoinFromTheNextFrame) {
  int frame = 0;
  auto* spawner = w.Make<RecordingComponent>("Spawner");
  spawner->onHook = [&](std::string_view hook) {
    // Limited to one frame, so that a single object is made. Its early order would put it ahead of
    // Spawner if it joined at once.
    if (hook == "Update" && frame == 1) w.Make<EarlyRecording>("New");
  };
  w.Frames(1);
  log.Clear();
  frame = 1;
  w.Frames(1);
  // Awake and OnEnable run inside Spawner's Update, but New gets no Update or LateUpdate in the
  // frame it was made.
  EXPECT_EQ(Steps(), (Lines{"Spawner.Update", "New.Awake", "New.OnEnable", "Spawner.LateUpdate"}));
  log.Clear();
  frame = 2;
  w.Frames(1);
  // From here its order counts: New starts and then updates before Spawner, although it was made
  // later.
  EXPECT_EQ(Steps(), (Lines{"New.Start", "New.Update", "Spawner.Update", "New.LateUpdate", "Spawner.LateUpdate"}));
}

TEST_F(LifecycleTest, DestroyImmediateRunsTheStepsAtOnce) {
  GameObject* p = w.Make("P");
  // The child wakes before the parent has a component, and is also expected to be torn down first.
  w.Make<RecordingComponent>("C", p);
  p->AddComponent<RecordingComponent>();
  log.Clear();
  w.world.DestroyImmediate(p);
  // No frame runs between the call and this check, so the steps happened inside DestroyImmediate.
  EXPECT_EQ(log.lines(), (Lines{"C.OnDisable", "C.OnDestroy", "P.OnDisable", "P.OnDestroy"}));
  EXPECT_EQ(w.world.objectCount(), 0U);
}

TEST_F(LifecycleTest, ApplicationNotificationsReachActiveEnabledComponents) {
  // Of the four components, this is the one that is active, enabled and not part of a template, so
  // it alone may be notified.
  w.Make<RecordingComponent>("On");
  // Disabled after its creation, so it is awake and the flag alone keeps it out.
  w.Make<RecordingComponent>("Disabled")->SetEnabled(false);
  GameObject* hidden = w.Make("Hidden");
  w.Make<RecordingComponent>("Inside", hidden);
  hidden->SetActive(false);
  w.Template("Prefab")->AddComponent<RecordingComponent>();
  w.Frames(1);
  log.Clear();

  w.world.SetPaused(true);
  w.world.SetPaused(true);  // no change, no call
  w.world.SetPaused(false);
  w.world.Quit();
  // Quit is reported once, so the second call adds no line.
  w.world.Quit();
  EXPECT_EQ(log.lines(),
            (Lines{"On.OnApplicationPause(true)", "On.OnApplicationPause(false)", "On.OnApplicationQuit"}));
  EXPECT_TRUE(w.world.quitRequested());
}

TEST_F(LifecycleTest, TearingDownTheWorldDestroysWhatIsLeft) {
  {
    // A world of its own in an inner block, so that its teardown happens before the check. Its
    // components write to the fixture's log.
    test::TestWorld other;
    other.Make<RecordingComponent>("Left");
    other.Frames(1);
  }
  // OnDisable and OnDestroy come from the world's destruction, with no Destroy call and no further
  // frame.
  EXPECT_EQ(Steps(), (Lines{"Left.Awake", "Left.OnEnable", "Left.Start", "Left.Update", "Left.LateUpdate",
                            "Left.OnDisable", "Left.OnDestroy"}));
}

}  // namespace
}  // namespace host
