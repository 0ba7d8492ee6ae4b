// CommonCoroutine's ready-made routines run by a real world: what each callback receives frame by
// frame, scaled against real time, nesting, and what a throwing or missing callback does.
#include "framework/utils/common_coroutine.h"

#include <gtest/gtest.h>

#include <iterator>
#include <limits>
#include <memory>
#include <stdexcept>
#include <vector>

#include "common/test_world.h"
#include "host/anim/animation_curve.h"
#include "host/scene/component.h"

namespace {

using Orvane::CommonCoroutine;

// Adds nothing to Component; the tests need some component in the world to own the routines they
// start.
class Runner : public host::Component {};

// Members are initialised in the order declared, so the world has to stay first: the runner is
// made in it and the clock refers to it.
class CommonCoroutineTest : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  Runner* runner = w.Make<Runner>("Runner");
  host::Time& clock = w.world.time();
};

TEST_F(CommonCoroutineTest, LerpFactorReportsEachFrameThenExactlyOne) {
  std::vector<float> got;
  runner->StartRoutine(CommonCoroutine::LerpFactor(clock, 1.0f, [&](float f) { got.push_back(f); }));
  EXPECT_EQ(got, (std::vector<float>{0.0f})) << "the first step runs inside StartRoutine";
  w.Frames(3, 0.25);
  EXPECT_EQ(got, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f}));
  w.Frames(1, 0.25);
  // The fourth frame reports the elapsed 1.0 and then the closing 1 as well, so the callback gets
  // 1 twice. A callback must therefore tolerate a repeated last value.
  EXPECT_EQ(got, (std::vector<float>{0.0f, 0.25f, 0.5f, 0.75f, 1.0f, 1.0f}));
  w.Frames(3, 0.25);
  EXPECT_EQ(got.size(), 6u) << "the routine has ended";
}

TEST_F(CommonCoroutineTest, LerpFactorWithoutDurationGivesZeroAndOneAtOnce) {
  // NaN is tried along with zero and a negative value because every ordered comparison with it is
  // false, so a test like duration <= 0 alone would let it through. No frame is run: both values
  // arrive inside StartRoutine.
  for (float duration : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SCOPED_TRACE(duration);
    std::vector<float> got;
    runner->StartRoutine(CommonCoroutine::LerpFactor(clock, duration, [&](float f) { got.push_back(f); }));
    EXPECT_EQ(got, (std::vector<float>{0.0f, 1.0f}));
  }
}

TEST_F(CommonCoroutineTest, LerpFactorFollowsScaledTime) {
  std::vector<float> got;
  // At half speed a frame of 0.25 s adds 0.125 s of scaled time, so two frames bring a one-second
  // lerp to 0.25.
  clock.SetTimeScale(0.5f);
  runner->StartRoutine(CommonCoroutine::LerpFactor(clock, 1.0f, [&](float f) { got.push_back(f); }));
  w.Frames(2, 0.25);
  EXPECT_EQ(got, (std::vector<float>{0.0f, 0.125f, 0.25f}));
}

TEST_F(CommonCoroutineTest, LerpAnimationHandsEachFactorThroughTheCurve) {
  std::vector<float> got;
  // The curve climbs from 10 to 30, so a factor of 0.25 gives 10 + 0.25 * 20 = 15. The last value
  // comes twice, as the factor 1 does in LerpFactor.
  const auto curve = host::AnimationCurve::Linear({{0.0f, 10.0f}, {1.0f, 30.0f}});
  runner->StartRoutine(CommonCoroutine::LerpAnimation(clock, 1.0f, curve, [&](float v) { got.push_back(v); }));
  w.Frames(4, 0.25);
  EXPECT_EQ(got, (std::vector<float>{10.0f, 15.0f, 20.0f, 25.0f, 30.0f, 30.0f}));
}

