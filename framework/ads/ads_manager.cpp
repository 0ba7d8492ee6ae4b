/*
 * Ties the world's three ad services to the game. Awake looks them up and subscribes, Start then
 * shows the banner and launches the interstitial routine, and OnDestroy undoes the subscriptions.
 * A rewarded request goes in through the static ShowRewardedAd, and its outcome comes back from
 * the advertising service to a handler that re-raises it on a static event. The three service
 * pointers are either all set or all null, so the rest of the code can test one and rely on the
 * others.
 */
#include "framework/ads/ads_manager.h"

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/services/ad_mediation_client.h"
#include "host/services/advertising.h"
#include "host/services/mobile_services.h"

host::Event<> AdsManager::OnRewardedAdCompleted;
host::Event<> AdsManager::OnRewardedAdSkipped;
host::Ref<AdsManager> AdsManager::instance_;

AdsManager* AdsManager::Instance() { return instance_.Get(); }

// isInterstitialAdShowing is left out because it is the routine's running state, not a setting.
void AdsManager::Describe(host::TypeBuilder<AdsManager>& t) {
  t.Field("showBannerAd", &AdsManager::showBannerAd);
  t.Field("showInterstitialAd", &AdsManager::showInterstitialAd);
  t.Field("interstitialStartDelay", &AdsManager::interstitialStartDelay);
  t.Field("interstitialInterval", &AdsManager::interstitialInterval);
}

void AdsManager::Awake() {
  // Set before the service check, so Instance() can be non-null while advertising_ is null;
  // ShowRewardedAd tests for both.
  instance_ = this;
  services_ = world().GetService<host::MobileServices>();
  advertising_ = world().GetService<host::Advertising>();
  mediation_ = world().GetService<host::AdMediationClient>();
  if (services_ == nullptr || advertising_ == nullptr || mediation_ == nullptr) {
    host::Log::Warning("ads.unavailable: no mobile-services runtime in this world; no ads will show");
    // Clears whichever services were found, so a partial set counts as none and Start and
    // OnDestroy skip their work.
    services_ = nullptr;
    advertising_ = nullptr;
    mediation_ = nullptr;
    return;
  }
  // Subscribed ahead of Initialize so that a report raised during that call is still heard. The
  // token is kept because a lambda, unlike a member handler, cannot be named again to unsubscribe
  // it.
  runtimeInitializedToken_ =
      services_->OnInitialized.Subscribe([] { host::Log::Info("Mobile services runtime initialised"); });
  services_->Initialize();
  advertising_->OnInterstitialAdCompleted.Subscribe(this, &AdsManager::HandleInterstitialAdCompleted);
  advertising_->OnRewardedAdCompleted.Subscribe(this, &AdsManager::HandleRewardedAdCompleted);
  advertising_->OnRewardedAdClosed.Subscribe(this, &AdsManager::HandleRewardedAdClosed);
  advertising_->Initialize();
  // Only the current instance relays the process-wide reports: a second manager in the scene must
  // not double the analytics events or the rewards.
  displayedToken_ = mediation_->OnRewardedAdDisplayed.Subscribe([this](const host::AdInfo&) {
    if (Instance() == this) GameAnalyticsCustomEvents::SendRewardedAdShowed();
  });
  clickedToken_ = mediation_->OnRewardedAdClicked.Subscribe([this](const host::AdInfo&) {
    if (Instance() == this) GameAnalyticsCustomEvents::SendRewardedAdClicked();
  });
}

void AdsManager::Start() {
  if (advertising_ == nullptr) return;
  if (showBannerAd) advertising_->ShowBanner(host::BannerPosition::Bottom);
  if (showInterstitialAd) StartRoutine(CRShowInterstitials());
}

void AdsManager::OnDestroy() {
  if (services_ != nullptr) services_->OnInitialized.Unsubscribe(runtimeInitializedToken_);
  if (advertising_ != nullptr) {
    advertising_->OnInterstitialAdCompleted.Unsubscribe(this, &AdsManager::HandleInterstitialAdCompleted);
    advertising_->OnRewardedAdCompleted.Unsubscribe(this, &AdsManager::HandleRewardedAdCompleted);
    advertising_->OnRewardedAdClosed.Unsubscribe(this, &AdsManager::HandleRewardedAdClosed);
  }
  if (mediation_ != nullptr) {
    mediation_->OnRewardedAdDisplayed.Unsubscribe(displayedToken_);
    mediation_->OnRewardedAdClicked.Unsubscribe(clickedToken_);
  }
  services_ = nullptr;
  advertising_ = nullptr;
  mediation_ = nullptr;
}

// Start launches this only with advertising_ set, which means services_ is set too, so neither is
// checked here. With a start delay of 30 and an interval of 60, the first ad comes at the earliest
// 30 seconds after both services are initialised, and the next at the earliest 60 seconds after
// the first completes.
host::Routine AdsManager::CRShowInterstitials() {
  co_await host::WaitUntil{[this] { return services_->IsInitialized(); }};
  co_await host::WaitUntil{[this] { return advertising_->IsInitialized(); }};
  co_await host::WaitSeconds{interstitialStartDelay};
  while (true) {
    // A ready interstitial waits while another ad (a rewarded one) has the screen, rather than
    // asking every frame and being refused.
    co_await host::WaitUntil{[this] { return advertising_->IsInterstitialReady() && !advertising_->IsShowing(); }};
    // A refused show all the same waits for the next ready interstitial.
    if (!advertising_->ShowInterstitial()) {
      // Gives up the frame before asking again; the wait above may already be satisfied, and the
      // loop would then retry without a pause.
      co_await host::WaitFrame{};
      continue;
    }
    isInterstitialAdShowing = true;
    // HandleInterstitialAdCompleted clears the flag, so the interval below counts from the
    // completion and not from the show.
    co_await host::WaitWhile{[this] { return isInterstitialAdShowing; }};
    co_await host::WaitSeconds{interstitialInterval};
  }
}

bool AdsManager::ShowRewardedAd(GameAnalyticsCustomEvents::RewardedAdType type) {
  AdsManager* self = Instance();
  host::Advertising* ads = self != nullptr ? self->advertising_ : nullptr;
  // An ad already on screen (an interstitial) makes a loaded rewarded ad unavailable for now.
  if (ads == nullptr || !ads->IsRewardedAdReady() || ads->IsShowing()) {
    host::Log::Info("Rewarded Ad not ready");
    return false;
  }
  // Written before the show, so a displayed report raised during the call is already labelled with
  // this kind.
  GameAnalyticsCustomEvents::rewardedAdType = type;
  return ads->ShowRewardedAd();
}

// No instance check here, unlike the rewarded handlers: the flag belongs to this component's own
// routine, which would otherwise stay in its wait.
void AdsManager::HandleInterstitialAdCompleted(const std::string& /*network*/, const std::string& /*placement*/) {
  isInterstitialAdShowing = false;
}

void AdsManager::HandleRewardedAdCompleted(const std::string& /*network*/, const std::string& /*placement*/) {
  if (Instance() != this) return;
  // Runs the completion handler of each pending RewardedAdRequest, which is where rewards are
  // granted.
  OnRewardedAdCompleted.Raise();
  host::Log::Info("Rewarded Ad completed");
}

void AdsManager::HandleRewardedAdClosed(const std::string& /*network*/, const std::string& /*placement*/) {
  if (Instance() != this) return;
  OnRewardedAdSkipped.Raise();
}
