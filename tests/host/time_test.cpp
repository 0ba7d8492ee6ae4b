// Time: scaled and unscaled clocks, fixed steps, the order of one frame, delayed calls by name.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;
using test::RecordingComponent;
using test::RecordLog;

// Drives a world frame by frame with chosen frame lengths and checks what its clock shows to
// components and when each kind of callback runs. Small components take down what they see, either
// in their own fields or as lines in a shared log. Tests set up objects and delayed calls first,
// then advance frames, then compare the fields or the exact list of lines. Many frame lengths are
// binary fractions such as 0.125, so sums of them are exact and can be compared without tolerance.
class FixedCounter : public Component {
 public:
  int steps = 0;
  bool clockConsistent = true;  // inside a step: time() is the physics clock, deltaTime() the step
  void FixedUpdate() override {
    ++steps;
    const Time& t = time();
    // Once false it stays false, so one bad step anywhere in the run is still visible at the end.
    clockConsistent =
        clockConsistent && t.inFixedTimeStep() && t.time() == t.fixedTime() && t.deltaTime() == t.fixedDeltaTime();
  }
};

class TimeTest : public ::testing::Test {
 protected:
  // Declared before the world, so it is destroyed after it and is still there while the world is
  // torn down.
  test::RecordLog log;
  test::TestWorld w;
};

TEST_F(TimeTest, FixedStepsFollowTheAccumulatedScaledTime) {
  struct Case {
    const char* what;
    double dt;
    float timeScale;
    int frames;
    // Frames times dt times timeScale, divided by the 0.02 s step: ten frames of 0.05 s make 0.5
    // s, which is 25 steps. Each frame is worth 2.5 steps there, hence 2 or 3 per frame.
    int steps;  // expected total
    int minPerFrame, maxPerFrame;
  } cases[] = {
      {"0.05 s frames", 0.05, 1, 10, 25, 2, 3},
      {"exactly one step per frame", 0.02, 1, 50, 50, 1, 1},
      {"half a step per frame", 0.01, 1, 100, 50, 0, 1},
      {"60 Hz for a second", 1.0 / 60.0, 1, 60, 50, 0, 1},
      {"60 Hz for ten seconds", 1.0 / 60.0, 1, 600, 500, 0, 1},
      {"half speed", 0.1, 0.5f, 10, 25, 2, 3},
      {"frozen", 0.1, 0, 10, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // A fresh world per case, so no leftover time in the accumulator or changed scale carries
    // over.
    test::TestWorld tw;
    tw.world.time().SetTimeScale(c.timeScale);
    auto* counter = tw.Make<FixedCounter>("Counter");
    // Both limits start out of range, so the first frame replaces them.
    int lo = 1000;
    int hi = -1;
    for (int f = 0; f < c.frames; ++f) {
      const int before = counter->steps;
      tw.Frames(1, c.dt);
      lo = std::min(lo, counter->steps - before);
      hi = std::max(hi, counter->steps - before);
    }
    // Float frame times may leave the last step a hair short: within one.
    EXPECT_NEAR(counter->steps, c.steps, 1) << c.what;
    EXPECT_GE(lo, c.minPerFrame) << c.what;
    EXPECT_LE(hi, c.maxPerFrame) << c.what;
    EXPECT_TRUE(counter->clockConsistent) << c.what;
    // The physics clock must match the steps actually taken, even when the total is one off.
    EXPECT_NEAR(tw.world.time().fixedTime(), counter->steps * 0.02, 1e-6) << c.what;
  }
}

// Reads the clock in Start, which may run in a frame that also holds physics steps.
class StartClock : public Component {
 public:
  // The starting values are all ones the test rejects, so it also fails if Start never runs.
  bool inFixedStep = true;
  float deltaTime = -1;
  double now = -1;
  void Start() override {
    inFixedStep = time().inFixedTimeStep();
    deltaTime = time().deltaTime();
    now = time().time();
  }
  void FixedUpdate() override {}
};

TEST_F(TimeTest, StartSeesTheFrameClockEvenBeforeAPhysicsStep) {
  auto* c = w.Make<StartClock>("Clock");
  w.Frames(1, 0.05);  // two physics steps, and Start before the first
  EXPECT_FALSE(c->inFixedStep);
  // The whole frame's 0.05, not the 0.02 a physics step would report.
  EXPECT_FLOAT_EQ(c->deltaTime, 0.05f);
  EXPECT_DOUBLE_EQ(c->now, 0.05);
}

TEST_F(TimeTest, LongFramesAreClampedToTheMaximumStep) {
  Time& t = w.world.time();
  auto* counter = w.Make<FixedCounter>("Counter");
  w.Frames(1, 1.0);
  EXPECT_FLOAT_EQ(t.deltaTime(), t.maximumDeltaTime());
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 1.0f);
  EXPECT_NEAR(t.time(), t.maximumDeltaTime(), 1e-6);
  EXPECT_DOUBLE_EQ(t.unscaledTime(), 1.0);
  // 1/3 divided by 0.02 is 16.67, and only whole steps run.
  EXPECT_EQ(counter->steps, 16);  // 1/3 s of 0.02 s steps

  t.SetMaximumDeltaTime(0.1f);
  t.SetTimeScale(4);  // the clamp applies to the scaled time
  // 0.05 times 4 is 0.2, cut to 0.1. Clamping before scaling would let 0.2 through.
  w.Frames(1, 0.05);
  EXPECT_FLOAT_EQ(t.deltaTime(), 0.1f);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.05f);
}