TEST_F(CommonCoroutineTest, DelayWaitsRealOrScaledTime) {
  // With the scale at 0 the two delays differ only in their second argument: true counts real
  // time, false counts scaled time.
  clock.SetTimeScale(0.0f);
  int real = 0;
  int scaled = 0;
  runner->StartRoutine(CommonCoroutine::Delay(0.5f, true, [&] { ++real; }));
  runner->StartRoutine(CommonCoroutine::Delay(0.5f, false, [&] { ++scaled; }));
  w.Frames(1, 0.25);
  EXPECT_EQ(real, 0);
  w.Frames(1, 0.25);
  EXPECT_EQ(real, 1) << "real time goes on while the time scale is 0";
  w.Frames(20, 0.25);
  EXPECT_EQ(scaled, 0) << "scaled time is frozen";
  // The frozen frames have added nothing to the scaled delay, so it still needs its full 0.5 s:
  // two more frames of 0.25.
  clock.SetTimeScale(1.0f);
  w.Frames(1, 0.25);
  EXPECT_EQ(scaled, 0);
  w.Frames(1, 0.25);
  EXPECT_EQ(scaled, 1);
  EXPECT_EQ(real, 1);
}

TEST_F(CommonCoroutineTest, IntervalWhoseStopHoldsAlreadyReportsZeroOnceAndEnds) {
  std::vector<int> got;
  // The callback gets its first number before the stop condition is asked, so even a condition
  // that holds from the start lets one call through. It is asked before the wait, so no frame is
  // needed to end.
  auto handle = runner->StartRoutine(CommonCoroutine::Interval(
      0.25f, false, [] { return true; }, [&](int n) { got.push_back(n); }));
  EXPECT_EQ(got, (std::vector<int>{0}));
  EXPECT_FALSE(handle.IsRunning()) << "it ends without waiting";
}

TEST_F(CommonCoroutineTest, IntervalCountsOneIntervalApartUntilItsStopHolds) {
  std::vector<int> got;
  std::vector<double> at;
  // The stop condition reads the list that the callback fills. After the callback of 3 the list
  // holds four entries, 4 > 3 holds, and the routine ends at 1.5 s; the 20 frames last 5 s, so a
  // further call would show.
  auto handle = runner->StartRoutine(CommonCoroutine::Interval(
      0.5f, false, [&] { return got.size() > 3; },
      [&](int n) {
        got.push_back(n);
        at.push_back(clock.time());
      }));
  w.Frames(20, 0.25);
  EXPECT_EQ(got, (std::vector<int>{0, 1, 2, 3})) << "the stop condition held after the callback of 3";
  EXPECT_EQ(at, (std::vector<double>{0.0, 0.5, 1.0, 1.5}));
  EXPECT_FALSE(handle.IsRunning());
}

TEST_F(CommonCoroutineTest, WaitCallsBackWhenTheNestedRoutineEnds) {
  int delayed = 0;
  int waited = 0;
  // The outer callback copies the inner counter instead of counting itself, so waited becomes 1
  // only if the nested callback ran first.
  runner->StartRoutine(
      CommonCoroutine::Wait(CommonCoroutine::Delay(0.5f, false, [&] { ++delayed; }), [&] { waited = delayed; }));
  w.Frames(1, 0.25);
  EXPECT_EQ(waited, 0);
  w.Frames(1, 0.25);
  EXPECT_EQ(waited, 1) << "called back in the frame the nested one ended, after it";
}

TEST_F(CommonCoroutineTest, WaitUntilTestsOnceAFrameAndTheCallbackMayBeMissing) {
  bool open = false;
  int tests = 0;
  int calls = 0;
  auto withCallback = runner->StartRoutine(CommonCoroutine::WaitUntil(
      [&] {
        ++tests;
        return open;
      },
      [&] { ++calls; }));
  auto without = runner->StartRoutine(CommonCoroutine::WaitUntil([&] { return open; }));
  w.Frames(3);
  // Three frames give three tests, so StartRoutine does not test the condition in addition to the
  // frames.
  EXPECT_EQ(tests, 3);
  EXPECT_EQ(calls, 0);
  open = true;
  w.Frames(1);
  EXPECT_EQ(calls, 1);
  EXPECT_FALSE(withCallback.IsRunning());
  EXPECT_FALSE(without.IsRunning());
}

