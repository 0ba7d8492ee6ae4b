// The player's audio preferences in the preference store and their decibel levels on the mixer.
#include "framework/persistence/mixer_volume_control.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <cmath>
#include <filesystem>
#include <limits>
#include <memory>

#include "host/content/content_source.h"
#include "host/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Orvane::MixerVolumeControl;

// Each test gets its own preference file and a mixer with three groups under Master, each with its
// own volume parameter. A test changes a setting through control, then checks both sides: the
// store through host::Preferences() and the decibel level through Db(). SetUp has to redirect the
// store before anything is read, because the keys are the same in nearly all tests.
class MixerVolumeControlTest : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // The process id separates test processes running at once, the counter separates the tests
    // within one process. remove_all clears what an earlier process with the same id may have
    // left.
    dir_ = fs::temp_directory_path() / fmt::format("mixer-volume-{}-{}", ::getpid(), counter++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    host::SetPreferencesFileForTests(dir_ / "prefs.json");
    mixer = std::make_shared<host::AudioMixer>();
    mixer->AddGroup({"Master", "", 0.0f, ""});
    mixer->AddGroup({"BGM", "Master", 0.0f, "BGM_Volume"});
    mixer->AddGroup({"FX", "Master", 0.0f, "FX_Volume"});
    mixer->AddGroup({"IMP", "Master", 0.0f, "IMP_Volume"});
    // Every parameter starts away from the answer, so a test sees what UpdateMixer set.
    for (const char* p : {"BGM_Volume", "FX_Volume", "IMP_Volume"}) mixer->SetFloat(p, -33.0f);
    control.mixer = mixer;
  }
  void TearDown() override {
    host::SetPreferencesFileForTests({});
    fs::remove_all(dir_);
  }
  float Db(const char* name) const {
    // No expected level is near 12345, so a lookup that leaves v alone fails the caller's
    // comparison as well as the check here.
    float v = 12345.0f;
    EXPECT_TRUE(mixer->GetFloat(name, v)) << name;
    return v;
  }

  fs::path dir_;
  std::shared_ptr<host::AudioMixer> mixer;
  MixerVolumeControl control;
};

TEST_F(MixerVolumeControlTest, FreshInstallIsAllOnAtFullVolumeAndLoadingAppliesIt) {
  EXPECT_TRUE(control.IsBGMEnabled());
  EXPECT_TRUE(control.IsFXEnabled());
  EXPECT_FLOAT_EQ(control.BGMVol(), 1.0f);
  EXPECT_FLOAT_EQ(control.FXVol(), 1.0f);
  host::FolderContentSource none{dir_};
  ASSERT_TRUE(control.OnLoaded(none));
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), 0.0f);
  EXPECT_FLOAT_EQ(Db("FX_Volume"), 0.0f);
  EXPECT_FLOAT_EQ(Db("IMP_Volume"), 0.0f);
  EXPECT_TRUE(host::Preferences().values().empty()) << "reading writes nothing";
}

TEST_F(MixerVolumeControlTest, MusicOffFloorsItsGroupAndOnAgainRestoresTheStoredVolume) {
  control.BGMVol(0.25f);
  control.IsBGMEnabled(false);
  // Switching off gives the floor level, and the getter then reports 0 although 0.25 stays in the
  // store.
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), -80.0f);
  EXPECT_FLOAT_EQ(control.BGMVol(), 0.0f);
  // The level is 0 and not the initial -33, so a music setter also writes the effects level, here
  // from the default volume of 1.
  EXPECT_FLOAT_EQ(Db("FX_Volume"), 0.0f) << "effects are not touched";
  EXPECT_EQ(host::Preferences().GetInt("AudioPreference__BGM_ON", -1), 0);

  control.BGMVol(0.9f);  // moved while off: not stored, the mixer stays at the floor
  EXPECT_FLOAT_EQ(host::Preferences().GetFloat("AudioPreference__BGM_VOL", -1.0f), 0.25f);
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), -80.0f);

  control.IsBGMEnabled(true);
  EXPECT_FLOAT_EQ(control.BGMVol(), 0.25f);
  // 20 * log10(0.25) is about -12.04 dB.
  EXPECT_NEAR(Db("BGM_Volume"), 20.0f * std::log10(0.25f), 1e-4f);
}

