// Typed preference values over the host's preference store.
#include "framework/persistence/player_pref_persistent.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <vector>

#include "host/storage/preference_store.h"

namespace {

namespace fs = std::filesystem;
using Orvane::PlayerPrefPersistent;

// Each test gets its own empty store file.
class PersistencePrefs : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    // Process id plus counter gives each test a directory of its own, even when several test
    // processes run at the same time.
    dir_ = fs::temp_directory_path() / fmt::format("prefs-values-{}-{}", ::getpid(), counter++);
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    // The file does not exist yet at this point, which lets a test use its absence as proof that
    // nothing was saved.
    host::SetPreferencesFileForTests(dir_ / "prefs.json");
  }
  void TearDown() override {
    // The store is pointed away from the directory before the directory is deleted.
    host::SetPreferencesFileForTests({});
    fs::remove_all(dir_);
  }
  fs::path dir_;
};

TEST_F(PersistencePrefs, FreshStoreReadsDefaultsAndReadsWriteNothing) {
  EXPECT_EQ(PlayerPrefPersistent::Int("PLAYER_ACHIEVED_LEVEL", -1).Value(), -1);
  EXPECT_TRUE(PlayerPrefPersistent::Boolean("MUSIC_ON", true).Value());
  EXPECT_FALSE(PlayerPrefPersistent::Boolean("VIBRATE_ON", false).Value());
  EXPECT_FLOAT_EQ(PlayerPrefPersistent::Float("MUSIC_VOLUME", 1.0f).Value(), 1.0f);
  EXPECT_EQ(PlayerPrefPersistent::String("NAME", "guest").Value(), "guest");
  // Handing out a default must not store it, neither in memory nor on disk; otherwise a later
  // change of the default would have no effect for that key.
  EXPECT_TRUE(host::Preferences().values().empty());
  EXPECT_FALSE(fs::exists(dir_ / "prefs.json"));
}

TEST_F(PersistencePrefs, WritesReachTheStoreAndTheDiskAtOnce) {
  PlayerPrefPersistent::Int level("PLAYER_ACHIEVED_LEVEL", -1);
  level.Value(4);
  PlayerPrefPersistent::Float volume("VOLUME", 1.0f);
  volume.Value(0.25f);
  PlayerPrefPersistent::String name("NAME", "");
  name.Value("Zoë");

  // A second store object sees only what is already in the file, and no save was requested above,
  // so each write must have saved by itself. The name with a non-ASCII letter checks that its
  // bytes survive the round trip.
  host::PreferenceStore reread(dir_ / "prefs.json");
  ASSERT_TRUE(reread.Load());
  EXPECT_EQ(reread.GetInt("PLAYER_ACHIEVED_LEVEL", -1), 4);
  EXPECT_FLOAT_EQ(reread.GetFloat("VOLUME", 1.0f), 0.25f);
  EXPECT_EQ(reread.GetString("NAME"), "Zoë");
  EXPECT_EQ(level.Value(), 4);
  EXPECT_FLOAT_EQ(volume.Value(), 0.25f);
  EXPECT_EQ(name.Value(), "Zoë");
}

TEST_F(PersistencePrefs, BooleanSharesTheIntegerSlot) {
  PlayerPrefPersistent::Boolean sound("SOUND_ON", true);
  sound.Value(false);
  // The fallback 99 is neither 0 nor 1, so a missing entry cannot pass for a stored boolean.
  EXPECT_EQ(host::Preferences().GetInt("SOUND_ON", 99), 0);
  EXPECT_FALSE(sound.Value());  // the default (true) no longer matters
  sound.Value(true);
  EXPECT_EQ(host::Preferences().GetInt("SOUND_ON", 99), 1);

  // Any non-zero integer written by other means reads as true; the integer view sees the same slot.
  host::Preferences().SetInt("SOUND_ON", -7);
  EXPECT_TRUE(PlayerPrefPersistent::Boolean("SOUND_ON", false).Value());
  EXPECT_EQ(PlayerPrefPersistent::Int("SOUND_ON", 0).Value(), -7);
}

TEST_F(PersistencePrefs, CallbacksRunOnEveryAccessKeyFirst) {
  std::vector<std::string> calls;
  std::string prefix = "A_";
  int defaultValue = 10;
  // Both lambdas capture locals by reference, so prefix, defaultValue and calls must outlive
  // value.
  PlayerPrefPersistent::Int value(
      [&] {
        calls.push_back("key");
        return prefix + "LEVEL";
      },
      [&] {
        calls.push_back("default");
        // The post-increment hands out 10, then 11, which makes each evaluation visible in the
        // returned number.
        return defaultValue++;
      });
  EXPECT_TRUE(calls.empty());  // nothing is evaluated at construction

  EXPECT_EQ(value.Value(), 10);
  EXPECT_EQ(value.Value(), 11);  // an absent key follows the default callback
  EXPECT_EQ(calls, (std::vector<std::string>{"key", "default", "key", "default"}));

  value.Value(3);
  EXPECT_EQ(host::Preferences().GetInt("A_LEVEL", 0), 3);
  EXPECT_EQ(value.Value(), 3);

  prefix = "B_";  // the key callback names another key from now on
  // The result is 13, not 12: since the second read the default callback has run once more,
  // although A_LEVEL was stored by then, and its 12 was discarded.
  EXPECT_EQ(value.Value(), 13);
  value.Value(5);
  EXPECT_EQ(host::Preferences().GetInt("B_LEVEL", 0), 5);
  EXPECT_EQ(host::Preferences().GetInt("A_LEVEL", 0), 3);
}

TEST_F(PersistencePrefs, FourConstructorsGiveTheSameValue) {
  host::Preferences().SetString("K", "stored");
  const auto key = [] { return std::string("K"); };
  const auto def = [] { return std::string("d"); };
  // K is stored, so these four show that key and default each may be a plain value or a callable,
  // in any pairing. The MISSING lines below are the ones that reach the default.
  EXPECT_EQ(PlayerPrefPersistent::String("K", "d").Value(), "stored");
  EXPECT_EQ(PlayerPrefPersistent::String("K", def).Value(), "stored");
  EXPECT_EQ(PlayerPrefPersistent::String(key, "d").Value(), "stored");
  EXPECT_EQ(PlayerPrefPersistent::String(key, def).Value(), "stored");
  EXPECT_EQ(PlayerPrefPersistent::String("MISSING", def).Value(), "d");
  EXPECT_EQ(PlayerPrefPersistent::Float([] { return std::string("MISSING"); }, 0.5f).Value(), 0.5f);
}

}  // namespace
