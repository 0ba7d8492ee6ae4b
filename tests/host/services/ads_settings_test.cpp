// The ad layer's settings file: every member read, strict about unknown or mistyped members, and
// the app module that reads it from the content folder.
#include "host/services/ads_settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "common/test_world.h"
#include "host/app/command_line.h"
#include "host/services/ads_module.h"
#include "host/services/mobile_services.h"
#include "host/content/content_source.h"
#include "host_backends/headless_platform.h"

namespace {

using host::AdReadiness;
using host::AdsSettings;
using host::ParseAdsSettings;

// The thirteen members get thirteen different values, so a parser that stored one member in
// another's field would fail here.
TEST(AdsSettingsTest, ReadsEveryMemberAndKeepsDefaultsForAbsentOnes) {
  auto r = ParseAdsSettings(R"({"runtimeInitializeDelay": 1, "advertisingInitializeDelay": 2.5, "loadDelay": 3,
      "retryDelay": 4, "fillRate": 0.25, "interstitialDuration": 5, "rewardedDuration": 6,
      "interstitialReadiness": "never", "rewardedReadiness": "always", "networkName": "Net",
      "interstitialPlacement": "I", "rewardedPlacement": "R", "seed": 99})",
                            "a.json");
  // ASSERT ends the test on a failed parse, so value() is not read from a result that holds an
  // error.
  ASSERT_TRUE(r) << r.error().message;
  const AdsSettings& s = r.value();
  EXPECT_FLOAT_EQ(s.runtimeInitializeDelay, 1.0f);
  EXPECT_FLOAT_EQ(s.advertisingInitializeDelay, 2.5f);
  EXPECT_FLOAT_EQ(s.loadDelay, 3.0f);
  EXPECT_FLOAT_EQ(s.retryDelay, 4.0f);
  EXPECT_FLOAT_EQ(s.fillRate, 0.25f);
  EXPECT_FLOAT_EQ(s.interstitialDuration, 5.0f);
  EXPECT_FLOAT_EQ(s.rewardedDuration, 6.0f);
  EXPECT_EQ(s.interstitialReadiness, AdReadiness::Never);
  EXPECT_EQ(s.rewardedReadiness, AdReadiness::Always);
  EXPECT_EQ(s.networkName, "Net");
  EXPECT_EQ(s.interstitialPlacement, "I");
  EXPECT_EQ(s.rewardedPlacement, "R");
  EXPECT_EQ(s.seed, 99u);

  // An empty object is valid input. The fill rate is compared with a default-constructed
  // AdsSettings and follows a changed default, while the readiness default is pinned to Simulated.
  auto empty = ParseAdsSettings("{}", "b.json");
  ASSERT_TRUE(empty);
  EXPECT_FLOAT_EQ(empty.value().fillRate, AdsSettings{}.fillRate);
  EXPECT_EQ(empty.value().rewardedReadiness, AdReadiness::Simulated);
}

TEST(AdsSettingsTest, BadFilesFailNamingTheFileAndTheMember) {
  struct Case {
    const char* json;
    const char* fragment;  // expected in the message besides the file name
  };
  // Member names are case-sensitive: "fillrate" is unknown although "fillRate" exists. A repeated
  // member is refused instead of letting the last one win, so 0.5 followed by 0.7 fails. The
  // trailing comma fails as JSON, while the array is well-formed JSON with the wrong top level.
  const Case cases[] = {
      {R"({"fillrate": 0.5})", "member 'fillrate': unknown member"},
      {R"({"fillRate": "0.5"})", "member 'fillRate': expected a number"},
      {R"({"fillRate": 1.5})", "member 'fillRate': must be within"},
      {R"({"loadDelay": -1})", "member 'loadDelay': must be within"},
      {R"({"rewardedDuration": true})", "member 'rewardedDuration': expected a number"},
      {R"({"rewardedReadiness": "sometimes"})", "member 'rewardedReadiness'"},
      {R"({"networkName": 3})", "member 'networkName': expected a string"},
      {R"({"rewardedPlacement": ""})", "member 'rewardedPlacement': must not be empty"},
      {R"({"seed": -4})", "member 'seed'"},
      {R"({"fillRate": 0.5, "loadDelay": 1, "fillRate": 0.7})", "member 'fillRate': given more than once"},
      {R"({"fillRate": 0.5,})", "not valid JSON"},
      {R"([1, 2])", "expected an object"},
  };
  for (const Case& c : cases) {
    auto r = ParseAdsSettings(c.json, "data/ads.settings.json");
    ASSERT_FALSE(r) << c.json;
    // Every case shares this one code, so only the message tells the kinds of failure apart.
    EXPECT_EQ(r.error().code, "ads.settings");
    EXPECT_NE(r.error().message.find("data/ads.settings.json"), std::string::npos) << r.error().message;
    // A substring search leaves the rest of the wording free; "member 'seed'" pins the member but
    // not the reason.
    EXPECT_NE(r.error().message.find(c.fragment), std::string::npos) << r.error().message;
  }
}

