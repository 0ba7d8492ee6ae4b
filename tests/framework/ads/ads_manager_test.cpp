// AdsManager over the stand-in ad layer: start-up, the rewarded path with its log lines and
// analytics placement, skipped ads, the banner and the interstitial timer.
#include "framework/ads/ads_manager.h"

#include <gtest/gtest.h>

#include <string>
#include <variant>
#include <vector>

#include "common/test_world.h"
#include "framework/ads/ads_types.h"
#include "framework/ads/game_analytics_custom_events.h"
#include "host/content/type_registry.h"
#include "host/services/advertising.h"
#include "host/services/analytics_sdk.h"
#include "host/services/mobile_services.h"

namespace {

using host::AdFormat;
using host::AdReadiness;
using host::LogLevel;
using host::test::LogCapture;
using RewardedAdType = GameAnalyticsCustomEvents::RewardedAdType;

// The delays run one after another: runtime at 0.5 s, advertising at 1.0 s, first ad loaded at
// about 1.25 s. The tests that need a rewarded ad therefore wait 1.5 s first, and changing a delay
// here shifts the checkpoints below.
host::AdsSettings Settings() {
  host::AdsSettings s;
  s.runtimeInitializeDelay = 0.5f;
  s.advertisingInitializeDelay = 0.5f;
  s.loadDelay = 0.25f;
  s.fillRate = 1.0f;
  s.interstitialDuration = 1.0f;
  s.rewardedDuration = 2.0f;
  return s;
}

class AdsManagerTest : public ::testing::Test {
 protected:
  AdsManagerTest() : services_(Settings()), sdk_(host::AnalyticsSdk::Settings{}) {
    sdk_.Initialize();
    host::AnalyticsSdk::SetCurrent(&sdk_);
    ResetStatics();
    services_.Install(w_.world);
  }
  // This body runs before any member is destroyed, so the services are uninstalled while the world
  // still exists. The analytics pointer is cleared here because sdk_ is about to go away.
  ~AdsManagerTest() override {
    services_.Uninstall();
    host::AnalyticsSdk::SetCurrent(nullptr);
    ResetStatics();
  }
  // These statics outlive a test. Handlers capture the test's locals by reference, so one left
  // subscribed would write to a dead stack frame when a later test raises the event.
  static void ResetStatics() {
    AdsManager::OnRewardedAdCompleted.Clear();
    AdsManager::OnRewardedAdSkipped.Clear();
    GameAnalyticsCustomEvents::rewardedAdType = RewardedAdType::None;
  }
  // An AdsManager made inactive, so its settings are in place before its creation steps.
  AdsManager* Make(bool banner = false, bool interstitial = false, float startDelay = 0, float interval = 0) {
    host::GameObject* go = w_.Make("Ads");
    go->SetActive(false);
    auto* m = go->AddComponent<AdsManager>();
    m->showBannerAd = banner;
    m->showInterstitialAd = interstitial;
    m->interstitialStartDelay = startDelay;
    m->interstitialInterval = interval;
    go->SetActive(true);
    return m;
  }
  // Placements of the rewarded ad events sent so far, as "show:Kind" / "clicked:Kind".
  std::vector<std::string> AdEvents() const {
    std::vector<std::string> out;
    for (const auto& e : sdk_.RecentEvents()) {
      // Events with another payload type are passed over, so the list holds ad events alone, in
      // the order reported.
      if (const auto* ad = std::get_if<host::AdEvent>(&e.payload)) {
        out.push_back(std::string(ad->action == host::AnalyticsAdAction::Show ? "show:" : "clicked:") + ad->placement);
      }
    }
    return out;
  }
  host::Advertising& ads() { return services_.advertising(); }

