// Tweens: easing, completion order, exact end values, killing, and targets that die.
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/recording_component.h"
#include "common/test_world.h"
#include "host/core/small_function.h"
#include "host/scene/world.h"

namespace host {
namespace {

using Lines = std::vector<std::string>;

class TweenTest : public ::testing::Test {
 protected:
  // Half-second frames below stay whole.
  void SetUp() override { w.world.time().SetMaximumDeltaTime(1.0f); }
  TweenManager& tweens() { return w.world.tweens(); }
  test::TestWorld w;
  Lines done;
};

TEST_F(TweenTest, CompletionsRunInCreationOrderWithExactEndValues) {
  Transform& a = w.Make("A")->transform();
  Transform& b = w.Make("B")->transform();
  a.SetLocalPosition({0.3f, -1, 2});
  const Vector3 moveTo{1.1f, 2.3f, -0.7f};
  const Vector3 scaleTo{3.7f, 0.1f, 1.3f};
  float value = 0;
  // Longest first: completing in one frame, they still report in the order they were made.
  tweens().LocalMove(a, moveTo, 0.5f).OnComplete([&] { done.push_back("move"); });
  tweens().Value(0, 7.3f, 0.3f, [&](float v) { value = v; }).OnComplete([&] { done.push_back("value"); });
  tweens().Scale(b, scaleTo, 0.4f).OnComplete([&] { done.push_back("scale"); });
  tweens().Rotate(b, Vector3{0, 90, 0}, 0.45f).OnComplete([&] { done.push_back("rotate"); });
  w.Frames(1, 0.25);
  EXPECT_TRUE(done.empty());
  w.Frames(1, 0.25);
  EXPECT_EQ(done, (Lines{"move", "value", "scale", "rotate"}));

  EXPECT_EQ(a.localPosition().x, moveTo.x);
  EXPECT_EQ(a.localPosition().y, moveTo.y);
  EXPECT_EQ(a.localPosition().z, moveTo.z);
  EXPECT_EQ(value, 7.3f);
  EXPECT_EQ(b.localScale().x, scaleTo.x);
  EXPECT_EQ(b.localScale().y, scaleTo.y);
  EXPECT_EQ(b.localScale().z, scaleTo.z);
  EXPECT_TRUE(test::SameRotation(b.rotation(), Quaternion::Euler(0, 90, 0)));
  EXPECT_EQ(tweens().ActiveCount(), 0U);
  w.Frames(2);
  EXPECT_EQ(done.size(), 4U);  // once each
}

TEST_F(TweenTest, EasingDefaultsToOutQuad) {
  struct Case {
    const char* what;
    bool setEase;
    Ease ease;
    float atHalf;
  } cases[] = {
      {"default", false, Ease::Linear, 75},       {"out-quad", true, Ease::OutQuad, 75},
      {"linear", true, Ease::Linear, 50},         {"in-quad", true, Ease::InQuad, 25},
      {"in-out-quad", true, Ease::InOutQuad, 50},
  };
  for (const Case& c : cases) {
    float value = -1;
    TweenHandle h = tweens().Value(0, 100, 1.0f, [&](float v) { value = v; });
    if (c.setEase) h.SetEase(c.ease);
    w.Frames(1, 0.5);
    EXPECT_FLOAT_EQ(value, c.atHalf) << c.what;
    w.Frames(1, 0.5);
    EXPECT_EQ(value, 100.0f) << c.what;
  }
  // Out-quad is slow at the end: the last quarter moves the value by 1/16.
  float value = 0;
  tweens().Value(0, 16, 1.0f, [&](float v) { value = v; });
  w.Frames(3, 0.25);
  EXPECT_FLOAT_EQ(value, 15.0f);
}

TEST_F(TweenTest, TweensFollowScaledTimeUnlessUnscaled) {
  float scaled = 0;
  float unscaled = 0;
  tweens().Value(0, 1, 1.0f, [&](float v) { scaled = v; }).SetEase(Ease::Linear);
  tweens().Value(0, 1, 1.0f, [&](float v) { unscaled = v; }).SetEase(Ease::Linear).SetUnscaled(true);
  w.world.time().SetTimeScale(0);
  w.Frames(1, 0.25);
  EXPECT_EQ(scaled, 0.0f);
  EXPECT_FLOAT_EQ(unscaled, 0.25f);

  w.world.time().SetTimeScale(0.5f);
  w.Frames(1, 0.5);
  EXPECT_FLOAT_EQ(scaled, 0.25f);
  EXPECT_FLOAT_EQ(unscaled, 0.75f);
}

TEST_F(TweenTest, DelayPauseAndSnapping) {
  float v = -1;
  TweenHandle h = tweens().Value(10, 20, 1.0f, [&](float x) { v = x; }).SetEase(Ease::Linear).SetDelay(0.5f);
  w.Frames(1, 0.25);
  EXPECT_EQ(v, -1.0f);  // still waiting
  w.Frames(1, 0.5);     // 0.25 of delay left, 0.25 of movement
  EXPECT_FLOAT_EQ(v, 12.5f);
  h.Pause();
  w.Frames(4, 0.25);
  EXPECT_FLOAT_EQ(v, 12.5f);
  EXPECT_TRUE(h.IsActive());
  h.Play();
  w.Frames(1, 0.25);
  EXPECT_FLOAT_EQ(v, 15.0f);

  float snapped = 0;
  tweens().Value(0, 10, 1.0f, [&](float x) { snapped = x; }).SetEase(Ease::Linear).SetSnapping(true);
  w.Frames(1, 0.375);
  EXPECT_EQ(snapped, 4.0f);  // 3.75 rounded
}

TEST_F(TweenTest, KillStopsWithOrWithoutCompleting) {
  Transform& t = w.Make("T")->transform();
  float v = 0;
  TweenHandle keep = tweens().Value(0, 8, 1.0f, [&](float x) { v = x; }).OnComplete([&] { done.push_back("keep"); });
  TweenHandle move = tweens().Move(t, {4, 0, 0}, 1.0f).OnComplete([&] { done.push_back("move"); });
  w.Frames(1, 0.5);
  const float atKill = v;

  keep.Kill();
  EXPECT_EQ(keep.state(), TweenState::Cancelled);
  move.Kill(true);  // jumps to the end and reports
  EXPECT_EQ(move.state(), TweenState::Finished);
  EXPECT_EQ(t.position().x, 4.0f);
  EXPECT_EQ(done, (Lines{"move"}));
  move.Kill(true);  // over already: nothing
  keep.Kill(true);
  w.Frames(4, 0.5);
  EXPECT_EQ(v, atKill);
  EXPECT_EQ(done, (Lines{"move"}));

  // Every tween of one target.
  tweens().LocalMove(t, {0, 1, 0}, 1.0f).OnComplete([&] { done.push_back("a"); });
  tweens().Scale(t, {2, 2, 2}, 1.0f).OnComplete([&] { done.push_back("b"); });
  tweens().KillAll(&t, true);
  EXPECT_EQ(done, (Lines{"move", "a", "b"}));
  EXPECT_EQ(t.localScale().x, 2.0f);
  EXPECT_EQ(tweens().ActiveCount(), 0U);
}

class Gauge : public Component {
 public:
  float level = 0;
};

TEST_F(TweenTest, ATweenWhoseTargetDiesEndsSilently) {
  GameObject* mover = w.Make("Mover");
  auto* gauge = w.Make<Gauge>("Gauge");
  auto* quick = w.Make<Gauge>("Quick");
  TweenHandle move = tweens().Move(mover->transform(), {5, 5, 5}, 1.0f).OnComplete([&] { done.push_back("move"); });
  // The setter touches the component: after its death it must never be called.
  TweenHandle fill = tweens()
                         .Value(
                             0, 1, 1.0f, [gauge](float x) { gauge->level = x; }, gauge)
                         .OnComplete([&] { done.push_back("fill"); });
  TweenHandle gone = tweens()
                         .Value(
                             0, 1, 1.0f, [quick](float x) { quick->level = x; }, quick)
                         .OnComplete([&] { done.push_back("gone"); });
  w.Frames(1, 0.25);
  w.world.Destroy(mover);  // deferred: to the end of the next frame
  w.world.Destroy(gauge);
  w.world.DestroyImmediate(&quick->gameObject());
  w.Frames(1, 0.25);
  w.Frames(4, 0.25);
  EXPECT_TRUE(done.empty());
  for (const TweenHandle* h : {&move, &fill, &gone}) EXPECT_EQ(h->state(), TweenState::Cancelled);
  EXPECT_EQ(tweens().ActiveCount(), 0U);

  // Completing by hand after the target died reports nothing either.
  GameObject* late = w.Make("Late");
  TweenHandle orphan = tweens().Scale(late->transform(), {2, 2, 2}, 1.0f).OnComplete([&] { done.push_back("orphan"); });
  w.world.DestroyImmediate(late);
  orphan.Kill(true);
  EXPECT_TRUE(done.empty());
}

TEST_F(TweenTest, ValueTweenHandsEveryFrameItsValue) {
  std::vector<float> seen;
  tweens().Value(2, -2, 1.0f, [&](float x) { seen.push_back(x); }).SetEase(Ease::Linear);
  w.Frames(5, 0.25);
  EXPECT_EQ(seen, (std::vector<float>{1, 0, -1, -2}));
}

TEST_F(TweenTest, EndedTweensAreRecycledOnlyWhenNoHandleWatchesThem) {
  Transform& a = w.Make("A")->transform();
  auto captured = std::make_shared<int>(1);
  TweenHandle held = tweens().LocalMove(a, {1, 0, 0}, 0.5f);
  tweens().Value(0, 1, 0.5f, [captured](float) {}).OnComplete([captured] {});
  EXPECT_EQ(captured.use_count(), 3);
  w.Frames(1, 0.5);
  // Both ended: the one without a handle went back to the pool with what it captured released at
  // once; the held one stays as it ended for its handle.
  EXPECT_EQ(captured.use_count(), 1);
  EXPECT_EQ(tweens().PooledCount(), 1U);
  EXPECT_EQ(held.state(), TweenState::Finished);
  // A new tween takes the pooled state and runs from scratch; the held handle is not disturbed.
  float value = -1;
  tweens().Value(2, 4, 1.0f, [&](float v) { value = v; }).SetEase(Ease::Linear);
  EXPECT_EQ(tweens().PooledCount(), 0U);
  w.Frames(1, 0.5);
  EXPECT_FLOAT_EQ(value, 3.0f);
  EXPECT_EQ(held.state(), TweenState::Finished);
  EXPECT_EQ(tweens().ActiveCount(), 1U);
}

TEST_F(TweenTest, ATweenRecycledAfterItsTargetDiesStartsCleanForTheNext) {
  GameObject* doomed = w.Make("Doomed");
  Transform& next = w.Make("Next")->transform();
  tweens().Reserve(2);
  EXPECT_EQ(tweens().PooledCount(), 2U);
  bool oldCallback = false;
  tweens().LocalMove(doomed->transform(), {5, 0, 0}, 1.0f).SetDelay(0.25f).SetUnscaled(true).OnComplete([&] {
    oldCallback = true;
  });
  w.world.Destroy(doomed);
  w.Frames(2, 0.5);  // destroyed at the end of the first frame; cancelled silently in the second, its state pooled
  EXPECT_EQ(tweens().ActiveCount(), 0U);
  // The recycled state keeps nothing of the old tween: no delay, scaled time, no old callback.
  w.world.time().SetTimeScale(0.5f);
  tweens().LocalMove(next, {1, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { done.push_back("next"); });
  w.Frames(1, 0.5);
  EXPECT_NEAR(next.localPosition().x, 0.5f, 1e-5f);
  w.Frames(1, 0.5);
  EXPECT_EQ(next.localPosition().x, 1.0f);
  EXPECT_EQ(done, (Lines{"next"}));
  EXPECT_FALSE(oldCallback);
}

TEST(SmallFunction, StoresSmallCallablesInPlaceAndLargeOnesOnTheHeap) {
  auto life = std::make_shared<int>(0);
  std::array<char, 200> big{};
  big[0] = 7;
  SmallFunction<int(int)> small = [life](int x) { return x + 1; };
  SmallFunction<int(int)> large = [life, big](int x) { return x + big[0]; };
  const std::function<int(int)> wrapped = [](int x) { return x * 2; };
  SmallFunction<int(int)> fromStd = wrapped;
  SmallFunction<int(int)> empty = std::function<int(int)>();
  EXPECT_TRUE(small.IsInline());
  EXPECT_FALSE(large.IsInline());
  EXPECT_FALSE(static_cast<bool>(empty));
  EXPECT_EQ(small(1), 2);
  EXPECT_EQ(large(1), 8);
  EXPECT_EQ(fromStd(4), 8);
  EXPECT_EQ(life.use_count(), 3);
  // Moves carry the callable (in place or on the heap) and leave the source empty.
  SmallFunction<int(int)> moved = std::move(large);
  EXPECT_FALSE(static_cast<bool>(large));  // NOLINT(bugprone-use-after-move)
  EXPECT_EQ(moved(2), 9);
  small = std::move(moved);
  EXPECT_EQ(small(3), 10);
  EXPECT_EQ(life.use_count(), 2);  // the first small one was destroyed by the assignment
  small.Reset();
  EXPECT_EQ(life.use_count(), 1);
}

}  // namespace
}  // namespace host
