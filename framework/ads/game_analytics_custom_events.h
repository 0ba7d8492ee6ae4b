#pragma once
// GameAnalyticsCustomEvents: the game's own progression, upgrade and rewarded-ad events, sent
// straight to the analytics SDK layer.
#include <cstdint>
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
};