  host::MobileServices services_;  // outlives the world
  host::AnalyticsSdk sdk_;
  host::test::TestWorld w_;
};

TEST_F(AdsManagerTest, CreationBecomesTheInstanceAndStartsTheRuntimeAndAdvertising) {
  LogCapture logs;
  AdsManager* m = Make();
  EXPECT_EQ(AdsManager::Instance(), m);
  // 0.4 s is 26 frames, or 0.406 s, just short of the 0.5 s runtime delay. The next 13 frames
  // reach 0.609 s and cross it, and 32 more reach 1.109 s, past the advertising start at 1.0 s.
  w_.Seconds(0.4);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Mobile services runtime initialised"), 0u);
  w_.Seconds(0.2);
  EXPECT_TRUE(services_.IsInitialized());
  EXPECT_EQ(logs.Count(LogLevel::Info, "Mobile services runtime initialised"), 1u);
  w_.Seconds(0.5);
  EXPECT_TRUE(ads().IsInitialized());
  EXPECT_FALSE(ads().IsBannerShown()) << "showBannerAd is off";

  // Only the component is destroyed, not its object, and a frame is stepped before the instance is
  // checked.
  w_.world.Destroy(m->gameObject().GetComponent<AdsManager>());
  w_.Frames(1);
  EXPECT_EQ(AdsManager::Instance(), nullptr);
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade)) << "no instance: refused";
}

TEST_F(AdsManagerTest, ShowRewardedAdRefusesWhileNotReadyAndKeepsTheLastAcceptedKind) {
  LogCapture logs;
  Make();
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney)) << "nothing loaded yet";
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad not ready"), 1u);
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, RewardedAdType::None);

  w_.Seconds(1.5);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::FillUpTiles));
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, RewardedAdType::FillUpTiles);
  // The kind must survive a refusal, because the events of the ad still on screen are labelled
  // from it.
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney)) << "one on screen already";
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, RewardedAdType::FillUpTiles);
  // The frame lets the display be reported before the click, which the expected order of events
  // relies on.
  w_.Frames(1);
  ads().Click();
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"show:FillUpTiles", "clicked:FillUpTiles"}));

  // The running ad is ended first, so that the next refusal comes from readiness and not from an
  // occupied screen.
  ads().CompleteNow();
  ads().SetReadiness(AdFormat::Rewarded, AdReadiness::Never);
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney));
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, RewardedAdType::FillUpTiles);
  // One line per refusal: nothing loaded, an ad already on screen, and readiness set to Never.
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad not ready"), 3u);
}

TEST_F(AdsManagerTest, ACompletedRewardedAdReachesTheRequesterOnceAndIsLogged) {
  LogCapture logs;
  Make();
  w_.Seconds(1.5);
  // The requesters' pattern: subscribe after an accepted request, unsubscribe in the handler.
  int rewards = 0;
  // The token is declared before the handler because the lambda captures it by reference and reads
  // it only when the event fires, after Subscribe has assigned it.
  host::EventToken token = 0;
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  token = AdsManager::OnRewardedAdCompleted.Subscribe([&] {
    AdsManager::OnRewardedAdCompleted.Unsubscribe(token);
    ++rewards;
  });
  // 1.9 s is 122 frames, or 1.906 s, inside the 2 s ad. The 13 frames that follow bring it to
  // 2.109 s, past the end.
  w_.Seconds(1.9);
  EXPECT_EQ(rewards, 0) << "still playing";
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad completed"), 0u);
  w_.Seconds(0.2);
  EXPECT_EQ(rewards, 1);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad completed"), 1u);
  EXPECT_EQ(AdEvents(), std::vector<std::string>{"show:Upgrade"});

  // Leaves room for the 0.25 s load before the next request.
  w_.Seconds(0.5);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  ads().CompleteNow();
  EXPECT_EQ(rewards, 1) << "the handler dropped itself";
}

TEST_F(AdsManagerTest, ARewardedAdClosedEarlyRaisesSkippedAndNoCompletion) {
  LogCapture logs;
  Make();
  w_.Seconds(1.5);
  int completed = 0;
  int skipped = 0;
  AdsManager::OnRewardedAdCompleted.Subscribe([&] { ++completed; });
  AdsManager::OnRewardedAdSkipped.Subscribe([&] { ++skipped; });
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::BonusMoney));
  w_.Seconds(0.5);
  ads().CloseEarly();
  // Runs far beyond the 2 s the ad would have lasted, so a completion still pending after the
  // early close would show up in the count.
  w_.Seconds(5.0);
  EXPECT_EQ(completed, 0);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad completed"), 0u);
}

