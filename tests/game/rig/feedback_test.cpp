// The rig's feedback effects: the stamping smoke, the shake and the upgrade effect.
#include <gtest/gtest.h>

#include <cmath>

#include "common/test_world.h"
#include "game/rig/player_effects.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/vibrator.h"
#include "host/render/particle_system.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace {

using host::test::Near;
using host::test::SameRotation;
using host::test::TestWorld;

// Fixture with a particle template and an emitter that clones it. The template does not play on
// awake, so a playing clone was started by the emitter, and its 5 s particle life outlasts the
// simulated time of these tests. The emitter's stopDelay is left at its default; tests that need a
// longer run set it.
class SmokeTest : public ::testing::Test {
 protected:
  SmokeTest() {
    host::GameObject* tpl = w.Template("Smoke");
    prefab = tpl->AddComponent<host::ParticleSystem>();
    prefab->playOnAwake = false;
    prefab->startLifetime = 5.0f;
    emitter = w.Make<StampingSmokeEmitter>("Emitter");
    emitter->transform().SetPosition({0.0f, 0.5f, 0.0f});
    emitter->stampingSmokePrefab = prefab;
  }

  // Counts the emitter's effects that are playing now. The null check comes first because a Ref
  // reads as null once its object is destroyed.
  int PlayingCount() const {
    int n = 0;
    for (const auto& e : emitter->smokeEffects()) n += (e.Get() != nullptr && e->isPlaying()) ? 1 : 0;
    return n;
  }

  TestWorld w;
  host::ParticleSystem* prefab = nullptr;
  StampingSmokeEmitter* emitter = nullptr;
};

TEST_F(SmokeTest, EffectsSitAtTheEmittersHeightAsItsChildren) {
  // The turn makes the later checks tell more: clones must take on the emitter's rotation, while
  // the points given must still be read as world positions and not be turned with it.
  emitter->transform().SetRotation(host::Quaternion::Euler(0.0f, 90.0f, 0.0f));
  // The heights given, 2 here and 0 in the next call, are both replaced by the emitter's 0.5; x
  // and z are kept.
  emitter->GenerateSmokeEffect({1.0f, 2.0f, 3.0f});
  emitter->GenerateSmokeEffect({-1.0f, 0.0f, 3.0f});
  ASSERT_EQ(emitter->smokeEffects().size(), 2u);
  host::ParticleSystem* first = emitter->smokeEffects()[0].Get();
  ASSERT_NE(first, nullptr);
  EXPECT_NE(first, prefab);
  EXPECT_TRUE(Near(first->transform().position(), {1.0f, 0.5f, 3.0f}));
  EXPECT_TRUE(Near(emitter->smokeEffects()[1]->transform().position(), {-1.0f, 0.5f, 3.0f}));
  EXPECT_TRUE(SameRotation(first->transform().rotation(), emitter->transform().rotation()));
  EXPECT_EQ(first->transform().parent(), &emitter->transform());
  EXPECT_FALSE(first->isPlaying());  // the template does not play on its own
}

TEST_F(SmokeTest, ClearDestroysEveryEffectAndEmptyClearIsHarmless) {
  emitter->ClearAllSmokeEffects();  // nothing to clear
  EXPECT_TRUE(emitter->smokeEffects().empty());
  emitter->GenerateSmokeEffect({0.0f, 0.0f, 0.0f});
  emitter->GenerateSmokeEffect({1.0f, 0.0f, 0.0f});
  // A copy of the references, taken because clearing empties the emitter's own list. The copies
  // turn null when the effects are really gone, which is checked after a frame.
  std::vector<host::Ref<host::ParticleSystem>> made = emitter->smokeEffects();
  emitter->ClearAllSmokeEffects();
  EXPECT_TRUE(emitter->smokeEffects().empty());
  w.Frames(1);
  for (const auto& e : made) EXPECT_EQ(e.Get(), nullptr);
  EXPECT_EQ(emitter->transform().childCount(), 0u);
}

