// The particle simulation: emission by rate and burst, stop and end of life, over-life values,
// simulation space, limits, and repeatable random draws.
#include "host/render/particle_system.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/anim/anim_types.h"
#include "host/content/content_loader.h"

namespace {

using host::Color;
using host::ParticleSystem;
using host::Vector3;
using host::test::Near;
using host::test::TestWorld;

class Particles : public ::testing::Test {
 protected:
  void SetUp() override { host::RegisterAnimTypes(); }
  // A system that does not play on its own; `setUp` configures it before it wakes.
  template <class F>
  ParticleSystem* Make(F&& setUp, TestWorld& world) {
    auto* go = world.Make("Fx");
    go->SetActive(false);
    auto* ps = go->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    ps->emissionRate = 0.0f;
    ps->startLifetime = 1.0f;
    setUp(*ps);
    go->SetActive(true);
    return ps;
  }
  template <class F>
  ParticleSystem* Make(F&& setUp) {
    return Make(std::forward<F>(setUp), w);
  }

  TestWorld w;
};

TEST_F(Particles, RateAndBurstsEmitOnTime) {
  auto* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 32.0f;  // one every other frame at 1/64 s
    p.bursts = {{0.5f, 10}};
    p.duration = 2.0f;
  });
  ps->Play();
  w.Frames(31);
  EXPECT_EQ(ps->particleCount(), 15u);
  w.Frames(1);  // 0.5 s: the burst joins
  EXPECT_EQ(ps->particleCount(), 26u);
  ps->Emit(3);
  EXPECT_EQ(ps->particleCount(), 29u);
}

TEST_F(Particles, StopEndsEmissionAndLiveParticlesDieAtTheEndOfLife) {
  auto* ps = Make([](ParticleSystem& p) {
    p.emissionRate = 64.0f;
    p.startLifetime = 0.5f;
  });
  ps->Play();
  w.Frames(16);  // 0.25 s: 16 particles, the oldest 0.25 s old (ages 1/64 .. 16/64... at emission 0)
  ASSERT_EQ(ps->particleCount(), 16u);
  ps->Stop();
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_TRUE(ps->IsAlive());
  w.Frames(1);
  EXPECT_EQ(ps->particleCount(), 16u);  // no new ones, none old enough to die
  // The oldest was born in frame 1 and dies when its age reaches 0.5 s: frame 33.
  w.Frames(15);  // frame 32
  EXPECT_EQ(ps->particleCount(), 16u);
  w.Frames(1);  // frame 33
  EXPECT_EQ(ps->particleCount(), 15u);
  w.Frames(15);
  EXPECT_EQ(ps->particleCount(), 0u);
  EXPECT_TRUE(ps->isStopped());

  ps->Play();
  w.Frames(4);
  ps->Stop(true);  // stop and clear
  EXPECT_EQ(ps->particleCount(), 0u);
}

TEST_F(Particles, NonLoopingCycleStopsEmittingAfterItsDuration) {
  auto* ps = Make([](ParticleSystem& p) {
    p.looping = false;
    p.duration = 0.25f;
    p.bursts = {{0.0f, 5}};
    p.startLifetime = 2.0f;
  });
  ps->Play();
  w.Frames(1);
  EXPECT_EQ(ps->particleCount(), 5u);
  w.Frames(16);
  EXPECT_FALSE(ps->isPlaying());
  ps->Play();  // a new cycle: the burst again
  w.Frames(1);
  EXPECT_EQ(ps->particleCount(), 10u);
  ps->Play();  // already playing: no restart, no extra burst
  w.Frames(1);
  EXPECT_EQ(ps->particleCount(), 10u);
}

TEST_F(Particles, ColourAndSizeOverLife) {
  auto* ps = Make([](ParticleSystem& p) {
    p.startColor = Color(1, 0.5f, 0, 1);
    p.startSize = 2.0f;
    p.colorOverLifetime = {{1.0f, Color(1, 1, 1, 0)}, {0.0f, Color::White()}};  // unsorted on purpose
    p.sizeOverLifetime = host::AnimationCurve::Linear({{0, 1}, {1, 0}});
  });
  ps->Emit(1);
  EXPECT_EQ(ps->particles()[0].color, Color(1, 0.5f, 0, 1));
  w.Frames(32);  // half its life
  const host::Particle& p = ps->particles()[0];
  EXPECT_EQ(p.color, Color(1, 0.5f, 0, 0.5f));
  EXPECT_NEAR(p.size, 1.0f, 1e-5f);
}

TEST_F(Particles, WorldSpaceParticlesStayWhereEmittedLocalOnesMoveWithTheSystem) {
  for (bool world : {false, true}) {
    TestWorld tw;
    auto* ps = Make(
        [&](ParticleSystem& p) {
          p.simulatesInWorldSpace = world;
          p.startSpeed = 0.0f;
          p.shape = host::ParticleShape::Point;
        },
        tw);
    ps->transform().SetPosition({1, 2, 3});
    ps->Emit(1);
    ps->transform().SetPosition({11, 2, 3});
    tw.Frames(2);
    const Vector3 at = ps->WorldPosition(ps->particles()[0]);
    EXPECT_TRUE(Near(at, world ? Vector3{1, 2, 3} : Vector3{11, 2, 3})) << (world ? "world" : "local");
  }
}

