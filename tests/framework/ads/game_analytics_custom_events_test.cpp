// GameAnalyticsCustomEvents: what the game's zone, upgrade and rewarded-ad events hand to the
// analytics layer.
#include "framework/ads/game_analytics_custom_events.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/ads/ads_manager.h"
#include "host/services/analytics_sdk.h"
#include "host/services/mobile_services.h"

namespace {

using host::AdEvent;
using host::AnalyticsEvent;
using host::AnalyticsSdk;
using host::DesignEvent;
using host::ProgressionEvent;
using RewardedAdType = GameAnalyticsCustomEvents::RewardedAdType;

// A fresh in-memory analytics layer per test, and the rewarded kind back at its initial value.
class GameAnalyticsCustomEventsTest : public ::testing::Test {
 protected:
  GameAnalyticsCustomEventsTest() : sdk_(AnalyticsSdk::Settings{}) {
    sdk_.Initialize();
    AnalyticsSdk::SetCurrent(&sdk_);
    // The kind is a static and would otherwise carry over from an earlier test in the same
    // process.
    GameAnalyticsCustomEvents::rewardedAdType = RewardedAdType::None;
  }
  ~GameAnalyticsCustomEventsTest() override { GameAnalyticsCustomEvents::rewardedAdType = RewardedAdType::None; }

  // Returns a copy of the newest event. With none recorded it notes a failure and hands back a
  // default event, because back() on an empty list is undefined. Callers then use std::get, which
  // throws if the payload is of another type, so a wrong kind of event also fails the test.
  AnalyticsEvent Last() const {
    const auto events = sdk_.RecentEvents();
    EXPECT_FALSE(events.empty());
    return events.empty() ? AnalyticsEvent{} : events.back();
  }

  AnalyticsSdk sdk_;
};

TEST_F(GameAnalyticsCustomEventsTest, ZoneEventsAreTwoLevelProgressionsOfLevelAndZone) {
  // The arguments are level, then zone: (0, 2) must give "Level0" and "Zone2". Using two different
  // numbers exposes a swap.
  GameAnalyticsCustomEvents::SendZoneStarted(0, 2);
  ProgressionEvent started = std::get<ProgressionEvent>(Last().payload);
  EXPECT_EQ(started.status, host::AnalyticsProgressionStatus::Start);
  EXPECT_EQ(started.progression, (std::vector<std::string>{"Level0", "Zone2"}));

  GameAnalyticsCustomEvents::SendZoneCompleted(3, 0);
  ProgressionEvent completed = std::get<ProgressionEvent>(Last().payload);
  EXPECT_EQ(completed.status, host::AnalyticsProgressionStatus::Complete);
  EXPECT_EQ(completed.progression, (std::vector<std::string>{"Level3", "Zone0"}));

  // An unknown level (index -1) still reaches the layer, as "Level-1".
  GameAnalyticsCustomEvents::SendZoneStarted(-1, 12);
  EXPECT_EQ(std::get<ProgressionEvent>(Last().payload).progression, (std::vector<std::string>{"Level-1", "Zone12"}));
  // All three sends were accepted, including the one with the negative level.
  EXPECT_EQ(sdk_.acceptedCount(), 3u);
}

TEST_F(GameAnalyticsCustomEventsTest, UpgradeEventIsADesignEventWithTheLevelAsValue) {
  GameAnalyticsCustomEvents::SendUpgradeEvent("Stampers", 7);
  DesignEvent e = std::get<DesignEvent>(Last().payload);
  EXPECT_EQ(e.eventId, "Stampers");
  // Must stop the test when it fails, as the next line dereferences the optional.
  ASSERT_TRUE(e.value.has_value());
  EXPECT_EQ(*e.value, 7.0f);
  // The number is checked in the serialised form too. 7 is exact in float and double, so plain
  // equality holds.
  EXPECT_EQ(host::ToJson(Last())["value"], 7.0);
}

TEST_F(GameAnalyticsCustomEventsTest, RewardedAdEventsArePlacedByTheLastAcceptedKind) {
  struct Case {
    RewardedAdType type;
    const char* placement;
  };
  // The last two entries are casts of numbers outside the named kinds; they must fall back to
  // "None" rather than produce an empty or garbage placement.
  const Case cases[] = {
      {RewardedAdType::None, "None"},
      {RewardedAdType::Upgrade, "Upgrade"},
      {RewardedAdType::FillUpTiles, "FillUpTiles"},
      {RewardedAdType::BonusMoney, "BonusMoney"},
      {static_cast<RewardedAdType>(4), "None"},
      {static_cast<RewardedAdType>(-1), "None"},
  };
  for (const Case& c : cases) {
    GameAnalyticsCustomEvents::rewardedAdType = c.type;
    // Each send is read back before the next one, because Last() sees only the newest event.
    GameAnalyticsCustomEvents::SendRewardedAdShowed();
    AdEvent shown = std::get<AdEvent>(Last().payload);
    GameAnalyticsCustomEvents::SendRewardedAdClicked();
    AdEvent clicked = std::get<AdEvent>(Last().payload);
    EXPECT_EQ(shown.action, host::AnalyticsAdAction::Show);
    EXPECT_EQ(clicked.action, host::AnalyticsAdAction::Clicked);
    for (const AdEvent& e : {shown, clicked}) {
      // The number is printed on failure because three of the cases share the placement "None".
      EXPECT_EQ(e.placement, c.placement) << static_cast<int>(c.type);
      EXPECT_EQ(e.adType, host::AnalyticsAdType::RewardedVideo);
      EXPECT_EQ(e.adSdkName, "applovin");
    }
  }
  // Six cases with two sends each make twelve events, and the layer must have dropped none of
  // them.
  EXPECT_EQ(sdk_.droppedCount(), 0u);
}

TEST(GameAnalyticsCustomEventsStandalone, WithoutAnAnalyticsLayerEveryEventIsDroppedSilently) {
  host::test::LogCapture log;
  // Set explicitly, as this test has no fixture and must not depend on what ran before it.
  AnalyticsSdk::SetCurrent(nullptr);
  GameAnalyticsCustomEvents::SendZoneStarted(0, 0);
  GameAnalyticsCustomEvents::SendZoneCompleted(0, 0);
  GameAnalyticsCustomEvents::SendUpgradeEvent("Speed", 2);
  GameAnalyticsCustomEvents::SendRewardedAdShowed();
  GameAnalyticsCustomEvents::SendRewardedAdClicked();
  // Checks for lines at any level, so even an informational message would fail.
  EXPECT_TRUE(log.lines().empty());
}

// Through the ads front: the mediation SDK's displayed and clicked reports carry the kind of the
// last request that AdsManager accepted.
class RewardedAdPlacementTest : public GameAnalyticsCustomEventsTest {
 protected:
  // With all delays at zero, the three frames in the constructor are enough to initialise and
  // load. Interstitials are never ready, so none can take the screen from the rewarded ad.
  static host::AdsSettings Instant() {
    host::AdsSettings s;
    s.runtimeInitializeDelay = 0;
    s.advertisingInitializeDelay = 0;
    s.loadDelay = 0;
    s.rewardedReadiness = host::AdReadiness::Always;
    s.interstitialReadiness = host::AdReadiness::Never;
    return s;
  }
  // The base fixture has already made its analytics layer current when this body runs, so it is in
  // place before the manager exists. On teardown the world goes first, then the services, then the
  // base's analytics layer.
  RewardedAdPlacementTest() : services_(Instant()) {
    services_.Install(w_.world);
    w_.Make<AdsManager>("Ads");
    w_.Frames(3);
  }
  host::Advertising& ads() { return services_.advertising(); }
  // A report of the mediation SDK, as it would arrive for any rewarded ad on screen.
  std::string PlacementOfNextDisplayed() {
    // Raised by hand with no ad shown, so the placement can come only from the stored kind. This
    // lets a test read the label even right after a refusal.
    services_.mediationClient().OnRewardedAdDisplayed.Raise(host::AdInfo{});
    return std::get<AdEvent>(Last().payload).placement;
  }