TEST_F(AdsManagerTest, TheBannerShowsAtTheBottomOnlyWhenAsked) {
  Make(/*banner=*/true);
  w_.Frames(1);
  EXPECT_FALSE(ads().IsBannerShown()) << "asked for; it appears with advertising";
  // Together with the frame above this makes 72 frames, or 1.125 s, past the advertising start at
  // 1.0 s.
  w_.Seconds(1.1);
  EXPECT_TRUE(ads().IsBannerShown());
  EXPECT_EQ(ads().bannerPosition(), host::BannerPosition::Bottom);
  EXPECT_EQ(ads().bannerShows(), 1);
}

// When each interstitial was shown, in seconds of game time, over `seconds` of frames.
std::vector<double> ShowTimes(host::test::TestWorld& w, host::Advertising& ads, double seconds) {
  std::vector<double> out;
  // Starting from the present count leaves out ads shown before the call.
  int seen = ads.interstitialShows();
  // The frame length is an exact binary fraction, so t gathers no rounding error: 20 s is exactly
  // 1280 frames. The count is polled once per frame, so a time is precise to one frame, and two
  // shows within one frame would be recorded as one.
  for (double t = 0; t < seconds; t += host::test::TestWorld::kFrame) {
    w.Frames(1);
    if (ads.interstitialShows() != seen) {
      seen = ads.interstitialShows();
      // This is the world's clock, not the time since the call, so results are absolute when the
      // world has already been stepped.
      out.push_back(w.world.time().time());
    }
  }
  return out;
}

TEST_F(AdsManagerTest, InterstitialsWaitForBothInitialisationsAndTheStartDelayThenRepeatAfterTheClose) {
  services_.settings().advertisingInitializeDelay = 3.0f;
  AdsManager* m = Make(false, /*interstitial=*/true, /*startDelay=*/2.0f, /*interval=*/5.0f);
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  // Runtime at 0.5 s, advertising at 3.5 s, then 2 s of start delay; each ad plays 1 s and the
  // next follows 5 s after it closed.
  const std::vector<double> shows = ShowTimes(w_, ads(), 20.0);
  // Shows are due at 5.5, 11.5 and 17.5 s; a fourth at 23.5 s falls outside the 20 s run.
  ASSERT_EQ(shows.size(), 3u);
  const double frame = host::test::TestWorld::kFrame;
  // The first show adds up three waits (0.5 + 3.0 + 2.0) and gets three frames of slack. Each gap
  // adds up two (1.0 playing + 5.0 interval) and gets two.
  EXPECT_NEAR(shows[0], 5.5, 3 * frame);
  EXPECT_NEAR(shows[1] - shows[0], 6.0, 2 * frame);
  EXPECT_NEAR(shows[2] - shows[1], 6.0, 2 * frame);
  EXPECT_TRUE(m->isInterstitialAdShowing == ads().IsShowing(AdFormat::Interstitial));
}

TEST_F(AdsManagerTest, AnInterstitialThatIsNeverReadyOrNeverClosesHoldsTheRoutine) {
  AdsManager* m = Make(false, true, 0.0f, 0.0f);
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Never);
  EXPECT_TRUE(ShowTimes(w_, ads(), 10.0).empty());
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  // Far longer than the run, so the ad cannot end by itself. With an interval of zero, a routine
  // that did not wait for the close would show more than one ad here.
  services_.settings().interstitialDuration = 1000.0f;
  EXPECT_EQ(ShowTimes(w_, ads(), 10.0).size(), 1u);
  EXPECT_TRUE(m->isInterstitialAdShowing);
  // A rewarded request meanwhile is refused: the interstitial has the screen.
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  ads().CompleteNow();
  // Checked without stepping a frame: the flag has to drop as part of the close itself.
  EXPECT_FALSE(m->isInterstitialAdShowing);
}

TEST_F(AdsManagerTest, AnInterstitialDueWhileARewardedAdPlaysWaitsQuietlyForItsClose) {
  AdsManager* m = Make(false, /*interstitial=*/true, 0.0f, 0.0f);
  // Holds the interstitial back so that the rewarded ad gets the screen first.
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Never);
  w_.Seconds(1.5);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));  // plays 2 s
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  // Created after the request, so it covers only the time in which the interstitial is due but
  // blocked.
  LogCapture logs;
  w_.Seconds(1.5);
  EXPECT_EQ(ads().interstitialShows(), 0);
  EXPECT_FALSE(m->isInterstitialAdShowing);
  EXPECT_EQ(logs.Count(LogLevel::Warning, "ads.not_ready"), 0u) << "no refused show per frame";
  // 96 + 39 frames make 2.109 s since the request. The interstitial that follows plays for 1 s, so
  // it is still on screen for the checks.
  w_.Seconds(0.6);  // the rewarded ad has closed
  EXPECT_EQ(ads().interstitialShows(), 1);
  EXPECT_TRUE(m->isInterstitialAdShowing);
}

