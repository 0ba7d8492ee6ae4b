/*
 * Checks analytics events and turns them into names and JSON. Validate, KindOf and ToJson each
 * visit the payload variant and pick the branch for the kind it holds; Validate returns the first
 * problem it finds as an analytics.invalid_event failure. ToJson does no checking itself, so
 * AnalyticsSdk::Submit calls Validate first and sets the sequence and game time before converting.
 * The code holds no state, so a result depends on the event alone.
 */
#include "host/services/analytics_event.h"

#include <fmt/format.h>

#include <cmath>

namespace host {
namespace {

Status Invalid(std::string reason) { return Status::Fail("analytics.invalid_event", std::move(reason)); }

// Letters, digits, space and - _ . ( ) ! ?; 1..64 characters.
bool IsValidId(std::string_view id) {
  if (id.empty() || id.size() > kAnalyticsMaxIdLength) return false;
  for (char c : id) {
    // Spelled-out ASCII ranges do not depend on the locale, and the bytes of multi-byte UTF-8
    // characters fall outside them, so an accented letter is refused.
    const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == ' ' ||
                    c == '-' || c == '_' || c == '.' || c == '(' || c == ')' || c == '!' || c == '?';
    if (!ok) return false;
  }
  return true;
}

// Lower-case letters, digits and '_'; 1..64 characters.
bool IsValidSdkName(std::string_view name) {
  if (name.empty() || name.size() > kAnalyticsMaxIdLength) return false;
  for (char c : name) {
    if (!((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
  }
  return true;
}

// Ids are quoted through JSON so control characters and quotes read unambiguously in the log.
std::string Quoted(std::string_view id) {
  // The arguments ask for compact output with UTF-8 kept as it is; replace puts U+FFFD in place of
  // malformed UTF-8, where the default handler would throw while the error message is being built.
  return nlohmann::json(std::string(id)).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

Status ValidateProgression(const ProgressionEvent& e) {
  if (e.progression.empty() || e.progression.size() > kAnalyticsMaxProgressionIds) {
    return Invalid(
        fmt::format("progression event needs 1 to {} ids, got {}", kAnalyticsMaxProgressionIds, e.progression.size()));
  }
  // The message counts from 1: for {"w1", "", "l3"} it names progression id 2, which is how a
  // third id without a second gets refused.
  for (std::size_t i = 0; i < e.progression.size(); ++i) {
    if (!IsValidId(e.progression[i])) {
      return Invalid(
          fmt::format("progression id {} {} is empty, longer than {} or has characters outside "
                      "letters, digits, space and -_.()!?",
                      i + 1, Quoted(e.progression[i]), kAnalyticsMaxIdLength));
    }
  }
  return Status::Ok();
}

// Walks the ':'-separated parts in place. For "a:b" the first pass takes "a" and moves begin to 2,
// the second finds no further ':' and takes "b", so parts ends at 2.
Status ValidateDesign(const DesignEvent& e) {
  std::size_t parts = 0;
  std::size_t begin = 0;
  while (true) {
    const std::size_t end = e.eventId.find(':', begin);
    const std::string_view part =
        std::string_view(e.eventId).substr(begin, end == std::string::npos ? std::string::npos : end - begin);
    // An empty part fails IsValidId, which refuses "a::b" and also "a:", where begin equals the
    // size and substr yields an empty view. parts is raised before the comparison, so exactly the
    // maximum count still passes.
    if (!IsValidId(part) || ++parts > kAnalyticsMaxDesignParts) {
      return Invalid(
          fmt::format("design event id {} needs 1 to {} ':'-separated parts of 1 to {} letters, digits, "
                      "spaces or -_.()!?",
                      Quoted(e.eventId), kAnalyticsMaxDesignParts, kAnalyticsMaxIdLength));
    }
    if (end == std::string::npos) break;
    begin = end + 1;
  }
  // JSON has no NaN or infinity, and nlohmann::json would write null for them. An event with no
  // value skips the check.
  if (e.value && !std::isfinite(*e.value)) {
    return Invalid(fmt::format("design event {} has a value that is not finite", Quoted(e.eventId)));
  }
  return Status::Ok();
}

Status ValidateAd(const AdEvent& e) {
  if (!IsValidSdkName(e.adSdkName)) {
    return Invalid(fmt::format("ad SDK name {} must be 1 to {} lower-case letters, digits or '_'", Quoted(e.adSdkName),
                               kAnalyticsMaxIdLength));
  }
  if (!IsValidId(e.placement)) {
    return Invalid(
        fmt::format("ad placement {} is empty, longer than {} or has characters outside letters, "
                    "digits, space and -_.()!?",
                    Quoted(e.placement), kAnalyticsMaxIdLength));
  }
  return Status::Ok();
}

Status ValidateVendorCall(const VendorCallEvent& e) {
  if (!IsValidSdkName(e.vendor) || !IsValidSdkName(e.call)) {
    return Invalid(
        fmt::format("vendor call {}.{} needs vendor and call names of 1 to {} lower-case letters, digits or '_'",
                    Quoted(e.vendor), Quoted(e.call), kAnalyticsMaxIdLength));
  }
  // Both names passed the check above, so from here they go into messages unquoted. An empty
  // object is accepted; a default-constructed json is null and is refused.
  if (!e.fields.is_object())
    return Invalid(fmt::format("vendor call {}.{} has fields that are not an object", e.vendor, e.call));
  for (const auto& [key, value] : e.fields.items()) {
    // Keeps fields one level deep: is_structured is true for both objects and arrays. Keys are
    // limited by their length in bytes, not by character set.
    if (key.empty() || key.size() > kAnalyticsMaxIdLength || value.is_structured() || value.is_null()) {
      return Invalid(
          fmt::format("vendor call {}.{}: field {} is not a 1 to {} character key with a string, number or bool",
                      e.vendor, e.call, Quoted(key), kAnalyticsMaxIdLength));
    }
  }
  return Status::Ok();
}

}  // namespace

std::string_view ToString(AnalyticsProgressionStatus status) {
  switch (status) {
    case AnalyticsProgressionStatus::Start:
      return "start";
    case AnalyticsProgressionStatus::Complete:
      return "complete";
    case AnalyticsProgressionStatus::Fail:
      return "fail";
  }
  // Reached only by a value outside the enumerators, such as one cast from an integer. Without a
  // default label, compilers can warn when a new enumerator has no case.
  return "unknown";
}

std::string_view ToString(AnalyticsAdAction action) {
  switch (action) {
    case AnalyticsAdAction::Show:
      return "show";
    case AnalyticsAdAction::Clicked:
      return "clicked";
    case AnalyticsAdAction::FailedShow:
      return "failed_show";
    case AnalyticsAdAction::RewardReceived:
      return "reward_received";
    case AnalyticsAdAction::Request:
      return "request";
    case AnalyticsAdAction::Loaded:
      return "loaded";
  }
  return "unknown";
}

std::string_view ToString(AnalyticsAdType type) {
  switch (type) {
    case AnalyticsAdType::Video:
      return "video";
    case AnalyticsAdType::RewardedVideo:
      return "rewarded_video";
    case AnalyticsAdType::Playable:
      return "playable";
    case AnalyticsAdType::Interstitial:
      return "interstitial";
    case AnalyticsAdType::OfferWall:
      return "offer_wall";
    case AnalyticsAdType::Banner:
      return "banner";
  }
  return "unknown";
}

std::string_view KindOf(const AnalyticsEvent& event) {
  struct Visitor {
    std::string_view operator()(const ProgressionEvent&) const { return "progression"; }
    std::string_view operator()(const DesignEvent&) const { return "design"; }
    std::string_view operator()(const AdEvent&) const { return "ad"; }
    std::string_view operator()(const VendorCallEvent&) const { return "vendor"; }
  };
  // std::visit needs an overload for each alternative, so a new payload kind does not compile
  // until it gets a name here.
  return std::visit(Visitor{}, event.payload);
}

Status Validate(const AnalyticsEvent& event) {
  struct Visitor {
    Status operator()(const ProgressionEvent& e) const { return ValidateProgression(e); }
    Status operator()(const DesignEvent& e) const { return ValidateDesign(e); }
    Status operator()(const AdEvent& e) const { return ValidateAd(e); }
    Status operator()(const VendorCallEvent& e) const { return ValidateVendorCall(e); }
  };
  return std::visit(Visitor{}, event.payload);
}

nlohmann::json ToJson(const AnalyticsEvent& event) {
  nlohmann::json j;
  j["seq"] = event.sequence;
  j["time"] = event.gameTime;
  j["kind"] = KindOf(event);
  struct Visitor {
    nlohmann::json& j;
    void operator()(const ProgressionEvent& e) const {
      j["status"] = ToString(e.status);
      j["progression"] = e.progression;
    }
    void operator()(const DesignEvent& e) const {
      j["eventId"] = e.eventId;
      if (e.value) j["value"] = *e.value;
    }
    void operator()(const AdEvent& e) const {
      j["action"] = ToString(e.action);
      j["adType"] = ToString(e.adType);
      j["adSdkName"] = e.adSdkName;
      j["placement"] = e.placement;
    }
    void operator()(const VendorCallEvent& e) const {
      j["vendor"] = e.vendor;
      j["call"] = e.call;
      // Kept nested, so a vendor field named "seq" or "kind" cannot overwrite the event's own key.
      j["fields"] = e.fields;
    }
  };
  std::visit(Visitor{j}, event.payload);
  return j;
}

}  // namespace host
