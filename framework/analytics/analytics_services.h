#pragma once
// The analytics services: one AnalyticsService per outside vendor, each over our stand-in of the
// vendor's SDK (framework/analytics/vendor). What reaches each vendor for the level events:
//
//   service      started                   achieved                          failed
//   Adjust       log line only             log line only                     log line only
//   AppMetrica   typed, log lines only     typed, log lines only             log line only
//   AppsFlyer    "level_started" (text)    typed "af_level_achieved"         "level_failed" (text)
//   Facebook     typed "level_started"     typed "fb_mobile_level_achieved"  "level_failed" (typed values)
//   Flurry       "level_started" (text)    "level_achieved" (text)           "level_failed" (text)
//   GameAnalytics typed progression Start  typed progression Complete        log line only
//   Host         typed, nothing            typed, nothing                    nothing
//
// Vendor keys and ids are design-time settings of the scene; none is ever written to a log line,
// the outbox or an error message.
#include <cstddef>
#include <deque>
#include <string>

#include "framework/analytics/analytics_manager.h"
#include "framework/analytics/vendor/stand_in_sdks.h"

namespace Orvane {

class AdjustAnalyticsService : public AnalyticsService {
 public:
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;
  static void Describe(host::TypeBuilder<AdjustAnalyticsService>& /*t*/) {}
};

class AppMetricaAnalyticsService : public AnalyticsService,
                                   public LevelStartedEvent::ILogger,
                                   public LevelAchievedEvent::ILogger {
 public:
  void LevelStarted(int levelIndex) override;
  void LevelAchieved(int levelIndex) override;
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;
  static void Describe(host::TypeBuilder<AppMetricaAnalyticsService>& /*t*/) {}
};

class AppsflyerAnalyticsService : public AnalyticsService,
                                  public LevelAchievedEvent::ILogger,
                                  public vendor::IAppsFlyerConversionData {
 public:
  std::string DevKey;
  std::string AppId;

  void Start() override;
  void Update() override { sdk_.Tick(); }
  void LevelAchieved(int levelIndex) override;
  // Throws std::invalid_argument for a parameter with an empty value.
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;

  void onConversionDataSuccess(const std::string& conversionData) override;
  void onConversionDataFail(const std::string& error) override;
  void onAppOpenAttribution(const std::string& attributionData) override;
  void onAppOpenAttributionFailure(const std::string& error) override;

  const vendor::AppsFlyerSdk& sdk() const { return sdk_; }

  static void Describe(host::TypeBuilder<AppsflyerAnalyticsService>& t) {
    t.Field("DevKey", &AppsflyerAnalyticsService::DevKey);
    t.Field("AppId", &AppsflyerAnalyticsService::AppId);
  }

 private:
  vendor::AppsFlyerSdk sdk_;
};

class FacebookAnalyticsService : public AnalyticsService,
                                 public LevelAchievedEvent::ILogger,
                                 public LevelStartedEvent::ILogger {
 public:
  // Events waiting for the SDK; past this the oldest is dropped (one warning per run of drops).
  static constexpr std::size_t kMaxPendingEvents = 256;

  void Awake() override;
  // The pass over pending tasks: each resumes once a frame.
  void Update() override;
  void LevelStarted(int levelIndex) override;
  void LevelAchieved(int levelIndex) override;
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;

  // The SDK's hide-app report: the game stands still while the SDK's screens cover it.
  void HandleHideUnity(bool isGameShown);

  std::size_t pendingEvents() const { return pending_.size(); }
  const vendor::FacebookSdk& sdk() const { return sdk_; }

  static void Describe(host::TypeBuilder<FacebookAnalyticsService>& /*t*/) {}

 private:
  struct PendingEvent {
    std::string key;
    ParameterDictionary parameters;
  };
  void HandleInitComplete();
  void FBLog(std::string key, ParameterDictionary parameters);
  void Deliver(const PendingEvent& event);

  vendor::FacebookSdk sdk_;
  std::deque<PendingEvent> pending_;
  bool warnedFull_ = false;
};

class FlurryAnalyticsService : public AnalyticsService {
 public:
  std::string AndroidName;
  std::string AndroidApiKey;
  std::string iOSApiKey;  // not read on this platform
  std::string ApiKey;     // stored; not read on this platform
  bool withCrashReporting = true;
  bool withLogEnabled = true;
  vendor::FlurrySdk::LogLevel logLevel = vendor::FlurrySdk::LogLevel::VERBOSE;
  bool withMessaging = true;

  const std::string& FLURRY_API_KEY() const { return AndroidApiKey; }
  const std::string& FLURRY_NAME() const { return AndroidName; }

  void Start() override;
  void Update() override { sdk_.Tick(); }
  // Throws std::invalid_argument for a parameter with an empty value.
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;

  const vendor::FlurrySdk& sdk() const { return sdk_; }

  static void Describe(host::TypeBuilder<FlurryAnalyticsService>& t) {
    t.Field("AndroidName", &FlurryAnalyticsService::AndroidName);
    t.Field("AndroidApiKey", &FlurryAnalyticsService::AndroidApiKey);
    t.Field("iOSApiKey", &FlurryAnalyticsService::iOSApiKey);
    t.Field("ApiKey", &FlurryAnalyticsService::ApiKey);
    t.Field("withCrashReporting", &FlurryAnalyticsService::withCrashReporting);
    t.Field("withLogEnabled", &FlurryAnalyticsService::withLogEnabled);
    t.Field("logLevel", &FlurryAnalyticsService::logLevel);
    t.Field("withMessaging", &FlurryAnalyticsService::withMessaging);
  }

 private:
  vendor::FlurrySdk sdk_;
};

class GameAnalyticsService : public AnalyticsService,
                             public LevelAchievedEvent::ILogger,
                             public LevelStartedEvent::ILogger {
 public:
  void Awake() override;
  void LevelStarted(int levelIndex) override;
  void LevelAchieved(int levelIndex) override;
  void SendEventLog(const std::string& eventKey, ParameterDictionary additionData) override;
  static void Describe(host::TypeBuilder<GameAnalyticsService>& /*t*/) {}
};

class HostAnalyticsService : public AnalyticsService,
                             public LevelAchievedEvent::ILogger,
                             public LevelStartedEvent::ILogger {
 public:
  void LevelStarted(int /*levelIndex*/) override {}
  void LevelAchieved(int /*levelIndex*/) override {}
  void SendEventLog(const std::string& /*eventKey*/, ParameterDictionary /*additionData*/) override {}
  static void Describe(host::TypeBuilder<HostAnalyticsService>& /*t*/) {}
};

}  // namespace Orvane

template <>
struct host::EnumNames<Orvane::vendor::FlurrySdk::LogLevel> {
  static std::vector<std::pair<std::string, int>> Get() {
    return {{"VERBOSE", 0}, {"DEBUG", 1}, {"INFO", 2}, {"WARN", 3}, {"ERROR", 4}, {"ASSERT", 5}};
  }
};
