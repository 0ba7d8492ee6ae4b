// SoundManager: which clip plays at which volume, the unlock sound's quiet period, random stamp
// choice, one-shots that overlap, and what happens when it is misconfigured.
#include "game/audio/sound_manager.h"

#include <array>
#include <map>

#include "audio_fixture.h"
#include "game/flow/level.h"
#include "host/audio/audio_source.h"
#include "host/scene/game_object.h"

namespace game_audio_test {
namespace {

constexpr float kStack = 0.1f, kUpgrade = 0.2f, kUnlock = 0.3f;
constexpr std::array<float, 4> kStamps = {0.01f, 0.02f, 0.04f, 0.08f};

class SoundManagerTest : public AudioFixture {
 protected:
  // A manager whose clips are constant levels (stamp clips kStamps, one per entry when `stamps`).
  SoundManager* Make(int stamps = 4) {
    host::GameObject* go = w.Make("Sounds");
    source = go->AddComponent<host::AudioSource>();
    source->playOnAwake = false;
    auto* sm = go->AddComponent<SoundManager>();
    for (int i = 0; i < stamps; ++i) sm->stampSounds.push_back(Level(kStamps[static_cast<std::size_t>(i)]));
    sm->stackSound = Level(kStack);
    sm->upgradeSound = Level(kUpgrade);
    sm->unlockZoneSound = Level(kUnlock);
    return sm;
  }
  host::AudioSource* source = nullptr;
};

TEST_F(SoundManagerTest, EachSoundPlaysItsClipAtItsVolume) {
  SoundManager* sm = Make(1);
  w.Seconds(2.0);  // past the quiet period measured from game start
  struct Case {
    const char* name;
    void (SoundManager::*play)();
    float expected;
  };
  const Case cases[] = {
      {"stamp", &SoundManager::PlayStampSound, kStamps[0]},
      {"stack at half volume", &SoundManager::PlayStackSound, 0.5f * kStack},
      {"upgrade", &SoundManager::PlayUpgradeSound, kUpgrade},
      {"unlock zone", &SoundManager::PlayUnlockZoneSound, kUnlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    (sm->*c.play)();
    EXPECT_EQ(audio.voiceCount(), 1u);
    EXPECT_FLOAT_EQ(MixOne(), c.expected);
    source->Stop();
  }
}

// Times are whole frames of 1/64 s, so "exactly at the delay" is exact in floats too.
TEST_F(SoundManagerTest, UnlockSoundIsQuietRightAfterALevelStart) {
  struct Case {
    const char* name;
    double startAt;  // game seconds of the level start; < 0: no level start at all
    double unlockAfter;
    bool plays;
  };
  const Case cases[] = {
      {"0.5 s after a start", 3.0, 0.5, false},
      {"1.5 s after a start", 3.0, 1.5, true},
      {"exactly the delay after a start", 3.0, 1.0, false},
      {"no start yet, 0.5 s into the game", -1, 0.5, false},
      {"no start yet, 1.5 s into the game", -1, 1.5, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    host::test::TestWorld fresh;  // game time starts at 0 for each case
    fresh.world.SetService<host::AudioSystem>(&audio);
    host::GameObject* go = fresh.Make("Sounds");
    go->AddComponent<host::AudioSource>()->playOnAwake = false;
    auto* sm = go->AddComponent<SoundManager>();
    sm->unlockZoneSound = Level(kUnlock);
    if (c.startAt >= 0) {
      fresh.Seconds(c.startAt);
      Level::OnStarted.Raise();
    }
    fresh.Seconds(c.unlockAfter);
    sm->PlayUnlockZoneSound();
    EXPECT_EQ(audio.voiceCount(), c.plays ? 1u : 0u);
    go->GetComponent<host::AudioSource>()->Stop();
  }
}

TEST_F(SoundManagerTest, EveryLevelStartRestartsTheQuietPeriod) {
  SoundManager* sm = Make();
  Level::OnStarted.Raise();
  w.Seconds(1.5);
  Level::OnStarted.Raise();  // the next level
  w.Seconds(0.5);
  sm->PlayUnlockZoneSound();
  EXPECT_EQ(audio.voiceCount(), 0u);
  sm->unlockZoneSoundDelay = 0.25f;  // a shorter design-time delay
  sm->PlayUnlockZoneSound();
  EXPECT_EQ(audio.voiceCount(), 1u);
}

TEST_F(SoundManagerTest, StampsInOneFrameOverlap) {
  SoundManager* sm = Make(1);
  for (int i = 0; i < 3; ++i) sm->PlayStampSound();
  sm->PlayStackSound();
  EXPECT_EQ(audio.voiceCount(), 4u);
  EXPECT_FLOAT_EQ(MixOne(), 3 * kStamps[0] + 0.5f * kStack);  // none cut another off
  w.Frames(2);
  EXPECT_EQ(audio.voiceCount(), 4u);
}

TEST_F(SoundManagerTest, StampClipIsUniformAndFollowsTheWorldSeed) {
  SoundManager* sm = Make();
  auto draw = [&](std::uint64_t seed) {
    w.world.random().Seed(seed);
    std::vector<float> picks;
    for (int i = 0; i < 400; ++i) {
      sm->PlayStampSound();
      picks.push_back(MixOne());
      source->Stop();
    }
    return picks;
  };
  const std::vector<float> first = draw(11);
  std::map<float, int> counts;
  for (float p : first) ++counts[p];
  ASSERT_EQ(counts.size(), kStamps.size());  // every clip, and nothing else (never two at once)
  for (float level : kStamps) {
    EXPECT_GT(counts[level], 60) << level;  // 100 expected of each
  }
  EXPECT_EQ(draw(11), first);
  EXPECT_NE(draw(12), first);
}

TEST_F(SoundManagerTest, MisconfigurationPlaysNothingAndSaysWhy) {
  host::test::LogCapture log;
  SoundManager* empty = Make(0);
  empty->PlayStampSound();
  empty->PlayStampSound();
  EXPECT_EQ(audio.voiceCount(), 0u);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "audio.no_stamp_sounds"), 1u);  // once, not per stamp

  auto* bare = w.Make<SoundManager>("NoSource");
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "audio.no_source"), 1u);
  bare->stampSounds.push_back(Level(0.5f));
  bare->upgradeSound = Level(0.5f);
  bare->PlayStampSound();
  bare->PlayUpgradeSound();
  empty->PlayStackSound();
  empty->stackSound = nullptr;
  empty->PlayStackSound();
  EXPECT_EQ(audio.voiceCount(), 1u);  // only the configured stack sound
}

TEST_F(SoundManagerTest, InstanceIsTheLastCreatedAndGoesWithIt) {
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  SoundManager* a = Make();
  SoundManager* b = Make();
  EXPECT_EQ(SoundManager::Instance(), b);
  w.world.Destroy(&b->gameObject());
  w.Frames(1);
  EXPECT_EQ(SoundManager::Instance(), nullptr);
  Level::OnStarted.Raise();  // the destroyed one unsubscribed; the other still hears it
  EXPECT_FLOAT_EQ(a->levelStartedTime, static_cast<float>(w.world.time().time()));
}

}  // namespace
}  // namespace game_audio_test
