#pragma once
// AdsManager: the game's single front to advertising: banner, timed interstitials, and rewarded
// ads requested by kind, whose completion is announced through OnRewardedAdCompleted.
#include "framework/ads/game_analytics_custom_events.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"

class AdsManager : public host::Component {
 public:
  // The process-wide instance: the last one created; nullptr once it is destroyed.
  static AdsManager* Instance();

  // Raised when a rewarded ad was watched to completion. Requesters subscribe only after an
  // accepted request, and their handler unsubscribes itself before granting the reward.
  static host::Event<> OnRewardedAdCompleted;
  // Raised when a shown rewarded ad closed without completion (skipped or failed). A requester
  // waiting for its reward drops its OnRewardedAdCompleted subscription here, so a later ad
  // cannot grant an earlier, unwatched reward.
  static host::Event<> OnRewardedAdSkipped;

  // Shows a rewarded ad of `type` when one is ready; false ("Rewarded Ad not ready") otherwise.
  static bool ShowRewardedAd(GameAnalyticsCustomEvents::RewardedAdType type);
};
