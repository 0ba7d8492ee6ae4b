#pragma once
// AnalyticsEvent: one event of the analytics layer (progression, design or ad), with the checks a
// vendor SDK applies before it accepts one and the JSON form the outbox file stores.
#include <cstdint>
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "host/core/result.h"

namespace host {

enum class AnalyticsProgressionStatus { Start, Complete, Fail };
enum class AnalyticsAdAction { Show, Clicked, FailedShow, RewardReceived, Request, Loaded };
enum class AnalyticsAdType { Video, RewardedVideo, Playable, Interstitial, OfferWall, Banner };

// The player reached, finished or failed a step of play; ids go from coarse to fine
// ("Level3", "Zone0").
struct ProgressionEvent {
  AnalyticsProgressionStatus status = AnalyticsProgressionStatus::Start;
  std::vector<std::string> progression;  // 1..3 ids
};

// A game-defined happening; the id may name a hierarchy with ':' ("upgrade:speed").
struct DesignEvent {
  std::string eventId;
  std::optional<float> value;
};

// Something an ad did, as the ad SDK reported it.
struct AdEvent {
  AnalyticsAdAction action = AnalyticsAdAction::Show;
  AnalyticsAdType adType = AnalyticsAdType::RewardedVideo;
  std::string adSdkName;  // lower case ("applovin")
  std::string placement;
};

// One call into a vendor SDK's stand-in ("appsflyer", "init"), with the fields the call was given.
// Fields are flat: string keys to strings, numbers or booleans. Secrets (keys, ids) are never put
// here: callers record whether they were set, not their values.
struct VendorCallEvent {
  std::string vendor;  // lower case ("facebook")
  std::string call;    // the SDK operation ("log_app_event")
  nlohmann::json fields = nlohmann::json::object();
};

struct AnalyticsEvent {
  // Set by the layer when it accepts the event: 1, 2, 3, ... per session, and game seconds.
  std::uint64_t sequence = 0;
  double gameTime = 0;
  std::variant<ProgressionEvent, DesignEvent, AdEvent, VendorCallEvent> payload;
};

// Limits the layer checks (longer or stranger ids are refused, as a vendor's backend would).
inline constexpr std::size_t kAnalyticsMaxIdLength = 64;
inline constexpr std::size_t kAnalyticsMaxDesignParts = 5;
inline constexpr std::size_t kAnalyticsMaxProgressionIds = 3;

std::string_view ToString(AnalyticsProgressionStatus status);  // "start", "complete", "fail"
std::string_view ToString(AnalyticsAdAction action);           // "show", "clicked", ...
std::string_view ToString(AnalyticsAdType type);               // "rewarded_video", ...
// "progression", "design", "ad" or "vendor".
std::string_view KindOf(const AnalyticsEvent& event);

// Ok, or "analytics.invalid_event" with the reason: empty, too long or badly formed ids, a
// missing or surplus progression id, a value that is not finite, a malformed ad SDK name, a vendor
// call with a malformed vendor or call name or with fields that are not a flat object.
Status Validate(const AnalyticsEvent& event);

// One outbox line's object: "seq", "time", "kind" and the payload's fields (a vendor call: "vendor",
// "call" and "fields").
nlohmann::json ToJson(const AnalyticsEvent& event);

}  // namespace host