// The timeline in frames of 1/64 s: the run starts at 0, is extended at 4, and must end at 20,
// which is 16 frames after the second Emit. Without the restart it would have ended at 16, and the
// check at 19 would find nothing playing.
TEST_F(SmokeTest, EmitPlaysOnceAndStopsAfterTheDelay) {
  emitter->stopDelay = 0.25f;
  emitter->GenerateSmokeEffect({0.0f, 0.0f, 0.0f});
  emitter->GenerateSmokeEffect({1.0f, 0.0f, 0.0f});
  emitter->Emit();
  EXPECT_EQ(PlayingCount(), 2);
  w.Frames(4);  // 1/16 s in
  // The cycle time is the evidence for the next step: had the second Emit played the system again
  // from the start, it would drop back to 0.
  const float cycle = emitter->smokeEffects()[0]->cycleTime();
  EXPECT_GT(cycle, 0.0f);
  // A second Emit while running only restarts the countdown: no new cycle starts.
  emitter->Emit();
  EXPECT_FLOAT_EQ(emitter->timeBeforeStopping(), 0.25f);
  EXPECT_FLOAT_EQ(emitter->smokeEffects()[0]->cycleTime(), cycle);
  // Asking to stop changes nothing; only the countdown ends the smoke.
  emitter->SetEmitting(false);
  EXPECT_FLOAT_EQ(emitter->timeBeforeStopping(), 0.25f);
  w.Frames(15);  // 15/64 s < 0.25 s
  EXPECT_EQ(PlayingCount(), 2);
  w.Frames(1);  // 16/64 s = 0.25 s
  // The countdown ends the smoke on the very frame that uses up the delay; both 1/64 and 0.25 are
  // exact in binary, so no rounding shifts it.
  EXPECT_EQ(PlayingCount(), 0);
  // Stopped, not cleared: emitted particles finish their life.
  EXPECT_GT(emitter->smokeEffects()[0]->particleCount(), 0u);
  // SetEmitting(true) behaves as Emit.
  emitter->SetEmitting(true);
  EXPECT_EQ(PlayingCount(), 2);
}

TEST_F(SmokeTest, ZeroDelayStopsOnTheNextFrame) {
  // stopDelay is not set here, so this test relies on the emitter's default. Emit still plays at
  // once, and the first frame then finds no time left.
  emitter->GenerateSmokeEffect({0.0f, 0.0f, 0.0f});
  emitter->Emit();
  EXPECT_EQ(PlayingCount(), 1);
  w.Frames(1);
  EXPECT_EQ(PlayingCount(), 0);
  emitter->Emit();  // a new run plays again
  EXPECT_EQ(PlayingCount(), 1);
}

TEST_F(SmokeTest, RebuildWhileRunningLeavesNewEffectsIdleUntilTheNextRun) {
  emitter->stopDelay = 0.125f;
  emitter->GenerateSmokeEffect({0.0f, 0.0f, 0.0f});
  emitter->Emit();
  // The run belongs to the emitter, not to the effects, so it goes on when they are replaced. The
  // next Emit then merely extends it and starts none of the new ones.
  emitter->ClearAllSmokeEffects();
  emitter->GenerateSmokeEffect({0.0f, 0.0f, 0.0f});
  emitter->Emit();
  EXPECT_EQ(PlayingCount(), 0);
  // 8/64 s = 0.125 s, the whole delay counted from the second Emit. The run is over after it, so
  // the next Emit begins a new one and plays the new effect.
  w.Frames(8);
  emitter->Emit();
  EXPECT_EQ(PlayingCount(), 1);
}

TEST(VibratorTest, ShakesWithinStrengthThenReturnsToRest) {
  TestWorld w;
  auto* v = w.Make<Vibrator>("Body");
  v->stopDelay = 0.125f;
  v->strength = 5.0f;
  // A resting rotation that is not the identity shows two things: the Vibrator leaves it alone
  // until shaking starts, and does not bring it back afterwards.
  const host::Quaternion before = host::Quaternion::Euler(0.0f, 30.0f, 0.0f);
  v->transform().SetLocalRotation(before);
  w.Frames(2);
  EXPECT_TRUE(SameRotation(v->transform().localRotation(), before)) << "not shaking: rotation untouched";
  v->SetShaking(false);
  w.Frames(1);
  EXPECT_TRUE(SameRotation(v->transform().localRotation(), before));

  v->SetShaking(true);
  EXPECT_FLOAT_EQ(v->timeBeforeStoppping(), 0.125f);
  int moved = 0;
  // Seven frames use 7/64 s of the 8/64 s delay, so the shake is still running on each of them.
  // The angle is measured from the identity and limited to about 8.67°, so a shake added to the
  // earlier 30° would fail.
  for (int i = 0; i < 7; ++i) {
    w.Frames(1);
    const host::Quaternion q = v->transform().localRotation();
    // Each Euler angle within ±5°: the whole rotation is within 5·√3°.
    EXPECT_LE(host::Quaternion::Angle(q, host::Quaternion::Identity()), 5.0f * std::sqrt(3.0f) + 0.01f);
    // A random shake may come close to zero on some frame, so movement is counted over the run and
    // one visible frame is enough.
    moved += host::Quaternion::Angle(q, host::Quaternion::Identity()) > 0.01f ? 1 : 0;
    v->SetShaking(false);  // asking to stop changes nothing
  }
  EXPECT_GT(moved, 0);
  w.Frames(1);  // 8/64 s: the countdown runs out
  EXPECT_TRUE(SameRotation(v->transform().localRotation(), host::Quaternion::Identity()));
  EXPECT_LE(v->timeBeforeStoppping(), 0.0f);
}

