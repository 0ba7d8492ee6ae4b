/*
 * Turns upgrades, zone progress and rewarded-ad reports into calls to the analytics layer. The
 * rewarded-ad events take no kind as argument: they read the static rewardedAdType at the moment
 * of sending, which AdsManager writes just before it asks for a show.
 */
#include "framework/ads/game_analytics_custom_events.h"

#include <fmt/format.h>

#include "host/services/analytics.h"

namespace {

// The ad-mediation SDK that shows the game's rewarded ads, as the analytics layer names it.
constexpr std::string_view kAdSdkName = "applovin";

// constexpr so that the static_assert below can run it during the build; upper-case digits are
// refused.
constexpr bool IsAdUnitId(std::string_view id) {
  if (id.size() != 16) return false;
  for (char c : id) {
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
  }
  return true;
}
static_assert(IsAdUnitId(GameAnalyticsCustomEvents::ID), "ID is 16 lower-case hexadecimal digits");

}  // namespace

// An ad event sent before any request is labelled "None".
GameAnalyticsCustomEvents::RewardedAdType GameAnalyticsCustomEvents::rewardedAdType =
    GameAnalyticsCustomEvents::RewardedAdType::None;

void GameAnalyticsCustomEvents::Describe(host::TypeBuilder<GameAnalyticsCustomEvents>& /*t*/) {}

void GameAnalyticsCustomEvents::SendUpgradeEvent(std::string_view name, std::int32_t level) {
  // The design event takes a float, which holds whole levels exactly up to 16,777,216.
  host::Analytics::NewDesignEvent(name, static_cast<float>(level));
}

void GameAnalyticsCustomEvents::SendRewardedAdShowed() {
  host::Analytics::NewAdEvent(host::AnalyticsAdAction::Show, host::AnalyticsAdType::RewardedVideo, kAdSdkName,
                              RewardedAdTypeToString(rewardedAdType));
}

void GameAnalyticsCustomEvents::SendRewardedAdClicked() {
  host::Analytics::NewAdEvent(host::AnalyticsAdAction::Clicked, host::AnalyticsAdType::RewardedVideo, kAdSdkName,
                              RewardedAdTypeToString(rewardedAdType));
}

// Level 3, zone 2 is sent as "Level3" and "Zone2". SendZoneCompleted must build the same two
// strings, or a zone's start and completion no longer match.
void GameAnalyticsCustomEvents::SendZoneStarted(std::int32_t level, std::int32_t zone) {
  host::Analytics::NewProgressionEvent(host::AnalyticsProgressionStatus::Start, fmt::format("Level{}", level),
                                       fmt::format("Zone{}", zone));
}

void GameAnalyticsCustomEvents::SendZoneCompleted(std::int32_t level, std::int32_t zone) {
  host::Analytics::NewProgressionEvent(host::AnalyticsProgressionStatus::Complete, fmt::format("Level{}", level),
                                       fmt::format("Zone{}", zone));
}

std::string GameAnalyticsCustomEvents::RewardedAdTypeToString(RewardedAdType type) {
  // There is no default case, so compilers that check enum switches can warn when a new kind lacks
  // a name.
  switch (type) {
    case RewardedAdType::Upgrade:
      return "Upgrade";
    case RewardedAdType::FillUpTiles:
      return "FillUpTiles";
    case RewardedAdType::BonusMoney:
      return "BonusMoney";
    case RewardedAdType::None:
      break;
  }
  return "None";
}
