/*
 * Holds one reward between an accepted ad request and its outcome. The two event tokens are set
 * and cleared together, so completed_ alone tells whether a request is pending.
 */
#include "framework/ads/rewarded_ad_request.h"

#include <utility>

#include "framework/ads/ads_manager.h"

bool RewardedAdRequest::Show(GameAnalyticsCustomEvents::RewardedAdType type, const host::Object& owner,
                             std::function<void()> reward) {
  if (!AdsManager::ShowRewardedAd(type)) return false;
  // Subscribing again would overwrite the tokens, and the earlier handlers could no longer be
  // unsubscribed through them.
  if (pending()) return true;
  reward_ = std::move(reward);
  completed_ = AdsManager::OnRewardedAdCompleted.Subscribe(owner, [this] { HandleCompleted(); });
  skipped_ = AdsManager::OnRewardedAdSkipped.Subscribe(owner, [this] { Drop(); });
  return true;
}

void RewardedAdRequest::Drop() {
  if (completed_ != 0) AdsManager::OnRewardedAdCompleted.Unsubscribe(completed_);
  if (skipped_ != 0) AdsManager::OnRewardedAdSkipped.Unsubscribe(skipped_);
  // Zero marks no subscription, which makes a repeated Drop, such as the destructor's, harmless.
  completed_ = 0;
  skipped_ = 0;
  reward_ = nullptr;
}

void RewardedAdRequest::HandleCompleted() {
  // Taken before Drop, which clears it: the reward may start a new request of its own.
  std::function<void()> reward = std::move(reward_);
  Drop();
  if (reward) reward();
}
