/*
 * Passes level and custom events on to the vendors' SDK objects, or only to the log where a
 * service makes no SDK call. The SDK set-up runs in Start or Awake, and level and custom event
 * calls come in through the virtual methods. AppsFlyer and Flurry get their custom parameters as
 * text made by TextForms, while Facebook gets the typed values. Facebook events that arrive before
 * its SDK is initialized wait in a bounded queue, which Update empties in arrival order.
 */
#include "framework/analytics/analytics_services.h"

#include <fmt/format.h>

#include <map>
#include <utility>

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/services/analytics.h"

namespace Orvane {
namespace {

// Runs while the SDK call's arguments are being built, so if ParameterText throws for an empty
// value, nothing of that event reaches the SDK, though its log line is already written.
std::map<std::string, std::string> TextForms(const ParameterDictionary& parameters) {
  std::map<std::string, std::string> out;
  for (const auto& [key, value] : parameters) out.emplace(key, ParameterText(key, value));
  return out;
}

}  // namespace

void AdjustAnalyticsService::SendEventLog(const std::string& /*eventKey*/, ParameterDictionary /*additionData*/) {
  logger.Log("Not actually logging since log event required setup on dashboard");
}

void AppMetricaAnalyticsService::LevelStarted(int levelIndex) {
  logger.Log(fmt::format("Appmetric level started {}", levelIndex));
  // The number is the index as given and the name is one higher: index 4 sends level_number 4 and
  // level_name "level_5".
  SendEventLog("level_start", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

void AppMetricaAnalyticsService::LevelAchieved(int levelIndex) {
  logger.Log(fmt::format("Appmetric level achieved {}", levelIndex));
  SendEventLog("level_finish", {{"level_number", levelIndex}, {"level_name", fmt::format("level_{}", levelIndex + 1)}});
}

void AppMetricaAnalyticsService::SendEventLog(const std::string& eventKey, ParameterDictionary /*additionData*/) {
  logger.Log("Appmetric custom event " + eventKey);
}

void AppsflyerAnalyticsService::Start() {
  // Follows the logger's own switch alone, so SDK debugging can be on while the logger's messages
  // are dropped because its tag is not enabled.
  sdk_.SetIsDebug(logger.IsEnabled());
  // Passing this makes the service the receiver of the four conversion and attribution callbacks
  // below.
  sdk_.InitSDK(DevKey, AppId, this);
  sdk_.StartSDK();
}

void AppsflyerAnalyticsService::LevelAchieved(int levelIndex) {
  logger.Log(fmt::format("Appsflyer Level achieved: {}", levelIndex));
  sdk_.SendEvent("af_level_achieved", {{"af_level", std::to_string(levelIndex)}});
}

void AppsflyerAnalyticsService::SendEventLog(const std::string& eventKey, ParameterDictionary additionData) {
  logger.Log("Appsflyer Custom event " + eventKey);
  sdk_.SendEvent(eventKey, TextForms(additionData));
}

void AppsflyerAnalyticsService::onConversionDataSuccess(const std::string& conversionData) {
  sdk_.AFLog("onConversionDataSuccess", conversionData);
}
void AppsflyerAnalyticsService::onConversionDataFail(const std::string& error) {
  sdk_.AFLog("onConversionDataFail", error);
}
void AppsflyerAnalyticsService::onAppOpenAttribution(const std::string& attributionData) {
  sdk_.AFLog("onAppOpenAttribution", attributionData);
}
void AppsflyerAnalyticsService::onAppOpenAttributionFailure(const std::string& error) {
  sdk_.AFLog("onAppOpenAttributionFailure", error);
}

void FacebookAnalyticsService::Awake() {
  // The override replaces the base Awake, so the base set-up runs only through this call.
  AnalyticsService::Awake();
  if (sdk_.IsInitialized()) {
    sdk_.ActivateApp();
  } else {
    // Activation is left to HandleInitComplete on this path, since the SDK is not ready yet. Both
    // callbacks hold a bare this, so they must not be called after the service is gone.
    sdk_.Init([this] { HandleInitComplete(); }, [this](bool shown) { HandleHideUnity(shown); });
  }
}

void FacebookAnalyticsService::HandleInitComplete() {
  // Completion does not imply success, so the state is asked again. After a failure, events keep
  // collecting in pending_, because Update returns before its drain loop.
  if (sdk_.IsInitialized()) {
    sdk_.ActivateApp();
  } else {
    host::Log::Info("Failed to Initialize the Facebook SDK");
  }
}

// Showing the game again sets the scale to 1, whatever it was before the SDK's screen came up.
void FacebookAnalyticsService::HandleHideUnity(bool isGameShown) { world().time().SetTimeScale(isGameShown ? 1 : 0); }

void FacebookAnalyticsService::LevelStarted(int levelIndex) {
  logger.Log(fmt::format("FB Log: level started {}", levelIndex));
  FBLog("level_started", {{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::LevelAchieved(int levelIndex) {
  logger.Log(fmt::format("FB Log: level achieved {}", levelIndex));
  FBLog("fb_mobile_level_achieved", {{"fb_level", levelIndex}});
}

void FacebookAnalyticsService::SendEventLog(const std::string& eventKey, ParameterDictionary additionData) {
  FBLog(eventKey, std::move(additionData));
}

void FacebookAnalyticsService::FBLog(std::string key, ParameterDictionary parameters) {
  // Written for each event, sent or queued; Deliver writes a second line when the event goes to
  // the SDK. It must precede the next line, which moves key away.
  logger.Log("FB Log attempt: " + key);
  PendingEvent event{std::move(key), std::move(parameters)};
  // Delivered within the call when the SDK is ready and nothing older waits (order is kept).
  if (sdk_.IsInitialized() && pending_.empty()) {
    Deliver(event);
    return;
  }
  // Making room before the push keeps the queue at 256 or fewer. With 300 events before
  // initialization, the first 44 are dropped and one warning is written.
  if (pending_.size() >= kMaxPendingEvents) {
    if (!warnedFull_) {
      host::Log::Warning(
          "analytics.facebook_queue_full: {} events wait for the Facebook SDK; dropping the oldest (\"{}\") and "
          "further ones while it stays full",
          pending_.size(), pending_.front().key);
      warnedFull_ = true;
    }
    pending_.pop_front();
  }
  pending_.push_back(std::move(event));
}

void FacebookAnalyticsService::Update() {
  // Ticking first means that a set-up finishing within this tick lets the queue drain in the same
  // frame.
  sdk_.Tick();
  if (!sdk_.IsInitialized()) return;
  while (!pending_.empty()) {
    // The event is moved out and popped before delivery, so a change to the queue during the SDK
    // call cannot invalidate the reference Deliver holds.
    PendingEvent event = std::move(pending_.front());
    pending_.pop_front();
    Deliver(event);
  }
  // Reached only with the queue empty, so the next time it fills up a new warning is due.
  warnedFull_ = false;
}

void FacebookAnalyticsService::Deliver(const PendingEvent& event) {
  logger.Log("FB Log: " + event.key);
  sdk_.LogAppEvent(event.key, std::nullopt, event.parameters);
}

void FlurryAnalyticsService::Start() {
  // The settings are read once, here, so changing the fields after Start has no effect on the SDK.
  vendor::FlurrySdk::Builder(sdk_)
      .WithCrashReporting(withCrashReporting)
      .WithLogEnabled(withLogEnabled)
      .WithLogLevel(logLevel)
      .WithMessaging(withMessaging)
      .Build(FLURRY_API_KEY());
  sdk_.SetVersionName(FLURRY_NAME());
}

void FlurryAnalyticsService::SendEventLog(const std::string& eventKey, ParameterDictionary additionData) {
  logger.Log("Flurry Event log: " + eventKey);
  sdk_.LogEvent(eventKey, TextForms(additionData));
}

void GameAnalyticsService::Awake() {
  AnalyticsService::Awake();
  host::Analytics::Initialize();
}

void GameAnalyticsService::LevelStarted(int levelIndex) {
  logger.Log(fmt::format("Send level started event lv{} to GA", levelIndex));
  // The index is used unshifted: index 4 becomes "Level_4", whereas AppMetrica's level_name for it
  // is "level_5".
  host::Analytics::NewProgressionEvent(host::AnalyticsProgressionStatus::Start, fmt::format("Level_{}", levelIndex));
}

void GameAnalyticsService::LevelAchieved(int levelIndex) {
  logger.Log(fmt::format("Send level achieved event lv{} to GA", levelIndex));
  host::Analytics::NewProgressionEvent(host::AnalyticsProgressionStatus::Complete, fmt::format("Level_{}", levelIndex));
}

void GameAnalyticsService::SendEventLog(const std::string& eventKey, ParameterDictionary /*additionData*/) {
  logger.Log("sending custom event log " + eventKey + " to GA");
}

}  // namespace Orvane
