// Routines: the first step inside StartRoutine, every kind of wait, nesting, and the ways they stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingComponent;

// Counts live instances: a routine's locals must be destroyed when it stops.
struct Sentinel {
  explicit Sentinel(int* count) : live(count) { ++*live; }
  ~Sentinel() { --*live; }
  // A copy would lower the count on destruction without having raised it, so copying is ruled out.
  Sentinel(const Sentinel&) = delete;
  Sentinel& operator=(const Sentinel&) = delete;
  int* live;
};

class Runner : public RecordingComponent {
 public:
  // Lets CRStopsItself name its own routine. The test fills it in after StartRoutine returns, by
  // which time the first step has already run.
  RoutineHandle self;

  Routine CRSteps() {
    Record("step1");
    co_await WaitFrame{};
    Record("step2");
    co_await WaitFrame{};
    Record("step3");
  }
  // One body for every kind of wait. The wait is taken by value, so it lives inside the routine
  // while the routine is suspended.
  template <class W>
  Routine CRAwait(W wait) {
    Record("before");
    co_await std::move(wait);
    Record("after");
  }
  // Has no end of its own: the sentinel goes away when the routine is stopped, so live tells
  // whether its locals were really destroyed.
  Routine CRHold(int* live, std::string name) {
    Sentinel s(live);
    Record(name + " held");
    for (;;) co_await WaitFrame{};
  }
  Routine CRInner(int* live, bool waits) {
    Sentinel s(live);
    Record("inner start");
    // Without the wait this runs from start to end in one go, which lets the tests cover nesting
    // with and without a suspension.
    if (waits) co_await WaitFrame{};
    Record("inner end");
  }
  Routine CROuter(int* live, bool waits) {
    Record("outer start");
    // Awaiting a routine runs it as part of this one; "outer end" is recorded once the inner one
    // has finished.
    co_await CRInner(live, waits);
    Record("outer end");
  }
  Routine CRDeep(int* live) {
    Record("deep start");
    co_await CROuter(live, true);
    // Lasts two frames of kDt, 0.25 / 0.125, counted from the frame in which the outer routine
    // ended.
    co_await WaitSeconds{0.25f};
    Record("deep end");
  }
  Routine CRStopsItself(int* live, bool all) {
    Sentinel s(live);
    // This wait must come before self is used, because self is not assigned until the first step
    // has returned to the test.
    co_await WaitFrame{};
    Record("stopping");
    if (all) {
      StopAllRoutines();
    } else {
      StopRoutine(self);
    }
    // Stopping from inside does not cut the current step short: the code and its locals are still
    // in use until the next co_await.
    Record("rest of the step");
    co_await WaitFrame{};
    Record("never");
  }

  static void Describe(TypeBuilder<Runner>& t) { DescribeRecording(t); }
};

class RoutineTest : public ::testing::Test {
 protected:
  // A power of two, so sums of frame times are exact and 0.5 s is exactly four frames, with no
  // rounding to shift a result by one.
  static constexpr double kDt = 0.125;
  void SetUp() override { r = w.Make<Runner>("R"); }
  // Leaves out the other recorded lines, such as hooks. The filter takes bare names, while the
  // lines returned carry the object's name, as in "R.step1".
  Lines Marks() const { return log.Only({"step1", "step2", "step3", "before", "after"}); }

  // Declared before the world, so it is built first and destroyed last, and is still there while
  // the world's components go.
  test::RecordLog log;
  test::TestWorld w;
  Runner* r = nullptr;
};

TEST_F(RoutineTest, FirstStepRunsInsideStartThenOneStepPerFrame) {
  RoutineHandle h = r->StartRoutine(r->CRSteps());
  EXPECT_EQ(Marks(), (Lines{"R.step1"}));
  EXPECT_TRUE(h.IsRunning());
  EXPECT_EQ(w.world.routines().RunningCount(), 1U);
  w.Frames(1);
  EXPECT_EQ(Marks(), (Lines{"R.step1", "R.step2"}));
  w.Frames(1);
  EXPECT_EQ(Marks(), (Lines{"R.step1", "R.step2", "R.step3"}));
  // Two waits separate the three steps, so the routine ends in the second frame, inside the step
  // that records "step3".
  EXPECT_EQ(h.state(), RoutineState::Finished);
  w.Frames(1);
  EXPECT_EQ(w.world.routines().RunningCount(), 0U);

  // Without a wait it is over before StartRoutine returns.
  int live = 0;
  RoutineHandle quick = r->StartRoutine(r->CROuter(&live, false));
  EXPECT_EQ(quick.state(), RoutineState::Finished);
}