// A predicate that owns what it tests is released once, whether the wait ends or is stopped. Under
// GCC 12 a condition built inside the co_await expression was destroyed twice (a double free).
TEST_F(CommonCoroutineTest, WaitUntilReleasesAPredicateThatOwnsItsStateOnce) {
  auto open = std::make_shared<bool>(false);
  auto ends = runner->StartRoutine(CommonCoroutine::WaitUntil([open] { return *open; }));
  auto stopped = runner->StartRoutine(CommonCoroutine::WaitUntil([open] { return *open; }));
  // One owner here and one in each waiting predicate. A leaked copy would leave the last count
  // above 1, and a second release would take it too low.
  EXPECT_EQ(open.use_count(), 3);
  w.Frames(2);
  // Stopping must release the predicate just as a normal end does, though its condition never
  // held.
  runner->StopRoutine(stopped);
  *open = true;
  w.Frames(2);
  EXPECT_FALSE(ends.IsRunning());
  EXPECT_EQ(stopped.state(), host::RoutineState::Cancelled);
  EXPECT_EQ(open.use_count(), 1);
}

TEST_F(CommonCoroutineTest, ACallbackThatThrowsEndsOnlyItsOwnRoutine) {
  host::test::LogCapture log;
  std::vector<int> thrower;
  std::vector<int> other;
  auto bad = runner->StartRoutine(CommonCoroutine::Interval(
      0.25f, false, [] { return false; },
      [&](int n) {
        // The number is recorded before the throw, so the list ends with 1. The other routine has
        // the same interval and goes on to 4 in the same four frames.
        thrower.push_back(n);
        if (n == 1) throw std::runtime_error("boom");
      }));
  auto good = runner->StartRoutine(CommonCoroutine::Interval(
      0.25f, false, [] { return false; }, [&](int n) { other.push_back(n); }));
  w.Frames(4, 0.25);
  EXPECT_EQ(thrower, (std::vector<int>{0, 1})) << "no call after the throw";
  EXPECT_FALSE(bad.IsRunning());
  EXPECT_EQ(other, (std::vector<int>{0, 1, 2, 3, 4}));
  EXPECT_TRUE(good.IsRunning());
  EXPECT_EQ(log.Count(host::LogLevel::Error, "routine.exception"), 1u);
}

TEST_F(CommonCoroutineTest, MissingRequiredCallbacksAreRefusedWhereTheRoutineIsBuilt) {
  host::test::LogCapture log;
  struct Case {
    const char* name;
    host::Routine routine;
  };
  // Building the array makes the calls, so the errors are logged here, before anything is started.
  // Interval appears twice because its stop condition and its callback are both required.
  Case cases[] = {
      {"LerpFactor", CommonCoroutine::LerpFactor(clock, 1.0f, nullptr)},
      {"LerpAnimation", CommonCoroutine::LerpAnimation(clock, 1.0f, host::AnimationCurve::Constant(1), nullptr)},
      {"Delay", CommonCoroutine::Delay(1.0f, false, nullptr)},
      {"Interval", CommonCoroutine::Interval(1.0f, false, nullptr, [](int) {})},
      {"Interval", CommonCoroutine::Interval(
                       1.0f, false, [] { return true; }, nullptr)},
      {"Wait", CommonCoroutine::Wait(CommonCoroutine::Delay(1.0f, false, [] {}), nullptr)},
      {"WaitUntil", CommonCoroutine::WaitUntil(nullptr, [] {})},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FALSE(c.routine.valid());
    EXPECT_FALSE(runner->StartRoutine(std::move(c.routine))) << "starting an empty routine does nothing";
  }
  // One error for each case: starting the refused routines in the loop has added none.
  EXPECT_EQ(log.Count(host::LogLevel::Error, "utils.coroutine_callback"), std::size(cases));
  // A routine waiting on a refused one goes on at once.
  int waited = 0;
  // The refused Delay has nothing to wait for, so the outer callback runs inside StartRoutine,
  // without a frame.
  runner->StartRoutine(CommonCoroutine::Wait(CommonCoroutine::Delay(1.0f, false, nullptr), [&] { ++waited; }));
  EXPECT_EQ(waited, 1);
}

}  // namespace