TEST_F(MixerVolumeControlTest, EffectsVolumeDrivesTheEffectsAndImpactsGroups) {
  control.FXVol(0.5f);
  // Half volume is 20 * log10(0.5) = -6.0206 dB; the single FX volume sets both parameters.
  EXPECT_NEAR(Db("FX_Volume"), -6.0206f, 1e-3f);
  EXPECT_NEAR(Db("IMP_Volume"), -6.0206f, 1e-3f);
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), 0.0f);
  control.IsFXEnabled(false);
  EXPECT_FLOAT_EQ(Db("FX_Volume"), -80.0f);
  EXPECT_FLOAT_EQ(Db("IMP_Volume"), -80.0f);
  EXPECT_FLOAT_EQ(host::Preferences().GetFloat("AudioPreference__FX_VOL", -1.0f), 0.5f);
}

TEST_F(MixerVolumeControlTest, ChangedPrefixMovesEveryKey) {
  control.IsBGMEnabled(false);
  control.FXVol(0.3f);
  control.playerPrefPrefix = "Other";
  EXPECT_TRUE(control.IsBGMEnabled()) << "old values are not carried over";
  EXPECT_FLOAT_EQ(control.FXVol(), 1.0f);
  control.IsFXEnabled(false);
  // The key is the prefix, an underscore and a suffix, so the double underscore in the
  // AudioPreference keys means that the default prefix itself ends in one.
  EXPECT_EQ(host::Preferences().GetInt("Other_FX_ON", -1), 0);
  EXPECT_EQ(host::Preferences().GetInt("AudioPreference__BGM_ON", -1), 0);
  EXPECT_FLOAT_EQ(host::Preferences().GetFloat("AudioPreference__FX_VOL", -1.0f), 0.3f);
}

TEST_F(MixerVolumeControlTest, WithoutAMixerValuesAreStoredAndNothingIsApplied) {
  // The fixture's own pointer keeps the mixer alive, so Db() can still show that its parameters
  // stayed at -33.
  control.mixer = nullptr;
  control.IsFXEnabled(false);
  control.BGMVol(0.4f);
  control.UpdateMixer();
  EXPECT_EQ(host::Preferences().GetInt("AudioPreference__FX_ON", -1), 0);
  EXPECT_FLOAT_EQ(host::Preferences().GetFloat("AudioPreference__BGM_VOL", -1.0f), 0.4f);
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), -33.0f);
}

// Stored volumes are outside data (an edited or damaged store): they reach the mixer clamped.
TEST_F(MixerVolumeControlTest, StoredVolumesOutOfRangeAreClamped) {
  // Writing straight to the store bypasses the control's setters, so the clamping seen below
  // happens on reading: 7.5 becomes 1 and -2 becomes 0. The mixer follows only after UpdateMixer.
  host::Preferences().SetFloat("AudioPreference__BGM_VOL", 7.5f);
  host::Preferences().SetFloat("AudioPreference__FX_VOL", -2.0f);
  EXPECT_FLOAT_EQ(control.BGMVol(), 1.0f);
  EXPECT_FLOAT_EQ(control.FXVol(), 0.0f);
  control.UpdateMixer();
  EXPECT_FLOAT_EQ(Db("BGM_Volume"), 0.0f);
  EXPECT_FLOAT_EQ(Db("FX_Volume"), -80.0f);
}

TEST(MixerVolumeControlConversion, LinearToDecibels) {
  struct Case {
    float linear, decibels;
  };
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  // The floor meets the curve at 0.0001, since 20 * log10(0.0001) = -80; zero would otherwise give
  // minus infinity. Input above 1 is held at 0 dB. NaN compares false with every number, so it
  // needs a case of its own, and it ends at the floor, not at full volume.
  for (const Case& c :
       {Case{1.0f, 0.0f}, Case{0.5f, -6.0206f}, Case{0.1f, -20.0f}, Case{0.0001f, -80.0f}, Case{0.0f, -80.0f},
        Case{-1.0f, -80.0f}, Case{3.0f, 0.0f}, Case{nan, -80.0f}, Case{inf, 0.0f}, Case{-inf, -80.0f}}) {
    SCOPED_TRACE(c.linear);
    EXPECT_NEAR(MixerVolumeControl::LinearToLogVolume(c.linear), c.decibels, 1e-3f);
  }
}

}  // namespace