TEST_F(RoutineTest, EachWaitResumesOnItsFrame) {
  // With frames of 0.125 s, 0.5 s takes 4 frames. At half speed a frame counts for 0.0625 s, which
  // makes 8. At time scale 0 scaled time stands still, so the wait does not end, while the wait in
  // real seconds still takes 4.
  struct Case {
    const char* what;
    float timeScale;
    // Builds the routine later, because the runner and the world it needs are made anew for each
    // case.
    std::function<Routine(Runner&, World&)> make;
    int frame;  // of kDt seconds, in which the routine resumes; 0: not within 20 frames
  } cases[] = {
      {"one frame", 1, [](Runner& x, World&) { return x.CRAwait(WaitFrame{}); }, 1},
      {"0.5 s", 1, [](Runner& x, World&) { return x.CRAwait(WaitSeconds{0.5f}); }, 4},
      {"0 s still waits a frame", 1, [](Runner& x, World&) { return x.CRAwait(WaitSeconds{0}); }, 1},
      {"0.5 s at half speed", 0.5f, [](Runner& x, World&) { return x.CRAwait(WaitSeconds{0.5f}); }, 8},
      {"0.5 s frozen", 0, [](Runner& x, World&) { return x.CRAwait(WaitSeconds{0.5f}); }, 0},
      {"0.5 real s frozen", 0, [](Runner& x, World&) { return x.CRAwait(WaitRealSeconds{0.5f}); }, 4},
      {"until frame 3", 1,
       [](Runner& x, World& wd) { return x.CRAwait(WaitUntil{[&wd] { return wd.time().frameCount() >= 3; }}); }, 3},
      {"until already true", 1, [](Runner& x, World&) { return x.CRAwait(WaitUntil{[] { return true; }}); }, 1},
      {"while before frame 5", 1,
       [](Runner& x, World& wd) { return x.CRAwait(WaitWhile{[&wd] { return wd.time().frameCount() < 5; }}); }, 5},
  };
  for (const Case& c : cases) {
    // A fresh log and world per case: the conditions compare frameCount() with fixed numbers, so
    // frames left over from an earlier case would shift them.
    test::RecordLog caseLog;
    test::TestWorld tw;
    auto* x = tw.Make<Runner>("X");
    tw.world.time().SetTimeScale(c.timeScale);
    x->StartRoutine(c.make(*x, tw.world));
    int resumed = 0;
    // Stops at the first frame in which "after" appears; resumed stays 0 if that does not happen
    // within 20 frames.
    for (int f = 1; f <= 20 && resumed == 0; ++f) {
      tw.Frames(1, kDt);
      if (caseLog.Count("X.after") > 0) resumed = f;
    }
    EXPECT_EQ(caseLog.Count("X.before"), 1U) << c.what;
    EXPECT_EQ(resumed, c.frame) << c.what;
  }
}

TEST_F(RoutineTest, ARoutineStartedDuringUpdateWaitsForTheNextFrame) {
  int frame = 0;
  r->onHook = [&](std::string_view hook) {
    // The check on frame starts exactly one routine: the first Update sees 0 and the third sees 2.
    if (hook == "Update" && frame == 1) r->StartRoutine(r->CRAwait(WaitFrame{}));
  };
  w.Frames(1);
  frame = 1;
  w.Frames(1);
  // The first step ran during Update, but the frame wait must not be met later in the same frame.
  EXPECT_EQ(Marks(), (Lines{"R.before"}));
  frame = 2;
  w.Frames(1);
  EXPECT_EQ(Marks(), (Lines{"R.before", "R.after"}));
}

