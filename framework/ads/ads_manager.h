#pragma once
// AdsManager: the game's single front to advertising: banner, timed interstitials, and rewarded
// ads requested by kind, whose completion is announced through OnRewardedAdCompleted.
#include <string>

#include "framework/ads/game_analytics_custom_events.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/core/object.h"

namespace host {
class Advertising;
class AdMediationClient;
class MobileServices;
}  // namespace host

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

  bool showBannerAd = false;            // show a banner at the bottom before the first frame
  bool showInterstitialAd = false;      // run the interstitial routine
  float interstitialStartDelay = 0.0f;  // scaled seconds before the first interstitial
  float interstitialInterval = 0.0f;    // scaled seconds from an interstitial's close to the next
  // True from an interstitial's show until the advertising module reports it completed.
  bool isInterstitialAdShowing = false;

  // Creation: becomes the instance, starts the mobile-services runtime and advertising, and
  // subscribes to their events.
  void Awake() override;
  // Banner and the interstitial routine, as the settings ask.
  void Start() override;
  // Drops the subscriptions to the services, which outlive this component.
  void OnDestroy() override;

  void HandleInterstitialAdCompleted(const std::string& network, const std::string& placement);
  void HandleRewardedAdCompleted(const std::string& network, const std::string& placement);
  // A shown rewarded ad closed without completion: raises OnRewardedAdSkipped.
  void HandleRewardedAdClosed(const std::string& network, const std::string& placement);

  static void Describe(host::TypeBuilder<AdsManager>& t);

 private:
  // Shows interstitials on a timer for as long as this component lives.
  host::Routine CRShowInterstitials();

  static host::Ref<AdsManager> instance_;
  host::MobileServices* services_ = nullptr;
  host::Advertising* advertising_ = nullptr;
  host::AdMediationClient* mediation_ = nullptr;
  host::EventToken runtimeInitializedToken_ = 0;
  host::EventToken displayedToken_ = 0;
  host::EventToken clickedToken_ = 0;
};
