#pragma once
// Analytics: the static operations of the analytics layer, as a vendor SDK offers them. Each one
// goes to AnalyticsSdk::Current(); with none set the event is dropped silently, so a scene or a
// test without analytics runs unchanged.
#include <nlohmann/json.hpp>
#include <string_view>

#include "host/services/analytics_event.h"

namespace host {

class Analytics {
 public:
  // Initialises the current layer (the app module does this at start-up).
  static void Initialize();
  static bool IsInitialized();

  // Progression with one to three ids, coarse to fine; empty trailing ids are left out.
  static void NewProgressionEvent(AnalyticsProgressionStatus status, std::string_view progression01,
                                  std::string_view progression02 = {}, std::string_view progression03 = {});
  static void NewDesignEvent(std::string_view eventId);
  static void NewDesignEvent(std::string_view eventId, float value);
  static void NewAdEvent(AnalyticsAdAction action, AnalyticsAdType adType, std::string_view adSdkName,
                         std::string_view placement);
  // One call into a vendor SDK's stand-in, recorded with its fields (see VendorCallEvent).
  static void RecordVendorCall(std::string_view vendor, std::string_view call,
                               nlohmann::json fields = nlohmann::json::object());
};

}  // namespace host