TEST_F(RoutineTest, FrameWaitsResumeBeforeTimedWaitsBeforeConditions) {
  auto* a = w.Make<Runner>("A");
  auto* b = w.Make<Runner>("B");
  auto* c = w.Make<Runner>("C");
  auto* d = w.Make<Runner>("D");
  // Started in the reverse of the expected order of kinds, so resuming in plain start order would
  // fail. C and D use the same kind of wait and keep their start order.
  a->StartRoutine(a->CRAwait(WaitUntil{[] { return true; }}));
  b->StartRoutine(b->CRAwait(WaitSeconds{0}));
  c->StartRoutine(c->CRAwait(WaitFrame{}));
  d->StartRoutine(d->CRAwait(WaitFrame{}));
  // Drops the "before" lines and earlier hooks, leaving what the next frame records.
  log.Clear();
  w.Frames(1);
  EXPECT_EQ(log.Only({"after"}), (Lines{"C.after", "D.after", "B.after", "A.after"}));
}

TEST_F(RoutineTest, NestedRoutinesStartAtOnceAndTheCallerGoesOnWhenTheyEnd) {
  int live = 0;
  const Lines steps{"deep start", "outer start", "inner start", "inner end", "outer end", "deep end"};
  auto seen = [&] {
    return log.Only({"deep start", "outer start", "inner start", "inner end", "outer end", "deep end"});
  };
  RoutineHandle h = r->StartRoutine(r->CRDeep(&live));
  // Starting the deepest caller runs down through all three levels until the inner one waits,
  // before StartRoutine returns.
  EXPECT_EQ(seen(), (Lines{"R.deep start", "R.outer start", "R.inner start"}));
  EXPECT_EQ(live, 1);
  w.Frames(1, kDt);  // the inner one ends and both callers go on in the same frame
  EXPECT_EQ(seen(), (Lines{"R.deep start", "R.outer start", "R.inner start", "R.inner end", "R.outer end"}));
  // The inner sentinel is gone as soon as its routine ends, although the outermost caller is still
  // running.
  EXPECT_EQ(live, 0);
  EXPECT_TRUE(h.IsRunning());
  // The 0.25 s wait began in the previous frame, so two more frames of 0.125 s complete it.
  w.Frames(2, kDt);
  EXPECT_EQ(log.Count("R.deep end"), 1U);
  EXPECT_EQ(h.state(), RoutineState::Finished);

  // A nested routine without waits runs to its end inside the caller's step.
  log.Clear();
  r->StartRoutine(r->CROuter(&live, false));
  EXPECT_EQ(seen(), (Lines{"R.outer start", "R.inner start", "R.inner end", "R.outer end"}));
}

TEST_F(RoutineTest, StoppingTheCallerDestroysTheNestedRoutineToo) {
  int live = 0;
  RoutineHandle h = r->StartRoutine(r->CROuter(&live, true));
  EXPECT_EQ(live, 1);
  // The handle names the outer routine, yet the sentinel belongs to the inner one. The count falls
  // to 0 with no frame in between, so the nested locals are destroyed inside StopRoutine.
  r->StopRoutine(h);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(h.state(), RoutineState::Cancelled);
  // Frames run on to show that neither routine resumes from a wait left behind.
  w.Frames(2);
  EXPECT_EQ(log.Count("R.inner end"), 0U);
  EXPECT_EQ(log.Count("R.outer end"), 0U);
}

TEST_F(RoutineTest, StopByHandleAndStopAll) {
  int live = 0;
  // A second component with its own routine shows that StopAllRoutines reaches no further than the
  // component it is called on.
  auto* other = w.Make<Runner>("Other");
  RoutineHandle a = r->StartRoutine(r->CRHold(&live, "a"));
  RoutineHandle b = r->StartRoutine(r->CRHold(&live, "b"));
  RoutineHandle c = r->StartRoutine(r->CRHold(&live, "c"));
  RoutineHandle o = other->StartRoutine(other->CRHold(&live, "o"));
  EXPECT_EQ(live, 4);

  // The middle of three is stopped, so its neighbours on both sides must be left alone.
  r->StopRoutine(b);
  EXPECT_EQ(b.state(), RoutineState::Cancelled);
  EXPECT_TRUE(a.IsRunning());
  EXPECT_EQ(live, 3);
  r->StopRoutine(b);                // again: nothing
  r->StopRoutine(RoutineHandle{});  // none: nothing

  r->StopAllRoutines();
  EXPECT_EQ(a.state(), RoutineState::Cancelled);
  EXPECT_EQ(c.state(), RoutineState::Cancelled);
  EXPECT_TRUE(o.IsRunning());
  EXPECT_EQ(live, 1);
  w.Frames(1);
  EXPECT_EQ(w.world.routines().RunningCount(), 1U);

  // A finished routine's handle is not revived by a stop.
  RoutineHandle done = r->StartRoutine(r->CROuter(&live, false));
  // The state stays Finished instead of turning into Cancelled, so a handle still tells how its
  // routine ended.
  r->StopRoutine(done);
  EXPECT_EQ(done.state(), RoutineState::Finished);
}

