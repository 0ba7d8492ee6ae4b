/*
 * Plays the part of an ad network using timers alone. Initialize arms a delay, and Step, the clock
 * for everything here, finishes the start-up and then moves each format's slot from Loading to
 * Ready, or to Retry and back to Loading when no ad was filled. A Show call uses up a ready slot
 * and starts the countdown; Finish ends it, starts the reload and raises the event for the
 * outcome. One full-screen ad can be up at a time, while the banner is a separate flag.
 */
#include "host/services/advertising.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/core/random.h"

namespace host {

Advertising::Advertising(const AdsSettings& settings, AdMediationClient& client, Random& random)
    : settings_(settings), client_(client), random_(random) {
  interstitial_.readiness = settings.interstitialReadiness;
  rewarded_.readiness = settings.rewardedReadiness;
}

void Advertising::Initialize() {
  // Repeated calls must not restart the delay.
  if (initializeRequested_) return;
  initializeRequested_ = true;
  initializeTimer_ = settings_.advertisingInitializeDelay;
}

void Advertising::ShowBanner(BannerPosition position) {
  bannerPosition_ = position;
  // Counts changes from hidden to shown, so moving a visible banner is not a new show.
  if (!bannerShown_) ++bannerShows_;
  bannerShown_ = true;
}

void Advertising::HideBanner() { bannerShown_ = false; }

bool Advertising::IsReady(const Slot& s) { return s.state == SlotState::Ready; }

bool Advertising::IsInterstitialReady() const { return initialized_ && IsReady(interstitial_); }

bool Advertising::IsRewardedAdReady() const { return initialized_ && IsReady(rewarded_); }

bool Advertising::IsShowing(AdFormat format) const {
  return format == AdFormat::Interstitial ? showing_ == Showing::Interstitial : showing_ == Showing::Rewarded;
}

float Advertising::SecondsLeft() const { return IsShowing() ? std::max(showTimer_, 0.0f) : 0.0f; }

bool Advertising::ShowInterstitial() {
  if (IsShowing() || !IsInterstitialReady()) {
    Log::Warning("ads.not_ready: no interstitial to show");
    return false;
  }
  // The ad is used up. The slot rests in Idle while it is on screen, and Finish starts the next
  // load.
  interstitial_.state = SlotState::Idle;
  showing_ = Showing::Interstitial;
  showTimer_ = settings_.interstitialDuration;
  ++interstitialShows_;
  Log::Info("ads.show: interstitial for {:.1f} s", showTimer_);
  return true;
}

bool Advertising::ShowRewardedAd() {
  if (IsShowing() || !IsRewardedAdReady()) {
    Log::Warning("ads.not_ready: no rewarded ad to show");
    return false;
  }
  rewarded_.state = SlotState::Idle;
  showing_ = Showing::Rewarded;
  showTimer_ = settings_.rewardedDuration;
  // The displayed event waits for the next Step, so the caller has its result before handlers run.
  displayedPending_ = true;
  ++rewardedShows_;
  Log::Info("ads.show: rewarded ad for {:.1f} s", showTimer_);
  return true;
}

void Advertising::SetReadiness(AdFormat format, AdReadiness readiness) {
  Slot& s = SlotOf(format);
  s.readiness = readiness;
  // Starts the load at once instead of at the next Step. A slot that is already Ready stays so,
  // leaving one ad to show.
  if (readiness == AdReadiness::Simulated && s.state == SlotState::Idle && initialized_) StartLoading(s);
  ApplyReadiness(s);
}

void Advertising::ApplyReadiness(Slot& s) {
  if (!initialized_) return;
  if (s.readiness == AdReadiness::Always) {
    s.state = SlotState::Ready;
  } else if (s.readiness == AdReadiness::Never && s.state == SlotState::Ready) {
    s.state = SlotState::Idle;
  }
}

void Advertising::CompleteNow() {
  if (IsShowing()) Finish(true);
}

void Advertising::CloseEarly() {
  if (IsShowing()) Finish(false);
}

void Advertising::Click() {
  // Clicks on an interstitial are not reported.
  if (showing_ != Showing::Rewarded) return;
  client_.OnRewardedAdClicked.Raise(AdInfo{settings_.networkName, settings_.rewardedPlacement});
}

void Advertising::Finish(bool completed) {
  const Showing was = showing_;
  Log::Info("ads.finished: {} {}", was == Showing::Interstitial ? "interstitial" : "rewarded ad",
            completed ? "played out" : "closed early");
  // State is cleared before the events are raised, so a handler sees no ad on screen and may show
  // the next one if it is ready, as it is under Always.
  showing_ = Showing::None;
  showTimer_ = 0;
  displayedPending_ = false;
  // The next ad loads while the completion handlers run, as a network refills after a show.
  Slot& s = was == Showing::Interstitial ? interstitial_ : rewarded_;
  StartLoading(s);
  ApplyReadiness(s);
  // An interstitial reports completion even when closed early; a rewarded ad tells the two apart,
  // so a reward can depend on it.
  if (was == Showing::Interstitial) {
    OnInterstitialAdCompleted.Raise(settings_.networkName, settings_.interstitialPlacement);
  } else if (completed) {
    OnRewardedAdCompleted.Raise(settings_.networkName, settings_.rewardedPlacement);
  } else {
    OnRewardedAdClosed.Raise(settings_.networkName, settings_.rewardedPlacement);
  }
}

void Advertising::StartLoading(Slot& s) {
  s.state = SlotState::Loading;
  s.timer = settings_.loadDelay;
}

void Advertising::StepSlot(Slot& s, float dt) {
  if (s.readiness != AdReadiness::Simulated) {
    ApplyReadiness(s);
    return;
  }
  switch (s.state) {
    case SlotState::Idle:
      StartLoading(s);
      break;
    case SlotState::Loading:
      s.timer -= dt;
      if (s.timer <= 0) {
        // A fill rate of 1 always fills and 0 never does; Value() includes both ends.
        const bool filled =
            settings_.fillRate >= 1.0f || (settings_.fillRate > 0.0f && random_.Value() < settings_.fillRate);
        if (filled) {
          s.state = SlotState::Ready;
        } else {
          s.state = SlotState::Retry;
          // The wait is followed by a full load: with a retryDelay of 5 and a loadDelay of 2, the
          // next try for an ad comes about 7 seconds after this one.
          s.timer = settings_.retryDelay;
        }
      }
      break;
    case SlotState::Retry:
      s.timer -= dt;
      if (s.timer <= 0) StartLoading(s);
      break;
    case SlotState::Ready:
      break;
  }
}

void Advertising::Step(float realSeconds, bool runtimeReady) {
  // A negative time counts as zero, so timers cannot run backwards.
  const float dt = std::max(realSeconds, 0.0f);
  // The delay counts down only in steps where the runtime is ready; otherwise it holds its value.
  if (initializeRequested_ && !initialized_ && runtimeReady) {
    initializeTimer_ -= dt;
    if (initializeTimer_ <= 0) {
      initialized_ = true;
      Log::Info("ads.initialized: advertising module ready");
      // Loads start with the next frame's time.
      StartLoading(interstitial_);
      StartLoading(rewarded_);
      // Comes after StartLoading, so that Always overrides the load and the slot is ready straight
      // away.
      ApplyReadiness(interstitial_);
      ApplyReadiness(rewarded_);
      return;
    }
  }
  if (!initialized_) return;
  // Raised ahead of the countdown, so displayed comes before completed even for an ad of zero
  // length.
  if (displayedPending_ && showing_ == Showing::Rewarded) {
    displayedPending_ = false;
    client_.OnRewardedAdDisplayed.Raise(AdInfo{settings_.networkName, settings_.rewardedPlacement});
  }
  if (IsShowing()) {
    showTimer_ -= dt;
    if (showTimer_ <= 0) Finish(true);
  }
  // The format on screen does not load; the other one does.
  if (showing_ != Showing::Interstitial) StepSlot(interstitial_, dt);
  if (showing_ != Showing::Rewarded) StepSlot(rewarded_, dt);
}

}  // namespace host
