// The game's sound files, read by the host's own loader: they load, have the intended length and
// format, are audible and never clip; the sound manager's prefab plays them on the FX group.
#include <algorithm>
#include <cmath>
#include <string>

#include "audio_fixture.h"
#include "game/audio/game_audio_types.h"
#include "game/audio/sound_manager.h"
#include "host/audio/audio_module.h"
#include "host/audio/audio_source.h"
#include "host/content/content_loader.h"
#include "host/scene/game_object.h"

namespace game_audio_test {
namespace {

class GameSoundsTest : public AudioFixture {
 protected:
  GameSoundsTest() {
    host::RegisterAudioTypes();
    RegisterGameAudioTypes();
    w.world.SetService<host::ContentSource>(&folder);
    w.world.SetService<host::ContentLoader>(&loader);
  }
  ~GameSoundsTest() override {
    w.world.SetService<host::ContentLoader>(nullptr);
    w.world.SetService<host::ContentSource>(nullptr);
  }
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
};

TEST_F(GameSoundsTest, ClipsLoadAreShortAudibleAndDoNotClip) {
  struct Case {
    const char* clip;
    double minSeconds, maxSeconds;
  };
  const Case cases[] = {
      {"audio/stamp_1.clip.json", 0.15, 0.4},    {"audio/stamp_2.clip.json", 0.15, 0.4},
      {"audio/stamp_3.clip.json", 0.15, 0.4},    {"audio/stamp_4.clip.json", 0.15, 0.4},
      {"audio/stack.clip.json", 0.05, 0.2},      {"audio/upgrade.clip.json", 0.4, 1.0},
      {"audio/unlock_zone.clip.json", 0.5, 1.0}, {"audio/zone_done.clip.json", 0.5, 1.0},
  };
  std::vector<std::vector<float>> stamps;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clip);
    auto clip = loader.Load<host::AudioClip>(c.clip);
    ASSERT_TRUE(clip) << clip.error().message;
    const host::AudioClip& a = *clip.value();
    EXPECT_EQ(a.channels(), 1);
    EXPECT_EQ(a.frequency(), 48000);
    EXPECT_GE(a.length(), c.minSeconds);
    EXPECT_LE(a.length(), c.maxSeconds);
    float peak = 0;
    double energy = 0;
    for (float s : a.samples()) {
      peak = std::max(peak, std::abs(s));
      energy += static_cast<double>(s) * s;
    }
    const double rms = std::sqrt(energy / static_cast<double>(a.samples().size()));
    EXPECT_GT(peak, 0.5f);                // audible
    EXPECT_LT(peak, 0.95f);               // head room: nothing at full scale
    EXPECT_GT(rms, 0.02);                 // more than a click
    EXPECT_EQ(a.samples().back(), 0.0f);  // ends at rest: no pop when the voice stops
    if (std::string(c.clip).find("stamp_") != std::string::npos) stamps.push_back(a.samples());
  }
  for (std::size_t i = 0; i < stamps.size(); ++i) {
    for (std::size_t j = i + 1; j < stamps.size(); ++j) EXPECT_NE(stamps[i], stamps[j]) << i << " vs " << j;
  }
}

// The engine loop plays end to start for as long as the vehicle exists: its last sample must lead
// into its first without a jump (a click at every turn), and it is a steady sound, not a fade.
TEST_F(GameSoundsTest, TheEngineLoopJoinsWithoutAJump) {
  auto clip = loader.Load<host::AudioClip>("audio/engine_loop.clip.json");
  ASSERT_TRUE(clip) << clip.error().message;
  const std::vector<float>& s = clip.value()->samples();
  ASSERT_GT(s.size(), 1000u);
  float largestStep = 0.0f;
  for (std::size_t i = 1; i < s.size(); ++i) largestStep = std::max(largestStep, std::abs(s[i] - s[i - 1]));
  EXPECT_LE(std::abs(s.front() - s.back()), largestStep * 1.01f) << "the join is no larger than any step inside";
  EXPECT_GT(std::abs(s.back()), 0.0f) << "not faded out";
}

TEST_F(GameSoundsTest, PrefabPlaysEverySoundOnTheFxGroup) {
  auto prefab = loader.LoadPrefab("audio/sound_manager.prefab.json");
  ASSERT_TRUE(prefab) << prefab.error().message;
  host::GameObject* go = w.world.Instantiate(*prefab.value());
  auto* sm = go->GetComponent<SoundManager>();
  ASSERT_NE(sm, nullptr);
  EXPECT_EQ(sm->stampSounds.size(), 4u);
  EXPECT_EQ(sm->audioSource.Get(), go->GetComponent<host::AudioSource>());
  const host::AudioMixerGroup& group = sm->audioSource->outputAudioMixerGroup;
  ASSERT_NE(group.mixer, nullptr);
  EXPECT_EQ(group.group, "FX");
  EXPECT_EQ(audio.voiceCount(), 0u);  // nothing plays on its own
  w.Seconds(1.5);
  sm->PlayStampSound();
  sm->PlayStackSound();
  sm->PlayUpgradeSound();
  sm->PlayUnlockZoneSound();
  EXPECT_EQ(audio.voiceCount(), 4u);
  std::vector<float> out(2 * 4800);  // 0.1 s
  audio.Mix(out);
  EXPECT_GT(*std::max_element(out.begin(), out.end()), 0.1f);
  w.world.DestroyImmediate(go);
}

}  // namespace
}  // namespace game_audio_test
