#pragma once
// Our stand-ins for the outside analytics SDKs the services talk to (AppsFlyer, Facebook app
// events, Flurry). None reaches a server: every call is recorded with its fields to the analytics
// outbox (host::Analytics::RecordVendorCall, "kind": "vendor"), and each behaves like its vendor
// where the services depend on it: initialisation takes a few frames and can fail.
//
// Keys and ids handed to an SDK are never recorded: a call records whether they were set.
// Main thread only. Each service owns its SDK object and steps it once a frame (Tick).
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

#include "framework/analytics/analytics_manager.h"

namespace Orvane::vendor {

// How a stand-in's initialisation goes; per vendor, process-wide, for tests and tools to set.
struct StandInBehaviour {
  int initFrames = 3;     // frames from the init call to its outcome (0: within the call)
  bool failInit = false;  // the outcome is a failure
};
// The behaviour of "appsflyer", "facebook" or "flurry" (any other name has its own entry too).
StandInBehaviour& BehaviourOf(std::string_view vendor);
// Every vendor back to the defaults.
void ResetBehaviours();

// Initialisation shared by the stand-ins: started by Begin, decided by Tick after the vendor's
// initFrames, recorded as "init_complete" or "init_failed".
class StandInSdk {
 public:
  explicit StandInSdk(std::string vendor) : vendor_(std::move(vendor)) {}
  virtual ~StandInSdk() = default;

  bool IsInitialized() const { return state_ == State::Ready; }
  bool HasFailed() const { return state_ == State::Failed; }
  // Steps a pending initialisation by one frame.
  void Tick();

 protected:
  void Record(std::string_view call, nlohmann::json fields = nlohmann::json::object()) const;
  // Starts initialising (again only after a failure); `done` hears the outcome.
  void Begin(std::function<void(bool ok)> done);

 private:
  enum class State { Idle, Starting, Ready, Failed };
  void Finish();

  std::string vendor_;
  State state_ = State::Idle;
  int framesLeft_ = 0;
  std::function<void(bool)> done_;
};

// The receiver of AppsFlyer's attribution reports.
class IAppsFlyerConversionData {
 public:
  virtual ~IAppsFlyerConversionData() = default;
  virtual void onConversionDataSuccess(const std::string& conversionData) = 0;
  virtual void onConversionDataFail(const std::string& error) = 0;
  virtual void onAppOpenAttribution(const std::string& attributionData) = 0;
  virtual void onAppOpenAttributionFailure(const std::string& error) = 0;
};

class AppsFlyerSdk : public StandInSdk {
 public:
  AppsFlyerSdk() : StandInSdk("appsflyer") {}
  void SetIsDebug(bool debug);
  bool isDebug() const { return debug_; }
  void InitSDK(const std::string& devKey, const std::string& appId, IAppsFlyerConversionData* receiver);
  // Starts the SDK; the conversion report reaches the receiver when initialisation ends.
  void StartSDK();
  void SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues);
  // The SDK's debug log (written only in debug mode; recorded as a "log" call).
  void AFLog(const std::string& methodName, const std::string& text);

 private:
  bool debug_ = false;
  bool initCalled_ = false;
  IAppsFlyerConversionData* receiver_ = nullptr;
};

class FacebookSdk : public StandInSdk {
 public:
  FacebookSdk() : StandInSdk("facebook") {}
  // onInitComplete when initialisation ends either way; onHideUnity(shown) when the SDK's own
  // screens cover or uncover the game (the stand-in has none).
  void Init(std::function<void()> onInitComplete, std::function<void(bool shown)> onHideUnity);
  void ActivateApp();
  // Values keep their types (integers as JSON numbers).
  void LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum, const ParameterDictionary& parameters);
};

class FlurrySdk : public StandInSdk {
 public:
  enum class LogLevel { VERBOSE, DEBUG, INFO, WARN, ERROR, ASSERT };

  class Builder {
   public:
    explicit Builder(FlurrySdk& sdk) : sdk_(sdk) {}
    Builder& WithCrashReporting(bool on);
    Builder& WithLogEnabled(bool on);
    Builder& WithLogLevel(LogLevel level);
    Builder& WithMessaging(bool on);
    void Build(const std::string& apiKey);

   private:
    FlurrySdk& sdk_;
    nlohmann::json options_ = nlohmann::json::object();
  };

  FlurrySdk() : StandInSdk("flurry") {}
  void SetVersionName(const std::string& versionName);
  void LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters);
};

std::string_view ToString(FlurrySdk::LogLevel level);

}  // namespace Orvane::vendor
