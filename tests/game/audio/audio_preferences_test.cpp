// Referential clips and sources, the game's music muted while an ad shows, and the player's audio
// preferences surviving a restart and reaching what the mixer plays.
#include <fmt/format.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <memory>

#include "audio_fixture.h"
#include "framework/persistence/mixer_volume_control.h"
#include "framework/persistence/persistence_types.h"
#include "game/audio/background_music.h"
#include "game/audio/game_audio_types.h"
#include "game/audio/referential_audio_source.h"
#include "host/audio/audio_module.h"
#include "host/audio/audio_source.h"
#include "host/content/content_loader.h"
#include "host/scene/game_object.h"
#include "host/services/mobile_services.h"
#include "host/storage/preference_store.h"

namespace game_audio_test {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<ReferentialSoundClip> Sound(std::shared_ptr<host::AudioClip> clip) {
  auto s = std::make_shared<ReferentialSoundClip>();
  s->clip = std::move(clip);
  return s;
}

class ReferentialAudioSourceTest : public AudioFixture {
 protected:
  // A source on a new object with a ReferentialAudioSource over `sound`, added in that order.
  ReferentialAudioSource* Make(std::shared_ptr<ReferentialSoundClip> sound, bool playOnAwake) {
    host::GameObject* go = w.Template("Music");
    auto* source = go->AddComponent<host::AudioSource>();
    source->playOnAwake = playOnAwake;
    source->loop = true;
    go->AddComponent<ReferentialAudioSource>()->clip = std::move(sound);
    return w.world.Instantiate(*go)->GetComponent<ReferentialAudioSource>();
  }
};

TEST_F(ReferentialAudioSourceTest, CreationHandsTheClipOverAndStartsItOnce) {
  auto sound = Sound(Level(0.2f));
  ReferentialAudioSource* r = Make(sound, true);
  ASSERT_NE(r->Source(), nullptr);
  EXPECT_EQ(r->Source()->clip, sound->Clip());
  EXPECT_TRUE(r->Source()->isPlaying());
  EXPECT_EQ(audio.voiceCount(), 1u);
  EXPECT_FLOAT_EQ(MixOne(), 0.2f);

  ReferentialAudioSource* quiet = Make(Sound(Level(0.3f)), false);
  EXPECT_FALSE(quiet->Source()->isPlaying());
  EXPECT_EQ(audio.voiceCount(), 1u);
}

TEST_F(ReferentialAudioSourceTest, NewClipRestartsAPlayingSourceAndLeavesAStoppedOneStopped) {
  // The first clip rises sample by sample, so its position shows; the second is a constant level.
  std::vector<float> ramp(4800);
  for (std::size_t i = 0; i < ramp.size(); ++i) ramp[i] = static_cast<float>(i) / 10000.0f;
  ReferentialAudioSource* r = Make(Sound(host::AudioClip::FromSamples(ramp, 1, 48000)), true);
  for (int i = 0; i < 100; ++i) MixOne();
  EXPECT_NEAR(MixOne(), 0.01f, 1e-6f);

  auto second = Sound(host::AudioClip::FromSamples(ramp, 1, 48000));
  r->Clip(second);
  EXPECT_EQ(r->Clip(), second);
  EXPECT_EQ(r->Source()->clip, second->Clip());
  EXPECT_TRUE(r->Source()->isPlaying());
  EXPECT_FLOAT_EQ(MixOne(), 0.0f) << "the new clip plays from its beginning";
  EXPECT_NEAR(MixOne(), 0.0001f, 1e-7f);

  r->Source()->Stop();
  r->Clip(Sound(Level(0.4f)));
  EXPECT_FALSE(r->Source()->isPlaying());
  EXPECT_FLOAT_EQ(MixOne(), 0.0f);
}

TEST_F(ReferentialAudioSourceTest, MusicIsSilentWhileAnAdShowsAndGoesOnAfter) {
  host::AdsSettings settings;
  host::MobileServices services(settings);
  services.Install(w.world);
  services.Initialize();
  services.advertising().Initialize();
  services.advertising().SetReadiness(host::AdFormat::Interstitial, host::AdReadiness::Always);
  host::GameObject* go = w.Template("Music");
  auto* templ = go->AddComponent<host::AudioSource>();
  templ->loop = true;
  go->AddComponent<ReferentialAudioSource>()->clip = Sound(Level(0.25f, 0.5));
  go->AddComponent<BackgroundMusic>();
  auto* music = w.world.Instantiate(*go)->GetComponent<BackgroundMusic>();
  w.Seconds(5.0);  // the stand-in network initialises and loads
  ASSERT_TRUE(services.advertising().IsInterstitialReady());
  EXPECT_FLOAT_EQ(MixOne(), 0.25f);

  ASSERT_TRUE(services.advertising().ShowInterstitial());
  w.Frames(1);
  EXPECT_TRUE(music->mutedForAd());
  EXPECT_FLOAT_EQ(MixOne(), 0.0f);
  EXPECT_TRUE(music->Source()->isPlaying()) << "muted, not stopped: it goes on where it was";

  services.advertising().CompleteNow();
  w.Frames(2);
  EXPECT_FALSE(music->mutedForAd());
  EXPECT_FLOAT_EQ(MixOne(), 0.25f);
  w.world.DestroyImmediate(&music->gameObject());
  services.Uninstall();
}

// Two runs of the game over one preference file: what the player set in the first is what the
// second plays, through the shipped preferences asset and mixer.
class AudioPreferencesRestart : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    dir_ = fs::temp_directory_path() / fmt::format("audio-prefs-{}-{}", ::getpid(), counter++);
    fs::create_directories(dir_);
    host::SetPreferencesFileForTests(dir_ / "prefs.json");
    host::RegisterAudioTypes();
    RegisterGameAudioTypes();
    Orvane::RegisterPersistenceTypes();
  }
  void TearDown() override {
    host::SetPreferencesFileForTests({});
    fs::remove_all(dir_);
  }

  // One run: the shipped preferences asset, a music and an effects source of level 0.5 each on
  // their groups; returns the left channel of the first mixed frame (after `change`).
  template <class Change>
  float Run(Change change) {
    host::AudioSystem audio;
    host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
    host::test::TestWorld w;
    w.world.SetService<host::AudioSystem>(&audio);
    w.world.SetService<host::ContentSource>(&folder);
    host::ContentLoader loader{w.world, folder};
    auto control = loader.Load<Orvane::MixerVolumeControl>("audio/volume_control.json");
    EXPECT_TRUE(control) << control.error().message;
    if (!control) return -1;
    change(*control.value());
    for (const char* group : {"BGM", "FX"}) {
      auto* source = w.Make<host::AudioSource>(group);
      source->outputAudioMixerGroup = {control.value()->mixer, group};
      source->clip = host::AudioClip::FromSamples(std::vector<float>(4800, 0.5f), 1, 48000);
      source->Play();
    }
    float frame[2] = {0, 0};
    audio.Mix(frame);
    return frame[0];
  }
  fs::path dir_;
};

TEST_F(AudioPreferencesRestart, SettingsSurviveARestartAndReachTheMix) {
  EXPECT_FLOAT_EQ(Run([](Orvane::MixerVolumeControl&) {}), 1.0f) << "fresh install: both at full volume";
  const float first = Run([](Orvane::MixerVolumeControl& c) {
    c.IsBGMEnabled(false);
    c.FXVol(0.5f);
  });
  EXPECT_NEAR(first, 0.25f, 1e-4f);
  host::SetPreferencesFileForTests(dir_ / "prefs.json");  // the store is read again from disk
  EXPECT_NEAR(Run([](Orvane::MixerVolumeControl&) {}), 0.25f, 1e-4f) << "music off, effects at half";
  EXPECT_NEAR(Run([](Orvane::MixerVolumeControl& c) { c.IsBGMEnabled(true); }), 0.75f, 1e-4f);
}

}  // namespace
}  // namespace game_audio_test
