/*
 * Turns plain calls such as a progression step or an ad action into AnalyticsEvent values and
 * hands them to whichever AnalyticsSdk is current. Nothing is kept here: each call looks the SDK
 * up afresh, so with none set the calls do nothing and IsInitialized is false. Checks on ids
 * happen later, in the SDK's Submit, whose result is discarded, so callers here do not learn that
 * an event was dropped.
 */
#include "host/services/analytics.h"

#include <string>
#include <utility>

#include "host/services/analytics_sdk.h"

namespace host {
namespace {

void Send(AnalyticsEvent event) {
  if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->Submit(std::move(event));
}

}  // namespace

void Analytics::Initialize() {
  if (AnalyticsSdk* sdk = AnalyticsSdk::Current()) sdk->Initialize();
}

bool Analytics::IsInitialized() {
  const AnalyticsSdk* sdk = AnalyticsSdk::Current();
  return sdk != nullptr && sdk->initialized();
}

void Analytics::NewProgressionEvent(AnalyticsProgressionStatus status, std::string_view progression01,
                                    std::string_view progression02, std::string_view progression03) {
  // Leaves before any string is copied when no SDK is set; Send would drop the event anyway.
  if (AnalyticsSdk::Current() == nullptr) return;
  ProgressionEvent e{status, {std::string(progression01)}};
  // A third id without a second stays in as an empty second id, which validation refuses.
  if (!progression02.empty() || !progression03.empty()) e.progression.emplace_back(progression02);
  if (!progression03.empty()) e.progression.emplace_back(progression03);
  Send({.payload = std::move(e)});
}

void Analytics::NewDesignEvent(std::string_view eventId) {
  if (AnalyticsSdk::Current() == nullptr) return;
  // No value is different from a value of 0: nullopt leaves the value key out of the JSON.
  Send({.payload = DesignEvent{std::string(eventId), std::nullopt}});
}

void Analytics::NewDesignEvent(std::string_view eventId, float value) {
  if (AnalyticsSdk::Current() == nullptr) return;
  Send({.payload = DesignEvent{std::string(eventId), value}});
}

void Analytics::NewAdEvent(AnalyticsAdAction action, AnalyticsAdType adType, std::string_view adSdkName,
                           std::string_view placement) {
  if (AnalyticsSdk::Current() == nullptr) return;
  Send({.payload = AdEvent{action, adType, std::string(adSdkName), std::string(placement)}});
}

void Analytics::RecordVendorCall(std::string_view vendor, std::string_view call, nlohmann::json fields) {
  if (AnalyticsSdk::Current() == nullptr) return;
  Send(AnalyticsEvent{.payload = VendorCallEvent{std::string(vendor), std::string(call), std::move(fields)}});
}

}  // namespace host