TEST_F(TimeTest, TimeScaleZeroFreezesScaledTimeOnly) {
  Time& t = w.world.time();
  // 0.25 stays under the default maximum of 1/3, so the clamp plays no part.
  w.Frames(4, 0.25);
  t.SetTimeScale(0);
  w.Frames(4, 0.25);
  EXPECT_DOUBLE_EQ(t.time(), 1.0);
  EXPECT_EQ(t.deltaTime(), 0.0f);
  EXPECT_DOUBLE_EQ(t.unscaledTime(), 2.0);
  EXPECT_FLOAT_EQ(t.unscaledDeltaTime(), 0.25f);
  EXPECT_EQ(t.frameCount(), 8U);

  t.SetTimeScale(2);
  w.Frames(1, 0.125);
  EXPECT_FLOAT_EQ(t.deltaTime(), 0.25f);
  EXPECT_DOUBLE_EQ(t.time(), 1.25);
  t.SetTimeScale(-1);  // refused as negative: frozen
  EXPECT_EQ(t.timeScale(), 0.0f);
}

// Logs the world's own phases.
class RecordingSystem : public WorldSystem {
 public:
  void Simulate(float /*fixedDeltaTime*/) override { RecordLog::Write("Sys.Simulate"); }
  void AfterSimulate() override { RecordLog::Write("Sys.AfterSimulate"); }
  void SampleInput() override { RecordLog::Write("Sys.SampleInput"); }
  void DispatchPointer() override { RecordLog::Write("Sys.DispatchPointer"); }
  void LateStep() override { RecordLog::Write("Sys.LateStep"); }
  void Render() override { RecordLog::Write("Sys.Render"); }
  void OnObjectDestroyed(GameObject& go) override { RecordLog::Write("Sys.Destroyed " + go.name()); }
};

// The string is taken by value so that the coroutine owns it while suspended; a reference to the
// caller's temporary would dangle.
Routine WriteAfterAFrame(std::string line) {
  co_await WaitFrame{};
  RecordLog::Write(std::move(line));
}

TEST_F(TimeTest, OneFrameRunsItsPhasesInOrder) {
  RecordingSystem sys;
  auto* r = w.Make<RecordingComponent>("R");
  auto* doomed = w.Make<RecordingComponent>("Doomed");
  w.Frames(1);  // Start steps out of the way; 1/64 s leaves the accumulator short of a step
  w.world.AddSystem(&sys);
  log.Clear();

  r->StartRoutine(WriteAfterAFrame("Routine"));
  // This call and the tween below last 0.01 s, so both fall due within the single 0.02 s frame.
  r->Invoke("Mark", 0.01f);
  w.world.tweens().Value(0, 1, 0.01f, [](float) {}).OnComplete([] { RecordLog::Write("Tween"); });
  // Destruction is deferred: the object still gets its FixedUpdate, Update and LateUpdate, and
  // goes only after rendering.
  w.world.Destroy(&doomed->gameObject());
  // The accumulator holds 0.015625 + 0.02 = 0.035625, enough for one step but not two.
  w.Frames(1, 0.02);  // one physics step
  // The world outlives this local, so it must let go of the pointer before the test returns.
  w.world.RemoveSystem(&sys);

  EXPECT_EQ(log.lines(), (Lines{"R.FixedUpdate", "Doomed.FixedUpdate", "Sys.Simulate", "Sys.AfterSimulate",
                                "Sys.SampleInput", "Sys.DispatchPointer", "R.Update", "Doomed.Update", "Routine",
                                "R.Mark", "Tween", "R.LateUpdate", "Doomed.LateUpdate", "Sys.LateStep", "Sys.Render",
                                "Doomed.OnDisable", "Doomed.OnDestroy", "Sys.Destroyed Doomed"}));
}

// ---------------------------------------------------------------- delayed calls by name

class Caller : public Component {
 public:
  // Logs the clock at the moment of the call, so tests can tell when it ran as well as that it
  // ran.
  void Ping() { RecordLog::Write("Ping@" + std::to_string(time().time())); }
  void Pong() { RecordLog::Write("Pong"); }
  void StopPinging() {
    RecordLog::Write("Stop");
    CancelInvoke("Ping");
  }
  // Binds each name to its method. Invoke and CallByName find only names listed here; others are
  // refused with a warning.
  static void Describe(TypeBuilder<Caller>& t) {
    t.Call("Ping", &Caller::Ping);
    t.Call("Pong", &Caller::Pong);
    t.Call("StopPinging", &Caller::StopPinging);
  }
};