TEST_F(AdsManagerTest, WithBothSwitchesOffOnlyTheRewardedPathRuns) {
  Make();
  // With an interstitial always ready, only the switch can be what keeps it from showing.
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  EXPECT_TRUE(ShowTimes(w_, ads(), 30.0).empty());
  EXPECT_EQ(ads().bannerShows(), 0);
  EXPECT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
}

TEST_F(AdsManagerTest, ADestroyedManagerNoLongerHearsTheAdLayer) {
  int completed = 0;
  AdsManager::OnRewardedAdCompleted.Subscribe([&] { ++completed; });
  AdsManager* m = Make(false, true);
  w_.Seconds(1.5);
  w_.world.Destroy(&m->gameObject());
  w_.Frames(1);
  ads().SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  EXPECT_TRUE(ShowTimes(w_, ads(), 5.0).empty()) << "the routine stopped with it";
  // Goes straight to the ad layer, past the destroyed manager, and the 3 s below outlast the 2 s
  // ad. A subscription left behind would relay the completion to the static event.
  ASSERT_TRUE(ads().ShowRewardedAd());
  w_.Seconds(3.0);
  EXPECT_EQ(completed, 0);
  // Empty subscriber lists on all three sources show that the manager detached itself, and not
  // merely that it ignored the events.
  EXPECT_EQ(ads().OnRewardedAdCompleted.Count(), 0u);
  EXPECT_EQ(services_.OnInitialized.Count(), 0u);
  EXPECT_EQ(services_.mediationClient().OnRewardedAdDisplayed.Count(), 0u);
}

TEST_F(AdsManagerTest, WithTwoManagersOnlyTheLastCreatedRelaysRewardsAndAdEvents) {
  Make();
  AdsManager* second = Make();
  EXPECT_EQ(AdsManager::Instance(), second);
  int completed = 0;
  int skipped = 0;
  AdsManager::OnRewardedAdCompleted.Subscribe([&] { ++completed; });
  AdsManager::OnRewardedAdSkipped.Subscribe([&] { ++skipped; });
  w_.Seconds(1.5);
  // Both managers are alive, so if both relayed, each count below would be 2 and each ad event
  // would appear twice.
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  w_.Frames(1);
  ads().Click();
  ads().CompleteNow();
  w_.Seconds(0.5);
  ASSERT_TRUE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  // Closed before any frame has run since the request, and the expected events accordingly hold no
  // second show entry.
  ads().CloseEarly();
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(skipped, 1);
  EXPECT_EQ(AdEvents(), (std::vector<std::string>{"show:Upgrade", "clicked:Upgrade"}));
}

TEST(AdsTypesTest, AdsManagerIsRegisteredWithItsSettings) {
  RegisterAdsTypes();
  const host::TypeInfo* t = host::Types().Find("AdsManager");
  // Fatal on purpose, since the loop below dereferences the pointer.
  ASSERT_NE(t, nullptr);
  for (const char* f : {"showBannerAd", "showInterstitialAd", "interstitialStartDelay", "interstitialInterval"}) {
    EXPECT_NE(t->FindField(f), nullptr) << f;
  }
}

// No services are installed in this world, unlike in the fixture.
TEST(AdsManagerStandalone, WithoutTheAdLayerEveryRequestIsRefused) {
  host::test::TestWorld w;
  LogCapture logs;
  w.Make<AdsManager>("Ads")->showInterstitialAd = true;
  w.Frames(3);
  // Three frames but a single warning: the missing layer is not reported again on each frame.
  EXPECT_EQ(logs.Count(LogLevel::Warning, "ads.unavailable"), 1u);
  EXPECT_FALSE(AdsManager::ShowRewardedAd(RewardedAdType::Upgrade));
  EXPECT_EQ(logs.Count(LogLevel::Info, "Rewarded Ad not ready"), 1u);
}

}  // namespace