TEST(AdsSettingsTest, TheShippedSettingsFileIsValid) {
  const host::FolderContentSource content(STAMP_SOURCE_CONTENT_DIR);
  auto r = host::LoadAdsSettings(content, host::AdsModule::kSettingsPath);
  ASSERT_TRUE(r) << r.error().message;
  EXPECT_GT(r.value().fillRate, 0.0f);
  // At this level a missing file is an error, with the same code as malformed text.
  auto missing = host::LoadAdsSettings(content, "data/nonexistent.settings.json");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "ads.settings");
  EXPECT_NE(missing.error().message.find("data/nonexistent.settings.json"), std::string::npos);
}

// The module reads the settings from the content folder, which this fixture points at a
// temporary one.
class AdsModuleTest : public ::testing::Test {
 protected:
  AdsModuleTest() {
    // The test name in the path keeps this fixture's tests out of each other's folders.
    dir_ = std::filesystem::temp_directory_path() /
           ("ads_module_test_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // An ofstream does not create directories, so data must exist before WriteSettings runs.
    std::filesystem::create_directories(dir_ / "data");
    content_ = std::make_unique<host::FolderContentSource>(dir_);
  }
  ~AdsModuleTest() override {
    std::filesystem::remove_all(dir_);
  }
  // The temporary stream closes at the end of the statement, so the whole text is on disk before
  // Attach reads it. Opening it also drops any earlier content.
  void WriteSettings(const std::string& text) { std::ofstream(dir_ / "data" / "ads.settings.json") << text; }
  std::filesystem::path dir_;
  std::unique_ptr<host::FolderContentSource> content_;
  host::HeadlessPlatform platform_;
};

TEST_F(AdsModuleTest, AttachReadsTheFileAndSetsTheServices) {
  WriteSettings(R"({"fillRate": 0.0, "rewardedReadiness": "always"})");
  host::AdsModule module;
  host::test::TestWorld w;
  // Must come before Attach, which reads the settings through this service. The fixture keeps
  // ownership and outlives the local world.
  w.world.SetService<host::ContentSource>(content_.get());
  host::AppOptions options;
  options.seed = 1234;
  // The file written above names no seed, so the 1234 expected below comes from these options.
  options.seedSet = true;
  ASSERT_TRUE(module.Attach(w.world, platform_, options));
  host::MobileServices* m = w.world.GetService<host::MobileServices>();
  ASSERT_EQ(m, module.services());
  EXPECT_FLOAT_EQ(m->settings().fillRate, 0.0f);
  EXPECT_EQ(m->settings().rewardedReadiness, AdReadiness::Always);
  EXPECT_EQ(m->settings().seed, 1234u) << "--seed seeds the fill draws";
  EXPECT_EQ(m->placeholder(), nullptr) << "no panel without a window";
  // Detach needs the world, so it runs before w goes out of scope.
  module.Detach(w.world);
}

TEST_F(AdsModuleTest, AMalformedFileFailsTheStartAndAMissingOneFallsBackToDefaults) {
  // The misspelled member alone fails the start; the valid fillRate beside it does not rescue the
  // file.
  WriteSettings(R"({"fillRate": 0.5, "interstitalDuration": 3})");
  {
    host::AdsModule module;
    host::test::TestWorld w;
    w.world.SetService<host::ContentSource>(content_.get());
    host::Status s = module.Attach(w.world, platform_, {});
    ASSERT_FALSE(s);
    EXPECT_NE(s.error().message.find("ads.settings.json"), std::string::npos) << s.error().message;
    EXPECT_NE(s.error().message.find("interstitalDuration"), std::string::npos) << s.error().message;
    // A failed Attach leaves no service registered in the world.
    EXPECT_EQ(w.world.GetService<host::MobileServices>(), nullptr);
  }
  // Only the file goes; the data folder stays, so the second start meets a missing file with a
  // fresh module and world.
  std::filesystem::remove(dir_ / "data" / "ads.settings.json");
  host::AdsModule module;
  host::test::TestWorld w;
  w.world.SetService<host::ContentSource>(content_.get());
  // Capturing starts before Attach, because the fallback warning is logged during that call.
  host::test::LogCapture logs;
  ASSERT_TRUE(module.Attach(w.world, platform_, {}));
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "ads.settings"), 1u);
  EXPECT_FLOAT_EQ(module.services()->settings().fillRate, AdsSettings{}.fillRate);
  module.Detach(w.world);
}

}  // namespace
