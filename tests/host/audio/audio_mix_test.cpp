// Mixing: sources and one-shots add up without cutting each other, and mixer groups scale them.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "common/test_world.h"
#include "host/app/platform.h"
#include "host/audio/audio_module.h"
#include "host/audio/audio_source.h"
#include "host/audio/audio_system.h"

namespace host {
namespace {

// Content names the classes as the game registers them; that must happen before any other use.
const bool kRegistered = (RegisterAudioTypes(), true);

// A clip whose every sample is `value` (mono, at the output rate).
std::shared_ptr<AudioClip> Constant(float value, int frames, int rate = AudioSystem::kDefaultSampleRate) {
  return AudioClip::FromSamples(std::vector<float>(static_cast<std::size_t>(frames), value), 1, rate);
}

// A stereo clip with distinct values in every sample.
std::shared_ptr<AudioClip> Ramp(int frames) {
  std::vector<float> s;
  for (int i = 0; i < frames; ++i) {
    s.push_back(0.001f * static_cast<float>(i % 500));
    s.push_back(-0.0005f * static_cast<float>(i % 700));
  }
  return AudioClip::FromSamples(std::move(s), 2, AudioSystem::kDefaultSampleRate);
}

std::vector<float> Mix(AudioSystem& sys, int frames) {
  std::vector<float> out(static_cast<std::size_t>(frames) * AudioSystem::kChannels);
  sys.Mix(out);
  return out;
}

class AudioWorld : public ::testing::Test {
 protected:
  AudioWorld() { w.world.SetService<AudioSystem>(&sys); }
  AudioSource* Source(const char* name, bool playOnAwake = false) {
    auto* go = w.Make(name);
    go->SetActive(false);
    auto* s = go->AddComponent<AudioSource>();
    s->playOnAwake = playOnAwake;
    return s;
  }
  AudioSystem sys;
  test::TestWorld w;
};

TEST_F(AudioWorld, OneShotsOverlapWithoutCuttingEachOtherOrTheMainClip) {
  AudioSource* src = Source("Fx");
  src->gameObject().SetActive(true);
  src->clip = Constant(0.25f, 300);
  src->Play();
  src->PlayOneShot(Constant(0.125f, 100), 1.0f);
  auto a = Mix(sys, 50);
  src->PlayOneShot(Constant(0.125f, 100), 2.0f);  // starts while the first still plays
  auto b = Mix(sys, 100);
  EXPECT_FLOAT_EQ(a[0], 0.375f);
  EXPECT_FLOAT_EQ(a[1], 0.375f);                  // mono plays on both channels
  EXPECT_FLOAT_EQ(b[0], 0.25f + 0.125f + 0.25f);  // all three
  EXPECT_FLOAT_EQ(b[2 * 60], 0.25f + 0.25f);      // the first one-shot has ended
  EXPECT_EQ(sys.voiceCount(), 1u);                // both one-shots ran to their ends
  // Play again restarts the main clip only; isPlaying follows the main clip, not one-shots.
  src->PlayOneShot(Constant(0.125f, 100), 1.0f);
  src->Play();
  EXPECT_EQ(sys.voiceCount(), 2u);
  EXPECT_TRUE(src->isPlaying());
  Mix(sys, 300);
  EXPECT_FALSE(src->isPlaying());
  EXPECT_EQ(sys.voiceCount(), 0u);
  // Stop silences one-shots too.
  src->PlayOneShot(Constant(0.5f, 100), 1.0f);
  src->Stop();
  EXPECT_EQ(Mix(sys, 10), std::vector<float>(20, 0.0f));
}

TEST_F(AudioWorld, GroupAtMinus80IsSilentAt0UnchangedAndParentsMultiply) {
  auto mixer = std::make_shared<AudioMixer>();
  ASSERT_TRUE(mixer->AddGroup({"Master", "", 0.0f, "Master_Volume"}));
  ASSERT_TRUE(mixer->AddGroup({"FX", "Master", 0.0f, "FX_Volume"}));
  ASSERT_TRUE(mixer->AddGroup({"BGM", "Master", 0.0f, "BGM_Volume"}));
  AudioSource* fx = Source("Fx");
  fx->outputAudioMixerGroup = {mixer, "FX"};
  AudioSource* bgm = Source("Bgm");
  bgm->outputAudioMixerGroup = {mixer, "BGM"};
  fx->gameObject().SetActive(true);
  bgm->gameObject().SetActive(true);
  auto ramp = Ramp(400);
  fx->clip = ramp;
  fx->loop = true;

  fx->Play();
  auto unchanged = Mix(sys, 400);
  EXPECT_EQ(unchanged, ramp->samples());  // bit for bit

  ASSERT_TRUE(mixer->SetFloat("FX_Volume", -80.0f));
  EXPECT_EQ(Mix(sys, 400), std::vector<float>(800, 0.0f));
  bgm->clip = Constant(0.5f, 1000);
  bgm->Play();
  auto onlyBgm = Mix(sys, 10);
  EXPECT_FLOAT_EQ(onlyBgm[0], 0.5f);

  ASSERT_TRUE(mixer->SetFloat("FX_Volume", -6.0206f));  // half
  ASSERT_TRUE(mixer->SetFloat("Master_Volume", -6.0206f));
  auto quarter = Mix(sys, 10);
  // BGM: 0.5 through Master at half; FX: the ramp (now at frame 10) through FX and Master at half.
  EXPECT_NEAR(quarter[0], 0.5f * 0.5f + 0.25f * ramp->samples()[20], 1e-5f);
  ASSERT_TRUE(mixer->SetFloat("Master_Volume", -200.0f));  // clamped to the floor: all silent
  float db = 0;
  EXPECT_TRUE(mixer->GetFloat("Master_Volume", db));
  EXPECT_EQ(db, AudioMixer::kMinDecibels);
  EXPECT_EQ(Mix(sys, 10), std::vector<float>(20, 0.0f));

  test::LogCapture log;
  EXPECT_FALSE(mixer->SetFloat("Nope", 0.0f));
  EXPECT_FALSE(mixer->SetFloat("FX_Volume", std::nanf("")));
  EXPECT_FALSE(mixer->GetFloat("Nope", db));
  EXPECT_EQ(log.Count(LogLevel::Warning, "audio.mixer_parameter"), 2u);
  EXPECT_FALSE(mixer->AddGroup({"FX", "", 0.0f, ""}));          // taken name
  EXPECT_FALSE(mixer->AddGroup({"Voice", "Choir", 0.0f, ""}));  // unknown parent
}

TEST_F(AudioWorld, VolumeMuteAndSumsClampAndResamplingKeepsTheLength) {
  AudioSource* src = Source("A");
  src->gameObject().SetActive(true);
  src->volume = 0.5f;
  src->PlayOneShot(Constant(0.8f, 100), 1.5f);
  EXPECT_FLOAT_EQ(Mix(sys, 1)[0], 0.6f);
  src->PlayOneShot(Constant(0.9f, 100), 2.0f);
  EXPECT_FLOAT_EQ(Mix(sys, 1)[0], 1.0f);  // 0.6 + 0.9 clamps
  src->mute = true;
  EXPECT_FLOAT_EQ(Mix(sys, 1)[0], 0.0f);
  src->Stop();
  src->mute = false;
  src->volume = 1.0f;
  // A 24 kHz clip lasts as long at 48 kHz: 100 frames become 200.
  src->clip = Constant(0.5f, 100, 24000);
  src->Play();
  Mix(sys, 199);
  EXPECT_TRUE(src->isPlaying());
  Mix(sys, 2);
  EXPECT_FALSE(src->isPlaying());
  // A loop shorter than one output step (3 frames at 192 kHz: 4 clip frames per output frame).
  src->clip = Constant(0.25f, 3, 192000);
  src->loop = true;
  src->Play();
  auto looped = Mix(sys, 1000);
  EXPECT_EQ(looped, std::vector<float>(2000, 0.25f));
  EXPECT_TRUE(src->isPlaying());
}

TEST_F(AudioWorld, SourcesFollowTheirLifecycle) {
  AudioSource* auto1 = Source("Auto", true);
  auto1->clip = Constant(0.1f, 48000);
  auto1->loop = true;
  AudioSource* quiet = Source("Quiet", false);
  quiet->clip = auto1->clip;
  auto1->gameObject().SetActive(true);
  quiet->gameObject().SetActive(true);
  EXPECT_TRUE(auto1->isPlaying());  // play on awake
  EXPECT_FALSE(quiet->isPlaying());
  // A looping clip keeps playing past its end, as the null device advances real time.
  NullAudioDevice device;
  for (int i = 0; i < 90; ++i) device.Pump(sys, 1.0 / 60.0);
  EXPECT_NEAR(static_cast<double>(sys.framesMixed()), 72000.0, 1.0);
  EXPECT_TRUE(auto1->isPlaying());
  auto1->SetEnabled(false);
  EXPECT_FALSE(auto1->isPlaying());
  auto1->SetEnabled(true);  // becomes active and enabled: starts again
  EXPECT_TRUE(auto1->isPlaying());
  quiet->PlayOneShot(quiet->clip, 1.0f);
  w.world.Destroy(&quiet->gameObject());
  w.world.Destroy(&auto1->gameObject());
  w.Frames(1);
  EXPECT_EQ(sys.voiceCount(), 0u);
}

TEST(AudioSourceAlone, WithoutAnAudioServiceNothingPlaysAndNothingBreaks) {
  test::TestWorld w;
  auto* s = w.Make<AudioSource>("Lonely");
  s->clip = Constant(0.5f, 10);
  s->Play();
  s->PlayOneShot(s->clip, 1.0f);
  s->Stop();
  EXPECT_FALSE(s->isPlaying());
}

class NoWindow : public Platform {
 public:
  bool hasWindow() const override { return false; }
  double NowSeconds() const override { return 0; }
  void SleepSeconds(double) override {}
};

TEST(AudioModuleHeadless, TheNullDeviceKeepsRealTimeAndHoldsWhilePaused) {
  AudioModule module([] { return std::unique_ptr<AudioDevice>(); });  // never asked headless
  NoWindow platform;
  AppOptions o;
  o.headless = true;
  test::TestWorld w;
  ASSERT_TRUE(module.Attach(w.world, platform, o));
  AudioSystem* sys = w.world.GetService<AudioSystem>();
  ASSERT_EQ(sys, module.system());
  auto* src = w.Make<AudioSource>("Speaker");
  src->clip = Constant(0.5f, 4800);  // 0.1 s
  src->Play();
  auto frame = [&] {
    w.Frames(1, 0.03125);
    module.AfterFrame(w.world);
  };
  frame();
  frame();
  EXPECT_TRUE(src->isPlaying());
  w.world.SetPaused(true);
  for (int i = 0; i < 10; ++i) frame();
  EXPECT_TRUE(src->isPlaying());  // held, not advanced
  EXPECT_EQ(sys->framesMixed(), 3000);
  w.world.SetPaused(false);
  frame();
  frame();
  EXPECT_FALSE(src->isPlaying());
  module.Detach(w.world);
}

TEST(AudioMixerGain, DecibelsToGain) {
  EXPECT_EQ(AudioMixer::DecibelsToGain(0.0f), 1.0f);
  EXPECT_EQ(AudioMixer::DecibelsToGain(-80.0f), 0.0f);
  EXPECT_EQ(AudioMixer::DecibelsToGain(-1000.0f), 0.0f);
  EXPECT_NEAR(AudioMixer::DecibelsToGain(-20.0f), 0.1f, 1e-6f);
  EXPECT_NEAR(AudioMixer::DecibelsToGain(-6.0206f), 0.5f, 1e-5f);
  EXPECT_NEAR(AudioMixer::DecibelsToGain(100.0f), 10.0f, 1e-4f);  // clamped to +20 dB
}

}  // namespace
}  // namespace host

namespace host {
namespace {

// Pitch is the playback speed, read at every mix and bounded: a 100-frame clip at pitch 2 ends
// after 50 frames; a wild value is held to the bounds, NaN plays at 1.
TEST_F(AudioWorld, PitchSetsThePlaybackSpeedWithinItsBounds) {
  struct Case {
    float pitch;
    int framesToEnd;
  };
  const Case cases[] = {{2.0f, 50}, {0.5f, 200}, {100.0f, 25}, {std::nanf(""), 100}};
  for (const Case& c : cases) {
    AudioSource* src = Source("Engine");
    src->gameObject().SetActive(true);
    src->pitch = c.pitch;
    src->clip = Ramp(100);
    src->Play();
    Mix(sys, c.framesToEnd - 1);
    EXPECT_TRUE(src->isPlaying()) << c.pitch;
    Mix(sys, 2);
    EXPECT_FALSE(src->isPlaying()) << c.pitch;
  }
}

}  // namespace
}  // namespace host