TEST(VibratorTest, ZeroStrengthHoldsTheIdentityWhileShaking) {
  TestWorld w;
  auto* v = w.Make<Vibrator>("Body");
  v->stopDelay = 1.0f;
  // Strength is left at its default, and this 10° tilt must be gone after one frame: even a shake
  // of no size replaces the rotation. The delay of 1 s shows that the shake is still running at
  // that point.
  v->transform().SetLocalRotation(host::Quaternion::Euler(10.0f, 0.0f, 0.0f));
  v->SetShaking(true);
  w.Frames(1);
  EXPECT_TRUE(SameRotation(v->transform().localRotation(), host::Quaternion::Identity()));
  EXPECT_GT(v->timeBeforeStoppping(), 0.0f);
}

TEST(VibratorTest, SameSeedSameShake) {
  // Each run builds its own world and seeds it before the Vibrator is made, so both draw the same
  // numbers over the same three frames. The rotation is returned by value because the world ends
  // with the run.
  auto run = [] {
    TestWorld w;
    w.world.random().Seed(42);
    auto* v = w.Make<Vibrator>("Body");
    v->stopDelay = 1.0f;
    v->strength = 3.0f;
    v->SetShaking(true);
    w.Frames(3);
    return v->transform().localRotation();
  };
  EXPECT_TRUE(SameRotation(run(), run(), 1e-4f));
}

TEST(PlayerEffectsTest, ClonesAtThePointAndEndsTheCloneAfterItsLifetime) {
  TestWorld w;
  host::GameObject* tpl = w.Template("UpgradeFx");
  // A tilt of its own lets the test tell the template's rotation, which the clone must keep, from
  // that of the untilted owner.
  tpl->transform().SetRotation(host::Quaternion::Euler(-90.0f, 0.0f, 0.0f));
  auto* fx = w.Make<PlayerEffects>("Vehicle");
  fx->upgradeVFX = tpl;
  fx->effectLifetime = 0.5f;
  // With the owner moved away from the origin, a point read as relative to it would put the clone
  // at (6, 2, 3) and fail the position check.
  fx->transform().SetPosition({5.0f, 0.0f, 0.0f});
  fx->PlayUpgradeEffect({1.0f, 2.0f, 3.0f});
  // The clone is found under the template's name. The position check that follows would fail if
  // the search gave back the template.
  host::GameObject* clone = w.world.Find("UpgradeFx");
  ASSERT_NE(clone, nullptr);
  host::Ref<host::GameObject> ref = clone;
  EXPECT_TRUE(Near(clone->transform().position(), {1.0f, 2.0f, 3.0f}));
  EXPECT_TRUE(SameRotation(clone->transform().rotation(), tpl->transform().rotation()));
  // Having no parent, the clone stays where it was played when the vehicle drives on. It is thus
  // not removed along with the vehicle's children, and its owner has to end it.
  EXPECT_EQ(clone->transform().parent(), nullptr);
  EXPECT_EQ(fx->liveEffectCount(), 1u);
  // The checks stand on both sides of the 0.5 s lifetime: alive at 0.4 s, gone at 0.6 s.
  w.Seconds(0.4);
  EXPECT_NE(ref.Get(), nullptr);
  w.Seconds(0.2);
  EXPECT_EQ(ref.Get(), nullptr);
  EXPECT_EQ(fx->liveEffectCount(), 0u);
}

TEST(PlayerEffectsTest, DestroyingTheOwnerEndsItsLiveEffects) {
  TestWorld w;
  host::GameObject* tpl = w.Template("UpgradeFx");
  auto* fx = w.Make<PlayerEffects>("Vehicle");
  fx->upgradeVFX = tpl;
  // Far longer than the two frames that follow, so the clone can't have ended by its own lifetime.
  fx->effectLifetime = 10.0f;
  fx->PlayUpgradeEffect({0.0f, 0.0f, 0.0f});
  host::Ref<host::GameObject> ref = w.world.Find("UpgradeFx");
  ASSERT_NE(ref.Get(), nullptr);
  w.world.Destroy(&fx->gameObject());
  w.Frames(2);
  EXPECT_EQ(ref.Get(), nullptr);
}

}  // namespace
