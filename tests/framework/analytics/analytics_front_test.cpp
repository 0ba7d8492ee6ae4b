// The analytics front: logger tag filter, dispatch rules, what each service hands its vendor
// (read back from the analytics layer), the Facebook wait, and remote settings.
#include <gtest/gtest.h>

#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/analytics/analytics_manager.h"
#include "framework/analytics/analytics_services.h"
#include "framework/analytics/remote_config.h"
#include "host/services/analytics_sdk.h"
#include "host/storage/data_folder.h"

namespace {

using namespace Orvane;
using host::LogLevel;
using host::test::LogCapture;
using host::test::TestWorld;

// A message prints only if it passes two gates: the logger's own switch, then an exact,
// case-sensitive match of its tag against EnabledTags. Of the six messages sent here, three fail a
// gate and three come through, one at each level.
TEST(InternalLoggerTest, PrintsOnlyWithSwitchOnAndAnExactTag) {
  InternalLoggerSetting setting;
  setting.EnabledTags = {"default", "ads"};
  InternalLoggerSetting::SetForTests(setting);
  LogCapture log;
  InternalLogger().Log("new");                 // switch off
  InternalLogger(true, "Ads").Log("case");     // other letter case
  InternalLogger(true, "other").Log("other");  // tag not enabled
  // IsEnabled reports the switch alone. The tag "other" is not enabled and its message was just
  // dropped, so a true result does not promise that anything prints.
  EXPECT_TRUE(InternalLogger(true, "other").IsEnabled());
  InternalLogger on(true, "ads");
  on.Log("i");
  on.LogWarning("w");
  on.LogError("e");
  ASSERT_EQ(log.lines().size(), 3u);
  EXPECT_EQ(log.lines()[0].text, "i");
  EXPECT_EQ(log.Count(LogLevel::Warning, "w"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Error, "e"), 1u);
  // The setting is held statically and outlives the test, so it is cleared here to keep these tags
  // out of later tests.
  InternalLoggerSetting::ResetForTests();
}

TEST(InternalLoggerTest, MissingSettingsWarnOnceAndDropMessages) {
  InternalLoggerSetting::ResetForTests();
  LogCapture log;
  // The switch is on, so the missing setting alone accounts for the dropped messages. Three calls
  // must still give a single warning.
  InternalLogger on(true, "default");  // bound to no content
  for (int i = 0; i < 3; ++i) on.Log("dropped");
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.logger_setting_missing"), 1u);
  EXPECT_EQ(log.Count(LogLevel::Info, "dropped"), 0u);
  InternalLoggerSetting::ResetForTests();
}

// Records what reaches it; throws on a chosen event key.
class Recorder : public AnalyticsService, public LevelAchievedEvent::ILogger {
 public:
  std::vector<std::string> got;
  std::string throwOn;
  // Recorder takes the typed interface for this one event only. The "typed" prefix shows which
  // route the manager chose; started and failed events arrive through SendEventLog instead.
  void LevelAchieved(int i) override { got.push_back("typed achieved " + std::to_string(i)); }
  void SendEventLog(const std::string& key, ParameterDictionary d) override {
    // The throw comes before the push, so a failed event leaves no entry in `got`.
    if (key == throwOn) throw std::runtime_error("boom");
    got.push_back(key + " " + ParameterText("level_index", d.at("level_index")));
  }
};

TEST(AnalyticsManagerTest, DispatchSkipsDisabledAndGoesOnPastFailures) {
  TestWorld w;
  auto* manager = w.Make<AnalyticsManager>("Analytics");
  auto* a = w.Make<Recorder>("A");
  auto* failing = w.Make<Recorder>("B");
  auto* disabled = w.Make<Recorder>("C");
  auto* c = w.Make<Recorder>("D");
  failing->throwOn = "level_failed";
  disabled->EnableAnalyticsLogging = false;
  // The order matters: the throwing, null and disabled entries all sit before the last recorder,
  // so its full list proves that the loop carries on past each of them.
  manager->SetServices({a, failing, nullptr, disabled, c});
  LogCapture log;
  LevelFailedEvent::LevelFailed(*manager, 2);
  LevelAchievedEvent::LevelAchieved(*manager, -1);
  LevelStartedEvent::LevelStarted(*manager, 4);
  const std::vector<std::string> expected{"level_failed 2", "typed achieved -1", "level_started 4"};
  EXPECT_EQ(a->got, expected);
  EXPECT_EQ(c->got, expected);
  // Only the event that threw is absent. A service that fails once stays in the list and receives
  // the next events.
  EXPECT_EQ(failing->got, (std::vector<std::string>{"typed achieved -1", "level_started 4"}));
  EXPECT_TRUE(disabled->got.empty());
  // One failure and one empty entry per event.
  EXPECT_EQ(log.Count(LogLevel::Error, "analytics.service_failed"), 4u);
}

// A fresh in-memory analytics layer: the vendor calls and GA progressions services make.
class ServicesTest : public ::testing::Test {
 protected:
  ServicesTest() : sdk_(host::AnalyticsSdk::Settings{}) {
    sdk_.Initialize();
    host::AnalyticsSdk::SetCurrent(&sdk_);
    // Vendor behaviours are shared between tests, and one test below changes them, so they are
    // reset both before and after each test.
    vendor::ResetBehaviours();
  }
  // This body runs before the members are destroyed, so the services owned by `w` are torn down
  // with no current layer set.
  ~ServicesTest() override {
    host::AnalyticsSdk::SetCurrent(nullptr);
    vendor::ResetBehaviours();
  }
  // "vendor call fields" or "progression status id" lines, after `from`.
  std::vector<std::string> Calls(std::size_t from = 0) const {
    std::vector<std::string> out;
    const auto events = sdk_.RecentEvents();
    // `from` indexes the raw events, not the lines returned. Events of other kinds are skipped in
    // the output but still counted, which is why Count() is the matching way to take a starting
    // point.
    for (std::size_t i = from; i < events.size(); ++i) {
      if (const auto* v = std::get_if<host::VendorCallEvent>(&events[i].payload)) {
        out.push_back(v->vendor + " " + v->call + " " + v->fields.dump());
      } else if (const auto* p = std::get_if<host::ProgressionEvent>(&events[i].payload)) {
        out.push_back("ga " + std::string(host::ToString(p->status)) + " " + p->progression.at(0));
      }
    }
    return out;
  }
  std::size_t Count() const { return sdk_.RecentEvents().size(); }
  // Declared before `w`, and therefore destroyed after it, so the layer outlives the services that
  // were made while it was current.
  host::AnalyticsSdk sdk_;
  TestWorld w;
};

TEST_F(ServicesTest, EachServiceMapsTheLevelEventsToItsVendor) {
  auto* manager = w.Make<AnalyticsManager>("Analytics");
  struct Case {
    AnalyticsService* service;
    std::vector<std::string> started, achieved, failed;  // for level index 3
  };
  auto* fb = w.Make<FacebookAnalyticsService>("Facebook");
  // An empty list means the event must produce no vendor call and no progression. Payloads differ
  // by vendor: AppsFlyer and Flurry get the index as text, "3", while Facebook gets the number 3,
  // under fb_level for started and achieved but level_index for failed.
  const std::vector<Case> cases{
      {w.Make<AdjustAnalyticsService>("Adjust"), {}, {}, {}},
      {w.Make<AppMetricaAnalyticsService>("AppMetrica"), {}, {}, {}},
      {w.Make<AppsflyerAnalyticsService>("AppsFlyer"),
       {R"(appsflyer send_event {"eventName":"level_started","values":"{\"level_index\":\"3\"}"})"},
       {R"(appsflyer send_event {"eventName":"af_level_achieved","values":"{\"af_level\":\"3\"}"})"},
       {R"(appsflyer send_event {"eventName":"level_failed","values":"{\"level_index\":\"3\"}"})"}},
      {fb,
       {R"(facebook log_app_event {"logEvent":"level_started","parameters":"{\"fb_level\":3}"})"},
       {R"(facebook log_app_event {"logEvent":"fb_mobile_level_achieved","parameters":"{\"fb_level\":3}"})"},
       {R"(facebook log_app_event {"logEvent":"level_failed","parameters":"{\"level_index\":3}"})"}},
      {w.Make<FlurryAnalyticsService>("Flurry"),
       {R"(flurry log_event {"eventName":"level_started","parameters":"{\"level_index\":\"3\"}"})"},
       {R"(flurry log_event {"eventName":"level_achieved","parameters":"{\"level_index\":\"3\"}"})"},
       {R"(flurry log_event {"eventName":"level_failed","parameters":"{\"level_index\":\"3\"}"})"}},
      {w.Make<GameAnalyticsService>("GameAnalytics"), {"ga start Level_3"}, {"ga complete Level_3"}, {}},
      {w.Make<HostAnalyticsService>("Host"), {}, {}, {}},
  };
  // Without this wait Facebook would still be holding its events, and its slices below would come
  // back empty.
  w.Frames(5);  // every SDK has finished starting
  ASSERT_TRUE(fb->sdk().IsInitialized());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.service->gameObject().name());
    // One service at a time, so whatever is recorded after `from` belongs to this case alone.
    manager->SetServices({c.service});
    std::size_t from = Count();
    LevelStartedEvent::LevelStarted(*manager, 3);
    EXPECT_EQ(Calls(from), c.started);
    from = Count();
    LevelAchievedEvent::LevelAchieved(*manager, 3);
    EXPECT_EQ(Calls(from), c.achieved);
    from = Count();
    LevelFailedEvent::LevelFailed(*manager, 3);
    EXPECT_EQ(Calls(from), c.failed);
  }
}

TEST_F(ServicesTest, FacebookHoldsEventsUntilItsSdkStartsAndBoundsTheWait) {
  // The start takes 4 frames, so an event sent right after creation has to wait, and the 5 frames
  // run below are enough to release it.
  vendor::BehaviourOf("facebook").initFrames = 4;
  auto* fb = w.Make<FacebookAnalyticsService>("Facebook");
  fb->LevelStarted(0);
  EXPECT_EQ(fb->pendingEvents(), 1u);
  w.Frames(5);
  EXPECT_EQ(fb->pendingEvents(), 0u);
  EXPECT_EQ(Calls().back(), R"(facebook log_app_event {"logEvent":"level_started","parameters":"{\"fb_level\":0}"})");

  vendor::BehaviourOf("facebook").failInit = true;
  LogCapture log;
  auto* never = w.Make<FacebookAnalyticsService>("Never");
  w.Frames(5);
  EXPECT_EQ(log.Count(LogLevel::Info, "Failed to Initialize the Facebook SDK"), 1u);
  // A failed start does not stop the queueing: events pile up until kMaxPendingEvents, and the
  // overflow is warned about once, not per event.
  for (int i = 0; i < 300; ++i) never->LevelAchieved(i);
  EXPECT_EQ(never->pendingEvents(), FacebookAnalyticsService::kMaxPendingEvents);
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.facebook_queue_full"), 1u);
}

TEST_F(ServicesTest, VendorKeysNeverReachTheLayerOrTheLog) {
  // Capturing starts before the services exist, so lines logged while they are created and started
  // are searched too.
  LogCapture log;
  auto* af = w.Make<AppsflyerAnalyticsService>("AppsFlyer");
  af->DevKey = "secretDevKey123";
  af->AppId = "secretAppId456";
  auto* flurry = w.Make<FlurryAnalyticsService>("Flurry");
  flurry->AndroidApiKey = "secretFlurryKey789";
  flurry->AndroidName = "secretName";
  w.Frames(5);
  std::string all;
  for (const std::string& c : Calls()) all += c + "\n";
  for (const auto& l : log.lines()) all += l.text + "\n";
  // Proves that the start was recorded; otherwise the searches below could pass on text that never
  // had a chance to hold a key.
  EXPECT_NE(all.find("appsflyer init_sdk"), std::string::npos);
  for (const char* s : {"secretDevKey123", "secretAppId456", "secretFlurryKey789", "secretName"}) {
    EXPECT_EQ(all.find(s), std::string::npos) << s;
  }
}

TEST_F(ServicesTest, AnEmptyParameterValueFailsTextForms) {
  auto* flurry = w.Make<FlurryAnalyticsService>("Flurry");
  // Called on the service directly, because the manager would catch the exception and log it. A
  // monostate value has no text form, so it is refused rather than sent blank.
  EXPECT_THROW(flurry->SendEventLog("x", {{"v", std::monostate{}}}), std::invalid_argument);
}

TEST(RemoteConfigTest, LookupsWithAndWithoutOverrides) {
  host::test::TempFolder folder("remote-settings");
  host::DataFolder::Set(folder.path());
  // The settings are a process-wide instance, so values left by an earlier test must go before the
  // first lookup.
  RemoteSettings::Instance().Reset();
  TestWorld w;
  EXPECT_EQ(RemoteConfigManager::GetInt("any", 7), 7);  // no manager

  // The temporary stream closes at the end of this statement, so the file is complete before a
  // provider reads it.
  std::ofstream(folder.path() / RemoteSettings::kFileName) << R"({"speed": 2.5, "lives": 3, "name": "x", "bad": "1"})";
  auto* manager = w.Make<RemoteConfigManager>("Remote");
  LogCapture log;
  EXPECT_EQ(RemoteConfigManager::GetFloat("speed", 1), 1.0f);  // empty provider
  EXPECT_EQ(RemoteConfigManager::GetFloat("speed", 1), 1.0f);
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.remote_config_no_provider"), 1u);

  int completed = 0;
  // Subscribed before the provider is set, because the settings complete during SetServiceRef
  // itself: the count is checked with no frame run in between.
  RemoteSettings::Instance().Completed.Subscribe([&](bool fromServer, bool, int) { completed += fromServer ? 1 : 0; });
  manager->SetServiceRef(w.Make<HostRemoteSettingImplementation>("Provider"));
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(RemoteConfigManager::GetFloat("speed", 1), 2.5f);
  EXPECT_EQ(RemoteConfigManager::GetInt("lives", 1), 3);
  EXPECT_EQ(RemoteConfigManager::GetString("name", ""), "x");
  EXPECT_EQ(RemoteConfigManager::GetInt("unknown", 9), 9);
  // The stored "1" is not converted to a number; the caller's default 5 comes back. Asking twice
  // still gives one warning.
  EXPECT_EQ(RemoteConfigManager::GetInt("bad", 5), 5);  // a string asked as an integer
  EXPECT_EQ(RemoteConfigManager::GetInt("bad", 5), 5);
  EXPECT_EQ(log.Count(LogLevel::Warning, "analytics.remote_setting_type"), 1u);

  // Swapping the provider takes effect at once: "name" was "x" a moment ago, and now the caller's
  // default is returned.
  manager->SetServiceRef(w.Make<FirebaseRemoteConfig>("Firebase"));
  EXPECT_EQ(RemoteConfigManager::GetString("name", ""), "");
  // Both the settings and the data folder are static state, so they are put back before the
  // temporary folder goes out of scope.
  RemoteSettings::Instance().Reset();
  host::DataFolder::Set({});
}

}  // namespace