  host::MobileServices services_;  // outlives the world
  host::test::TestWorld w_;
};

TEST_F(RewardedAdPlacementTest, AnAcceptedRequestLabelsTheDisplayedAndClickedEvents) {
  ASSERT_TRUE(ads().IsRewardedAdReady());
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::FillUpTiles));
  // The displayed report comes with a later frame, not with the request, so Last() would be read
  // too early without these steps.
  w_.Frames(2);
  AdEvent shown = std::get<AdEvent>(Last().payload);
  EXPECT_EQ(shown.action, host::AnalyticsAdAction::Show);
  EXPECT_EQ(shown.placement, "FillUpTiles");
  ads().Click();
  AdEvent clicked = std::get<AdEvent>(Last().payload);
  EXPECT_EQ(clicked.action, host::AnalyticsAdAction::Clicked);
  EXPECT_EQ(clicked.placement, "FillUpTiles");
  ads().CompleteNow();
}

TEST_F(RewardedAdPlacementTest, ARefusedRequestKeepsThePreviousKind) {
  ads().SetReadiness(host::AdFormat::Rewarded, host::AdReadiness::Never);
  w_.Frames(1);
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney));
  // The refused BonusMoney request must leave the initial kind in place.
  EXPECT_EQ(PlacementOfNextDisplayed(), "None");

  ads().SetReadiness(host::AdFormat::Rewarded, host::AdReadiness::Always);
  w_.Frames(1);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  // Ends the accepted ad, so the refusal below is caused by readiness alone. The stored kind has
  // to outlast both the close and that refusal.
  ads().CompleteNow();
  ads().SetReadiness(host::AdFormat::Rewarded, host::AdReadiness::Never);
  w_.Frames(1);
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney));
  EXPECT_EQ(PlacementOfNextDisplayed(), "Upgrade");
}

}  // namespace
