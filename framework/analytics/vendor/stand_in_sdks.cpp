/*
 * Turns calls on the three SDK objects into records under the vendor's name and simulates their
 * initialisation with a small state machine in the shared base. StartSDK, Init and Build record
 * their call and then enter Begin; later Tick calls count the frames down, and Finish settles the
 * state, records the outcome and runs the callback. The frame count and the outcome come from a
 * process-wide table keyed by vendor name, so a change there affects every SDK object of that
 * vendor.
 */
#include "framework/analytics/vendor/stand_in_sdks.h"

#include <utility>

#include "host/services/analytics.h"

namespace Orvane::vendor {
namespace {

std::map<std::string, StandInBehaviour, std::less<>>& Behaviours() {
  static std::map<std::string, StandInBehaviour, std::less<>> behaviours;
  return behaviours;
}

// Starts from an explicit object, so an empty map dumps as an empty object and not as null.
nlohmann::json ToJson(const std::map<std::string, std::string>& values) {
  nlohmann::json j = nlohmann::json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j;
}

}  // namespace

// Adds a default entry on first use. The reference stays valid while other vendors are added,
// because map nodes do not move, but ResetBehaviours destroys the entries, so look the vendor up
// again after it.
StandInBehaviour& BehaviourOf(std::string_view vendor) {
  auto& all = Behaviours();
  auto it = all.find(vendor);
  if (it == all.end()) it = all.emplace(std::string(vendor), StandInBehaviour{}).first;
  return it->second;
}

void ResetBehaviours() { Behaviours().clear(); }

void StandInSdk::Record(std::string_view call, nlohmann::json fields) const {
  host::Analytics::RecordVendorCall(vendor_, call, std::move(fields));
}

// A call while starting or ready is dropped together with its callback; after a failure it starts
// over.
void StandInSdk::Begin(std::function<void(bool)> done) {
  if (state_ == State::Starting || state_ == State::Ready) return;
  done_ = std::move(done);
  state_ = State::Starting;
  // A negative count is taken as 0, which finishes before Begin returns. With 3, the ticks bring
  // framesLeft_ to 2, 1 and 0, and the third one finishes.
  framesLeft_ = std::max(0, BehaviourOf(vendor_).initFrames);
  if (framesLeft_ == 0) Finish();
}

void StandInSdk::Tick() {
  if (state_ != State::Starting) return;
  if (--framesLeft_ <= 0) Finish();
}

// Reads failInit here and not in Begin, so a change made during the countdown still decides the
// outcome.
void StandInSdk::Finish() {
  const bool ok = !BehaviourOf(vendor_).failInit;
  state_ = ok ? State::Ready : State::Failed;
  Record(ok ? "init_complete" : "init_failed");
  // The state is settled and done_ emptied before the callback runs, so after a failure the
  // callback can call Begin again without its new callback being lost.
  if (auto done = std::exchange(done_, nullptr)) done(ok);
}

void AppsFlyerSdk::SetIsDebug(bool debug) {
  debug_ = debug;
  Record("set_is_debug", {{"debug", debug}});
}

void AppsFlyerSdk::InitSDK(const std::string& devKey, const std::string& appId, IAppsFlyerConversionData* receiver) {
  receiver_ = receiver;
  initCalled_ = true;
  Record("init_sdk", {{"devKeySet", !devKey.empty()}, {"appIdSet", !appId.empty()}, {"receiver", receiver != nullptr}});
}

void AppsFlyerSdk::StartSDK() {
  Record("start_sdk", {{"initCalled", initCalled_}});
  // receiver_ is read when the outcome arrives, so it must still be alive then; this class does
  // not own it.
  Begin([this](bool ok) {
    if (receiver_ == nullptr) return;
    if (ok) {
      receiver_->onConversionDataSuccess("{\"af_status\":\"Organic\"}");
    } else {
      receiver_->onConversionDataFail("initialisation failed");
    }
  });
}

void AppsFlyerSdk::SendEvent(const std::string& eventName, const std::map<std::string, std::string>& eventValues) {
  Record("send_event", {{"eventName", eventName}, {"values", ToJson(eventValues).dump()}});
}

void AppsFlyerSdk::AFLog(const std::string& methodName, const std::string& text) {
  if (debug_) Record("log", {{"method", methodName}, {"text", text}});
}

void FacebookSdk::Init(std::function<void()> onInitComplete, std::function<void(bool)> /*onHideUnity*/) {
  Record("init");
  // The outcome is not passed on; callers tell success from failure with IsInitialized or
  // HasFailed.
  Begin([done = std::move(onInitComplete)](bool) {
    if (done) done();
  });
}

void FacebookSdk::ActivateApp() { Record("activate_app"); }

void FacebookSdk::LogAppEvent(const std::string& logEvent, std::optional<float> valueToSum,
                              const ParameterDictionary& parameters) {
  nlohmann::json fields = {{"logEvent", logEvent}};
  if (valueToSum) fields["valueToSum"] = *valueToSum;
  nlohmann::json params = nlohmann::json::object();
  for (const auto& [k, v] : parameters) {
    if (const auto* i = std::get_if<std::int32_t>(&v)) {
      params[k] = *i;
    } else if (const auto* s = std::get_if<std::string>(&v)) {
      params[k] = *s;
    } else {
      // Any other alternative is written as null, so its key still shows in the record.
      params[k] = nullptr;
    }
  }
  fields["parameters"] = params.dump();
  Record("log_app_event", std::move(fields));
}

FlurrySdk::Builder& FlurrySdk::Builder::WithCrashReporting(bool on) {
  options_["withCrashReporting"] = on;
  return *this;
}
FlurrySdk::Builder& FlurrySdk::Builder::WithLogEnabled(bool on) {
  options_["withLogEnabled"] = on;
  return *this;
}
FlurrySdk::Builder& FlurrySdk::Builder::WithLogLevel(LogLevel level) {
  options_["logLevel"] = std::string(ToString(level));
  return *this;
}
FlurrySdk::Builder& FlurrySdk::Builder::WithMessaging(bool on) {
  options_["withMessaging"] = on;
  return *this;
}

void FlurrySdk::Builder::Build(const std::string& apiKey) {
  // Works on a copy, so the builder's own options stay as they were set.
  nlohmann::json fields = options_;
  fields["apiKeySet"] = !apiKey.empty();
  sdk_.Record("build", std::move(fields));
  sdk_.Begin(nullptr);
}

void FlurrySdk::SetVersionName(const std::string& versionName) {
  Record("set_version_name", {{"versionNameSet", !versionName.empty()}});
}

void FlurrySdk::LogEvent(const std::string& eventName, const std::map<std::string, std::string>& parameters) {
  Record("log_event", {{"eventName", eventName}, {"parameters", ToJson(parameters).dump()}});
}

std::string_view ToString(FlurrySdk::LogLevel level) {
  switch (level) {
    case FlurrySdk::LogLevel::VERBOSE:
      return "VERBOSE";
    case FlurrySdk::LogLevel::DEBUG:
      return "DEBUG";
    case FlurrySdk::LogLevel::INFO:
      return "INFO";
    case FlurrySdk::LogLevel::WARN:
      return "WARN";
    case FlurrySdk::LogLevel::ERROR:
      return "ERROR";
    case FlurrySdk::LogLevel::ASSERT:
      return "ASSERT";
  }
  // Reached only by a value outside the enumerators.
  return "VERBOSE";
}

}  // namespace Orvane::vendor
