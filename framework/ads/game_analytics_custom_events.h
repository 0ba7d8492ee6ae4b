#pragma once
// GameAnalyticsCustomEvents: the game's own progression, upgrade and rewarded-ad events, sent
// straight to the analytics SDK layer.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/content/type_registry.h"
#include "host/scene/component.h"

class GameAnalyticsCustomEvents : public host::Component {
 public:
  enum class RewardedAdType : std::int32_t { None = 0, Upgrade = 1, FillUpTiles = 2, BonusMoney = 3 };

  // Kind of the last rewarded ad whose show request was accepted; labels later ad events.
  static RewardedAdType rewardedAdType;

  static void SendUpgradeEvent(std::string_view name, std::int32_t level);
  static void SendRewardedAdShowed();
  static void SendRewardedAdClicked();
  static void SendZoneStarted(std::int32_t level, std::int32_t zone);
  static void SendZoneCompleted(std::int32_t level, std::int32_t zone);

  // Identifier of the game's rewarded ad unit (16 lower-case hex digits). A setting kept with the
  // events it labels, not a secret; nothing reads it, the ad-mediation layer has its own settings.
  static constexpr std::string_view ID = "5c1e8a07d93b4f26";

  // No design-time settings: every member the game uses is static.
  static void Describe(host::TypeBuilder<GameAnalyticsCustomEvents>& t);

 private:
  // Placement name of a rewarded-ad kind; "None" for None and any value outside the enumeration.
  static std::string RewardedAdTypeToString(RewardedAdType type);
};