TEST_F(TimeTest, InvokeCallsByNameAfterScaledSeconds) {
  auto* c = w.Make<Caller>("C");
  c->Invoke("Ping", 0.5f);
  EXPECT_TRUE(c->IsInvoking("Ping"));
  EXPECT_FALSE(c->IsInvoking("Pong"));
  // Three frames reach 0.375, short of 0.5; the fourth lands on it exactly.
  w.Frames(3, 0.125);
  EXPECT_TRUE(log.lines().empty());
  w.Frames(1, 0.125);
  EXPECT_EQ(log.lines(), (Lines{"Ping@" + std::to_string(0.5)}));
  EXPECT_FALSE(c->IsInvoking("Ping"));

  // Half speed: 0.5 scaled seconds take a real second.
  log.Clear();
  w.world.time().SetTimeScale(0.5f);
  c->Invoke("Pong", 0.5f);
  // Each frame now adds 0.0625 scaled seconds, so seven give 0.4375 and the eighth completes 0.5.
  w.Frames(7, 0.125);
  EXPECT_TRUE(log.lines().empty());
  w.Frames(1, 0.125);
  EXPECT_EQ(log.lines(), (Lines{"Pong"}));

  // Frozen time never gets there.
  log.Clear();
  w.world.time().SetTimeScale(0);
  c->Invoke("Pong", 0.01f);
  w.Frames(10, 0.125);
  EXPECT_TRUE(log.lines().empty());
  EXPECT_TRUE(c->IsInvoking("Pong"));
}

TEST_F(TimeTest, CallsDueInOneFrameRunInDueOrder) {
  auto* c = w.Make<Caller>("C");
  c->Invoke("Pong", 0.2f);
  c->Invoke("Ping", 0.1f);
  w.Frames(1, 0.25);
  // Ping was requested second but is due first. It reports the frame's time, 0.25, not its due
  // time of 0.1.
  EXPECT_EQ(log.lines(), (Lines{"Ping@" + std::to_string(0.25), "Pong"}));
}

TEST_F(TimeTest, CancelInvokeAndUnknownNames) {
  auto* c = w.Make<Caller>("C");
  c->Invoke("Ping", 0.25f);
  c->Invoke("Pong", 0.25f);
  c->CancelInvoke("Ping");
  EXPECT_FALSE(c->IsInvoking("Ping"));
  EXPECT_TRUE(c->IsInvoking("Pong"));
  w.Frames(2, 0.25);
  EXPECT_EQ(log.lines(), (Lines{"Pong"}));

  log.Clear();
  c->Invoke("Ping", 0.25f);
  c->Invoke("Pong", 0.25f);
  // Without a name it drops all of this component's pending calls.
  c->CancelInvoke();
  w.Frames(2, 0.25);
  EXPECT_TRUE(log.lines().empty());

  test::LogCapture logs;
  c->Invoke("Nope", 0.1f);
  EXPECT_FALSE(c->IsInvoking("Nope"));
  // The unknown name is refused at once, so nothing is left waiting in the queue.
  EXPECT_EQ(w.world.delayedCalls().PendingCount(), 0U);
  EXPECT_FALSE(c->CallByName("Nope"));
  // One warning from Invoke and one from CallByName.
  EXPECT_EQ(logs.Count(LogLevel::Warning, "call.unknown"), 2U);
  EXPECT_TRUE(c->CallByName("Pong"));
}

TEST_F(TimeTest, InvokeRepeatingKeepsCallingUntilCancelled) {
  auto* c = w.Make<Caller>("C");
  // The first call comes after 0.25 s and then one every 0.5 s: 0.25, 0.75, 1.25. The next, at
  // 1.75, falls after the stop at 1.5.
  c->InvokeRepeating("Ping", 0.25f, 0.5f);
  c->Invoke("StopPinging", 1.5f);  // a call may cancel another from inside
  // Runs well past 1.75, so a repeat that survived the cancel would show up in the log.
  w.Seconds(3.0, 0.125);
  EXPECT_EQ(log.lines(), (Lines{"Ping@" + std::to_string(0.25), "Ping@" + std::to_string(0.75),
                                "Ping@" + std::to_string(1.25), "Stop"}));
  EXPECT_FALSE(c->IsInvoking("Ping"));
}

TEST_F(TimeTest, DelayedCallsStopWithTheirComponent) {
  auto* c = w.Make<Caller>("C");
  c->InvokeRepeating("Pong", 0.25f, 0.25f);
  w.Frames(1, 0.25);
  EXPECT_EQ(log.lines(), (Lines{"Pong"}));
  w.world.Destroy(c);
  w.Frames(1, 0.25);  // still due in the frame of the request: destruction comes last
  w.Frames(4, 0.25);
  EXPECT_EQ(log.lines(), (Lines{"Pong", "Pong"}));
  // The repeating call is removed from the queue along with its component, not merely skipped.
  EXPECT_EQ(w.world.delayedCalls().PendingCount(), 0U);
}

}  // namespace
}  // namespace host
