#pragma once
// RewardedAdRequest: one requester's side of the rewarded path. Show asks AdsManager for an ad of
// a kind; only when the request is accepted does it subscribe to OnRewardedAdCompleted (and to
// OnRewardedAdSkipped). The completion handler unsubscribes both first, then grants the reward;
// a skipped or failed ad unsubscribes them and grants nothing, so a later ad of another requester
// cannot pay out an earlier, unwatched one. The completion event carries no kind: every request
// pending at a completion is granted.
//
// The subscriptions end with `owner` (the requesting component) and with this object, whichever
// goes first; the owner normally holds the request as a member.
#include <functional>

#include "framework/ads/game_analytics_custom_events.h"
#include "host/core/event.h"
#include "host/core/object.h"

class RewardedAdRequest {
 public:
  RewardedAdRequest() = default;
  ~RewardedAdRequest() { Drop(); }
  RewardedAdRequest(const RewardedAdRequest&) = delete;
  RewardedAdRequest& operator=(const RewardedAdRequest&) = delete;

  // Asks for an ad of `type`; true when one is shown. A request accepted while one is already
  // pending keeps the one pair of subscriptions (and the first reward), so one completion grants
  // once. `reward` runs at the completion, after the subscriptions are gone.
  bool Show(GameAnalyticsCustomEvents::RewardedAdType type, const host::Object& owner, std::function<void()> reward);
  // True from an accepted request until its ad completes or closes without completion.
  bool pending() const { return completed_ != 0; }
  // Forgets the pending request without a reward.
  void Drop();

 private:
  void HandleCompleted();

  std::function<void()> reward_;
  host::EventToken completed_ = 0;
  host::EventToken skipped_ = 0;
};
