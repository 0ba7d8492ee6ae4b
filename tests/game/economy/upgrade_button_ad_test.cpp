// Free upgrades through rewarded ads: granted once per completed ad, never charged, dropped when
// the ad closes early, and a refusal only scales the button.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "economy_fixture.h"
#include "framework/ads/ads_manager.h"
#include "host/services/analytics_sdk.h"

namespace econtest {
namespace {

const host::Vector2 kFree{660, 130};

class FreeUpgrade : public EconomyFixture {
 protected:
  FreeUpgrade() : sdk(host::AnalyticsSdk::Settings{}) {
    sdk.Initialize();
    host::AnalyticsSdk::SetCurrent(&sdk);
    MakeAds();
    MakeSounds();
    MakeSaver();
    MakeCounter(500);
    button = MakeButton("SpeedButton", 100);
    button->OnUpgraded.Subscribe([this] { ++upgraded; });
    w.Frames(3);  // runtime and advertising initialised, a rewarded ad loaded
  }

  host::Advertising& ads() { return services->advertising(); }
  // Kinds of the events sent so far ("design", "ad", ...).
  std::vector<std::string> Sent() const {
    std::vector<std::string> out;
    for (const host::AnalyticsEvent& e : sdk.RecentEvents()) out.emplace_back(host::KindOf(e));
    return out;
  }

  host::AnalyticsSdk sdk;
  UpgradeButton* button = nullptr;
  int upgraded = 0;
};

TEST_F(FreeUpgrade, CompletedAdGrantsOneLevelWithoutChargeOrDesignEvent) {
  ASSERT_TRUE(ads().IsRewardedAdReady());
  Press(kFree);
  EXPECT_TRUE(button->isWaitingForAd());
  EXPECT_FLOAT_EQ(button->freeButton->transform().localScale().x, 0.9f);
  Release(kFree);
  EXPECT_FLOAT_EQ(button->freeButton->transform().localScale().x, 1.0f);
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, GameAnalyticsCustomEvents::RewardedAdType::Upgrade);
  EXPECT_EQ(button->GetCurrentLevel(), 1);  // nothing until the ad completes

  w.Frames(2);
  EXPECT_EQ(audio->voiceCount(), 0u);
  ads().CompleteNow();
  EXPECT_EQ(audio->voiceCount(), 1u);  // the upgrade sound
  EXPECT_FALSE(button->isWaitingForAd());
  EXPECT_EQ(button->GetCurrentLevel(), 2);
  EXPECT_EQ(button->levelText->text, "Lv. 2");
  EXPECT_EQ(button->costText->text, "200");
  EXPECT_EQ(saver->GetUpgradeLevel("Speed"), 2);
  EXPECT_EQ(upgraded, 1);
  EXPECT_EQ(income->CurrentIncome(), 500);  // paid with the ad
  for (const std::string& kind : Sent()) EXPECT_NE(kind, "design");
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 0u);
}

TEST_F(FreeUpgrade, RefusedRequestOnlyScalesTheButton) {
  ads().SetReadiness(host::AdFormat::Rewarded, host::AdReadiness::Never);
  w.Frames(1);
  host::test::LogCapture log;
  Press(kFree);
  EXPECT_EQ(log.Count(host::LogLevel::Info, "Rewarded Ad not ready"), 1u);
  EXPECT_FALSE(button->isWaitingForAd());
  EXPECT_FLOAT_EQ(button->freeButton->transform().localScale().x, 0.9f);
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 0u);
  Release(kFree);
  EXPECT_EQ(button->GetCurrentLevel(), 1);
  EXPECT_EQ(upgraded, 0);
  EXPECT_EQ(audio->voiceCount(), 0u);
}

TEST_F(FreeUpgrade, AdClosedEarlyDropsTheRequestSoALaterAdCannotGrantIt) {
  Press(kFree);
  Release(kFree);
  w.Frames(2);
  ads().CloseEarly();
  EXPECT_FALSE(button->isWaitingForAd());
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 0u);
  EXPECT_EQ(AdsManager::OnRewardedAdSkipped.Count(), 0u);

  // Another requester's ad completes later: this button gets nothing from it.
  int otherRewards = 0;
  w.Frames(2);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(GameAnalyticsCustomEvents::RewardedAdType::BonusMoney));
  const host::EventToken other = AdsManager::OnRewardedAdCompleted.Subscribe([&] { ++otherRewards; });
  w.Frames(2);
  ads().CompleteNow();
  AdsManager::OnRewardedAdCompleted.Unsubscribe(other);
  EXPECT_EQ(otherRewards, 1);
  EXPECT_EQ(button->GetCurrentLevel(), 1);
  EXPECT_EQ(upgraded, 0);
}

TEST_F(FreeUpgrade, SecondPressWhileWaitingGrantsStillOneLevel) {
  Press(kFree);
  Release(kFree);
  w.Frames(1);
  Press(kFree);  // the ad is on screen: refused, and no second subscription
  Release(kFree);
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 1u);
  w.Frames(1);
  ads().CompleteNow();
  EXPECT_EQ(button->GetCurrentLevel(), 2);
  EXPECT_EQ(upgraded, 1);
  // The next free upgrade needs a new request.
  w.Frames(2);
  ads().CompleteNow();
  EXPECT_EQ(button->GetCurrentLevel(), 2);
}

TEST_F(FreeUpgrade, DestroyedButtonLeavesNoSubscriptionBehind) {
  Press(kFree);
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 1u);
  w.world.Destroy(&button->gameObject());
  w.Frames(1);
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 0u);
  EXPECT_EQ(AdsManager::OnRewardedAdSkipped.Count(), 0u);
  ads().CompleteNow();  // nothing left to reach
}

}  // namespace
}  // namespace econtest
