#pragma once
// Advertising: the advertising module of the mobile-services runtime, standing in for a real ad
// network. Stepped by MobileServices once per frame in real time:
//
//   Initialize -> (runtime initialised) -> advertisingInitializeDelay -> initialised; then each
//   format (interstitial, rewarded) loads: after loadDelay a fill draw (fillRate) makes it ready,
//   or it waits retryDelay and loads again. A shown ad plays for its duration and completes, or
//   is closed early; either way the next one starts loading.
//
// Only one full-screen ad shows at a time. Readiness can be held by the settings or by tests.
#include <string>

#include "host/core/event.h"
#include "host/services/ad_mediation_client.h"
#include "host/services/ads_settings.h"

namespace host {

class Random;

enum class AdFormat { Interstitial, Rewarded };
enum class BannerPosition { Top, Bottom };

class Advertising {
 public:
  Advertising(const AdsSettings& settings, AdMediationClient& client, Random& random);

  // Starts initialising; it completes once the runtime is initialised and the delay has passed.
  void Initialize();
  bool IsInitialized() const { return initialized_; }

  // A banner asked for before initialisation appears once advertising is initialised.
  void ShowBanner(BannerPosition position);
  void HideBanner();
  bool IsBannerShown() const { return bannerShown_ && initialized_; }
  BannerPosition bannerPosition() const { return bannerPosition_; }

  bool IsInterstitialReady() const;
  // False (one "ads.not_ready" warning) when no interstitial is ready or another ad shows.
  bool ShowInterstitial();
  bool IsRewardedAdReady() const;
  // False (one "ads.not_ready" warning) when no rewarded ad is ready or another ad shows.
  bool ShowRewardedAd();

  // An interstitial closed (played out or closed early).
  Event<const std::string&, const std::string&> OnInterstitialAdCompleted;  // network, placement
  // A rewarded ad was watched to completion: the reward is due.
  Event<const std::string&, const std::string&> OnRewardedAdCompleted;  // network, placement
  // A shown rewarded ad closed without completion: no reward.
  Event<const std::string&, const std::string&> OnRewardedAdClosed;  // network, placement

  // The full-screen ad in progress, if any.
  bool IsShowing() const { return showing_ != Showing::None; }
  bool IsShowing(AdFormat format) const;
  // Real seconds until the showing ad completes; 0 when none shows.
  float SecondsLeft() const;

  // Test and player controls.
  // Holds a format ready (Always) or not ready (Never), or returns it to the simulation; a held
  // state applies from now on (a showing ad plays on).
  void SetReadiness(AdFormat format, AdReadiness readiness);
  // The showing ad plays out now (rewarded: completion and reward).
  void CompleteNow();
  // The showing ad closes now without completion (the close button).
  void CloseEarly();
  // The player taps the showing ad (rewarded: the clicked event).
  void Click();

  // Counters, for tests and the placeholder view.
  int interstitialShows() const { return interstitialShows_; }
  int rewardedShows() const { return rewardedShows_; }
  int bannerShows() const { return bannerShows_; }

  // One frame of `realSeconds`; `runtimeReady`: the runtime has initialised.
  void Step(float realSeconds, bool runtimeReady);

 private:
  enum class SlotState { Idle, Loading, Ready, Retry };
  enum class Showing { None, Interstitial, Rewarded };
  struct Slot {
    SlotState state = SlotState::Idle;
    float timer = 0;  // seconds left in Loading or Retry
    AdReadiness readiness = AdReadiness::Simulated;
  };
  Slot& SlotOf(AdFormat f) { return f == AdFormat::Interstitial ? interstitial_ : rewarded_; }
  const Slot& SlotOf(AdFormat f) const { return f == AdFormat::Interstitial ? interstitial_ : rewarded_; }
  static bool IsReady(const Slot& s);
  void StartLoading(Slot& s);
  void StepSlot(Slot& s, float dt);
  void ApplyReadiness(Slot& s);
  // Ends the showing ad; `completed`: played out (not closed early).
  void Finish(bool completed);

  const AdsSettings& settings_;
  AdMediationClient& client_;
  Random& random_;
  bool initializeRequested_ = false;
  bool initialized_ = false;
  float initializeTimer_ = 0;
  bool bannerShown_ = false;
  BannerPosition bannerPosition_ = BannerPosition::Bottom;
  Slot interstitial_;
  Slot rewarded_;
  Showing showing_ = Showing::None;
  float showTimer_ = 0;
  bool displayedPending_ = false;  // the rewarded-displayed report goes out on the next step
  int interstitialShows_ = 0;
  int rewardedShows_ = 0;
  int bannerShows_ = 0;
};

}  // namespace host