TEST_F(Particles, EnabledListFollowsActivationPerWorld) {
  auto* a = Make([](ParticleSystem&) {});
  auto* b = Make([](ParticleSystem&) {});
  TestWorld other;
  Make([](ParticleSystem&) {}, other);
  EXPECT_EQ(ParticleSystem::Enabled(w.world), (std::vector<ParticleSystem*>{a, b}));
  a->gameObject().SetActive(false);
  EXPECT_EQ(ParticleSystem::Enabled(w.world), (std::vector<ParticleSystem*>{b}));
  w.world.DestroyImmediate(&b->gameObject());
  EXPECT_TRUE(ParticleSystem::Enabled(w.world).empty());
}

TEST_F(Particles, SpeedGravityAndTheParticleLimit) {
  auto* ps = Make([](ParticleSystem& p) {
    p.shape = host::ParticleShape::Cone;
    p.shapeAngle = 0.0f;  // straight along forward (+z)
    p.startSpeed = 4.0f;
    p.gravityModifier = 1.0f;
    p.simulatesInWorldSpace = true;
    p.maxParticles = 3;
  });
  ps->Emit(5);
  EXPECT_EQ(ps->particleCount(), 3u);
  w.Frames(32);
  const host::Particle& p = ps->particles()[0];
  EXPECT_NEAR(p.position.z, 2.0f, 1e-4f);
  EXPECT_LT(p.position.y, -1.0f);  // about half of 9.81 * 0.5²
  EXPECT_GT(p.position.y, -1.5f);
}

// The list's room is made when the system wakes (with the level), so the first burst in play
// does not grow it; the room is bounded for a huge limit, and a system that never woke still emits.
TEST_F(Particles, RoomForTheLimitIsMadeOnWakingUpToABound) {
  auto* small = Make([](ParticleSystem& p) { p.maxParticles = 48; });
  EXPECT_EQ(small->particleCount(), 0u);
  EXPECT_GE(small->particles().capacity(), 48u);
  const auto* before = small->particles().data();
  small->Emit(48);
  EXPECT_EQ(small->particleCount(), 48u);
  EXPECT_EQ(small->particles().data(), before);  // no growth

  auto* huge = Make([](ParticleSystem& p) { p.maxParticles = 50'000'000; });
  EXPECT_GE(huge->particles().capacity(), 1u);
  EXPECT_LE(huge->particles().capacity(), 4096u);

  auto* asleep = w.Make("Asleep");
  asleep->SetActive(false);
  auto* idle = asleep->AddComponent<ParticleSystem>();
  idle->maxParticles = 8;
  idle->Emit(3);
  EXPECT_EQ(idle->particleCount(), 3u);
}

std::vector<host::Particle> RunWithSeed(std::uint64_t seed, int fixedSeed = 0) {
  TestWorld tw;
  tw.world.random().Seed(seed);
  auto* go = tw.Make("Fx");
  go->SetActive(false);
  auto* ps = go->AddComponent<ParticleSystem>();
  ps->startSpeed = {1.0f, 5.0f};
  ps->startSize = {0.1f, 0.4f};
  ps->startLifetime = {1.0f, 2.0f};
  ps->startColor = {Color::Red(), Color::Blue()};
  ps->randomSeed = fixedSeed;
  go->SetActive(true);
  tw.Frames(40);
  return ps->particles();
}

bool Same(const std::vector<host::Particle>& a, const std::vector<host::Particle>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (!(a[i].position == b[i].position) || a[i].size != b[i].size || a[i].lifetime != b[i].lifetime ||
        !(a[i].color == b[i].color)) {
      return false;
    }
  }
  return true;
}

TEST_F(Particles, RandomDrawsRepeatWithTheWorldSeed) {
  const auto a = RunWithSeed(7);
  ASSERT_FALSE(a.empty());
  EXPECT_TRUE(Same(a, RunWithSeed(7)));
  EXPECT_FALSE(Same(a, RunWithSeed(8)));
  EXPECT_TRUE(Same(RunWithSeed(1, 99), RunWithSeed(2, 99)));  // a fixed seed ignores the world's
  for (const auto& p : a) {
    EXPECT_GE(p.startSize, 0.1f);
    EXPECT_LE(p.startSize, 0.4f);
    EXPECT_GE(p.lifetime, 1.0f);
    EXPECT_LE(p.lifetime, 2.0f);
  }
}

TEST_F(Particles, ContentFormsOfRangesBurstsAndKeys) {
  const auto root = std::filesystem::temp_directory_path() / "particles_content_test";
  std::filesystem::create_directories(root);
  auto load = [&](const std::string& fields) {
    std::ofstream(root / "fx.prefab.json")
        << R"({"prefab": {"name": "Fx", "components": [{"type": "ParticleSystem", )" + fields + "}]}}";
    TestWorld tw;
    host::FolderContentSource folder(root);
    host::ContentLoader loader(tw.world, folder);
    auto r = loader.LoadPrefab("fx.prefab.json");
    return r ? std::string() : r.error().message;
  };
  EXPECT_EQ(load(R"("startSpeed": [1, 2], "startSize": 0.5, "startColor": ["#FF0000", [0, 0, 1]],
                   "bursts": [{"time": 0.1, "count": 4}], "shape": "Sphere",
                   "colorOverLifetime": [{"time": 0, "color": "#FFFFFF"}], "sizeOverLifetime": [[0, 1], [1, 0]])"),
            "");
  EXPECT_NE(load(R"("startSpeed": [3, 1])").find("min above max"), std::string::npos);
  EXPECT_NE(load(R"("bursts": [{"time": 0.1}])").find("missing key 'count'"), std::string::npos);
  EXPECT_NE(load(R"("bursts": [{"count": -2}])").find("negative"), std::string::npos);
  std::filesystem::remove_all(root);
}

}  // namespace