TEST_F(RoutineTest, RoutinesStopWithTheirObject) {
  int live = 0;
  GameObject* go = &r->gameObject();
  RoutineHandle h = r->StartRoutine(r->CRHold(&live, "h"));
  // Deactivating cancels at once, without waiting for a frame.
  go->SetActive(false);
  EXPECT_EQ(h.state(), RoutineState::Cancelled);
  EXPECT_EQ(live, 0);

  // An inactive object cannot start one.
  test::LogCapture logs;
  // The refused routine's body does not run at all: no sentinel is counted, the handle tests false
  // and one warning is logged.
  RoutineHandle refused = r->StartRoutine(r->CRHold(&live, "refused"));
  EXPECT_FALSE(refused);
  EXPECT_EQ(live, 0);
  EXPECT_EQ(logs.Count(LogLevel::Warning, "routine.inactive"), 1U);

  // Destruction: the routine runs on to the end of the frame, then its locals go.
  go->SetActive(true);
  RoutineHandle d = r->StartRoutine(r->CRSteps());
  RoutineHandle held = r->StartRoutine(r->CRHold(&live, "held"));
  w.world.Destroy(go);
  // Destroy has only marked the object so far, so the routine and its locals are still alive.
  EXPECT_EQ(live, 1);
  w.Frames(1);
  // In the frame of destruction the waiting routine still takes its second step; it is cancelled
  // afterwards, before it can reach "step3".
  EXPECT_EQ(log.Count("R.step2"), 1U);
  EXPECT_EQ(held.state(), RoutineState::Cancelled);
  EXPECT_EQ(d.state(), RoutineState::Cancelled);
  EXPECT_EQ(live, 0);
  w.Frames(2);
  EXPECT_EQ(log.Count("R.step3"), 0U);
  EXPECT_EQ(w.world.routines().RunningCount(), 0U);
}

TEST_F(RoutineTest, ARoutineCanStopItself) {
  for (bool all : {false, true}) {
    SCOPED_TRACE(all ? "StopAllRoutines" : "StopRoutine");
    log.Clear();
    int live = 0;
    // Runs on the same component, so it survives StopRoutine but not StopAllRoutines; this is what
    // tells the two passes apart.
    RoutineHandle neighbour = r->StartRoutine(r->CRHold(&live, "neighbour"));
    r->self = r->StartRoutine(r->CRStopsItself(&live, all));
    EXPECT_EQ(live, 2);
    w.Frames(1);
    // The step that stopped it runs to its next wait, and no further.
    EXPECT_EQ(log.Only({"stopping", "rest of the step", "never"}), (Lines{"R.stopping", "R.rest of the step"}));
    EXPECT_EQ(r->self.state(), RoutineState::Cancelled);
    EXPECT_EQ(neighbour.IsRunning(), !all);
    // The stopped routine's own sentinel is gone in both passes. What may remain is the
    // neighbour's, which counts 1 after StopRoutine.
    EXPECT_EQ(live, all ? 0 : 1);
    w.Frames(2);
    EXPECT_EQ(log.Count("R.never"), 0U);
    // Both passes use the same runner, so the neighbour has to be stopped here before the next
    // pass starts another.
    r->StopAllRoutines();
    EXPECT_EQ(live, 0);
  }
}

}  // namespace
}  // namespace host
