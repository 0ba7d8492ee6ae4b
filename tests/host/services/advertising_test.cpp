// The mobile-services runtime and its advertising module: initialisation, loading with fill,
// showing, completion and early close, readiness held by tests, and real-time stepping.
#include "host/services/advertising.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "common/test_world.h"
#include "host/services/ad_mediation_client.h"
#include "host/services/mobile_services.h"

namespace {

using host::AdFormat;
using host::AdReadiness;
using host::AdsSettings;
using host::MobileServices;
using host::test::LogCapture;

// Every delay here is a whole number of 1/64 s frames (0.25 s is 16, 1 s is 64), so the frame
// counts in the tests come out exactly. Fill rate 1 makes each load succeed; a test that needs
// failures lowers it on its own copy.
AdsSettings QuickSettings() {
  AdsSettings s;
  s.runtimeInitializeDelay = 0.5f;
  s.advertisingInitializeDelay = 0.25f;
  s.loadDelay = 1.0f;
  s.retryDelay = 2.0f;
  s.fillRate = 1.0f;
  s.interstitialDuration = 2.0f;
  s.rewardedDuration = 3.0f;
  return s;
}

// What the layer reported, in order.
struct Recorder {
  std::vector<std::string> log;
  // The handlers capture `this`, so the recorder must stay at its address once attached, and no
  // event may be raised after it is gone. Attach before stepping, or early events are missing from
  // the log.
  void Attach(MobileServices& m) {
    m.OnInitialized.Subscribe([this] { log.push_back("initialised"); });
    auto& a = m.advertising();
    a.OnInterstitialAdCompleted.Subscribe(
        [this](const std::string& n, const std::string& p) { log.push_back("interstitial " + n + " " + p); });
    a.OnRewardedAdCompleted.Subscribe(
        [this](const std::string& n, const std::string& p) { log.push_back("rewarded " + n + " " + p); });
    a.OnRewardedAdClosed.Subscribe(
        [this](const std::string& n, const std::string& p) { log.push_back("closed " + n + " " + p); });
    m.mediationClient().OnRewardedAdDisplayed.Subscribe(
        [this](const host::AdInfo& i) { log.push_back("displayed " + i.placement); });
    m.mediationClient().OnRewardedAdClicked.Subscribe(
        [this](const host::AdInfo& i) { log.push_back("clicked " + i.placement); });
  }
};

// Steps the layer on its own, in 1/64 s frames, for `seconds`.
void Advance(MobileServices& m, double seconds) {
  // Rounds up to whole frames: 0.1 s is 6.4 frames, so 7 are stepped. The small tolerance keeps
  // rounding in `seconds` from adding a frame when it is meant to be an exact multiple.
  for (double t = 0; t < seconds - 1e-9; t += 1.0 / 64.0) m.Step(1.0f / 64.0f);
}

// Initialises the runtime and advertising and lets both formats load.
void Ready(MobileServices& m) {
  m.Initialize();
  m.advertising().Initialize();
  // The three delays add up to 1.75 s, or 112 frames; with the margin, 116 are stepped. With a
  // fill rate below 1 this may return with no ad ready.
  Advance(m, 0.5 + 0.25 + 1.0 + 0.05);
}

TEST(MobileServicesTest, RuntimeThenAdvertisingInitialiseAfterTheirDelaysAndAdsLoadAfterTheLoadDelay) {
  MobileServices m(QuickSettings());
  Recorder r;
  r.Attach(m);
  auto& ads = m.advertising();
  ads.Initialize();  // before the runtime: waits for it
  Advance(m, 1.0);
  EXPECT_FALSE(m.IsInitialized());
  EXPECT_FALSE(ads.IsInitialized()) << "advertising waits for the runtime";

  m.Initialize();
  m.Initialize();  // a second call changes nothing
  // 29 frames, just short of the 32 that make up the 0.5 s runtime delay. The next 7 bring the
  // total to 36 and cross it.
  Advance(m, 0.45);
  EXPECT_FALSE(m.IsInitialized());
  Advance(m, 0.1);
  EXPECT_TRUE(m.IsInitialized());
  EXPECT_FALSE(ads.IsInitialized());
  // Frame 52 in total. Advertising counts its 0.25 s from the runtime's start at frame 32, so it
  // is due at frame 48.
  Advance(m, 0.25);
  ASSERT_TRUE(ads.IsInitialized());
  EXPECT_FALSE(ads.IsInterstitialReady());
  EXPECT_FALSE(ads.IsRewardedAdReady());
  // Loading began at frame 48 and takes 64 frames, so it ends at frame 112. These 58 frames stop
  // at 110, and the 10 after them pass it.
  Advance(m, 0.9);
  EXPECT_FALSE(ads.IsRewardedAdReady()) << "still loading";
  Advance(m, 0.15);
  EXPECT_TRUE(ads.IsInterstitialReady());
  EXPECT_TRUE(ads.IsRewardedAdReady());
  Advance(m, 5.0);
  EXPECT_EQ(r.log, std::vector<std::string>{"initialised"}) << "raised once";
}

TEST(MobileServicesTest, FillRateDecidesLoadsAndTheSameSeedRepeatsTheSameTimeline) {
  {
    AdsSettings s = QuickSettings();
    s.fillRate = 0.0f;
    MobileServices m(s);
    Ready(m);
    Advance(m, 120.0);  // dozens of retries
    EXPECT_FALSE(m.advertising().IsRewardedAdReady());
    EXPECT_FALSE(m.advertising().IsInterstitialReady());
  }
  {
    MobileServices m(QuickSettings());  // fill 1: every load fills, also after each show
    Ready(m);
    for (int i = 0; i < 5; ++i) {
      ASSERT_TRUE(m.advertising().ShowRewardedAd()) << i;
      m.advertising().CompleteNow();
      EXPECT_FALSE(m.advertising().IsRewardedAdReady()) << "the next ad loads first";
      // 68 frames, just over the 64 a load takes, so the following round finds an ad ready again.
      Advance(m, 1.05);
    }
    EXPECT_EQ(m.advertising().rewardedShows(), 5);
  }
  // Half fill: the moment the first rewarded ad is ready depends on the draws alone.
  auto readyAt = [](std::uint64_t seed) {
    AdsSettings s = QuickSettings();
    s.fillRate = 0.5f;
    s.seed = seed;
    MobileServices m(s);
    Ready(m);
    int frames = 0;
    // The bound is 600 simulated seconds, so a seed that never fills ends the loop instead of
    // hanging the test. Counting starts after Ready, so an ad that filled at the first try gives
    // 0.
    while (!m.advertising().IsRewardedAdReady() && frames < 64 * 600) {
      m.Step(1.0f / 64.0f);
      ++frames;
    }
    return frames;
  };
  EXPECT_EQ(readyAt(7), readyAt(7));
  std::vector<int> seen;
  for (std::uint64_t seed = 1; seed <= 16; ++seed) seen.push_back(readyAt(seed));
  // Comparing the extremes needs just two of the sixteen seeds to differ, and so does not depend
  // on what a particular seed draws.
  EXPECT_NE(*std::min_element(seen.begin(), seen.end()), *std::max_element(seen.begin(), seen.end()))
      << "some loads fail and retry";
}

TEST(MobileServicesTest, RewardedAdDisplaysThenCompletesAfterItsDuration) {
  MobileServices m(QuickSettings());
  Recorder r;
  r.Attach(m);
  Ready(m);
  r.log.clear();
  auto& ads = m.advertising();
  ASSERT_TRUE(ads.ShowRewardedAd());
  EXPECT_TRUE(ads.IsShowing(AdFormat::Rewarded));
  EXPECT_FALSE(ads.IsRewardedAdReady());
  EXPECT_TRUE(r.log.empty()) << "the displayed report comes with the next frame";
  m.Step(1.0f / 64.0f);
  EXPECT_EQ(r.log, std::vector<std::string>{"displayed Rewarded"});
  ads.Click();
  Advance(m, 2.9);
  EXPECT_TRUE(ads.IsShowing());
  // One frame plus 186 have run, 2.921875 s in all, which leaves 0.078125 s. The expected value is
  // 0.084375 because Advance rounds up to whole frames; the tolerance covers that.
  EXPECT_NEAR(ads.SecondsLeft(), 3.0f - 2.9f - 1.0f / 64.0f, 0.02f);
  Advance(m, 0.2);
  EXPECT_FALSE(ads.IsShowing());
  EXPECT_EQ(r.log,
            (std::vector<std::string>{"displayed Rewarded", "clicked Rewarded", "rewarded HouseNetwork Rewarded"}));
}

TEST(MobileServicesTest, ClosingARewardedAdEarlyReportsNoCompletionAndTheNextAdLoads) {
  MobileServices m(QuickSettings());
  Recorder r;
  r.Attach(m);
  Ready(m);
  r.log.clear();
  auto& ads = m.advertising();
  ASSERT_TRUE(ads.ShowRewardedAd());
  Advance(m, 1.0);
  ads.CloseEarly();
  ads.CloseEarly();  // nothing shows any more
  // Long enough for the 1 s load that follows the close, and for a second "closed" or a late
  // completion to show up in the log.
  Advance(m, 10.0);
  EXPECT_EQ(r.log, (std::vector<std::string>{"displayed Rewarded", "closed HouseNetwork Rewarded"}));
  EXPECT_TRUE(ads.IsRewardedAdReady());
}

TEST(MobileServicesTest, ShowsAreRefusedWhenNothingIsReadyOrAnotherAdIsOnScreen) {
  MobileServices m(QuickSettings());
  Recorder r;
  r.Attach(m);
  auto& ads = m.advertising();
  LogCapture logs;
  EXPECT_FALSE(ads.ShowRewardedAd()) << "not initialised";
  EXPECT_FALSE(ads.ShowInterstitial());
  Ready(m);
  ASSERT_TRUE(ads.ShowInterstitial());
  EXPECT_TRUE(ads.IsRewardedAdReady());
  EXPECT_FALSE(ads.ShowRewardedAd()) << "one full-screen ad at a time";
  // Two refusals before initialisation and one while the interstitial is up. All three give the
  // same warning, although a rewarded ad was ready in the last case.
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "ads.not_ready"), 3u);
  ads.Click();  // an interstitial reports no clicks
  ads.CloseEarly();
  Advance(m, 5.0);
  EXPECT_EQ(r.log, (std::vector<std::string>{"initialised", "interstitial HouseNetwork Interstitial"}))
      << "an interstitial closed early still completes";
  EXPECT_EQ(ads.interstitialShows(), 1);
  EXPECT_EQ(ads.rewardedShows(), 0);
}

TEST(MobileServicesTest, ReadinessHeldByTestsOverridesTheSimulation) {
  AdsSettings s = QuickSettings();
  s.fillRate = 0.0f;
  // Readiness can be held in two ways: through the settings before construction, as here, or by
  // SetReadiness at run time, as for the interstitial below. Fill rate 0 rules out a real load as
  // the cause.
  s.rewardedReadiness = AdReadiness::Always;
  MobileServices m(s);
  auto& ads = m.advertising();
  ads.SetReadiness(AdFormat::Interstitial, AdReadiness::Always);
  EXPECT_FALSE(ads.IsInterstitialReady()) << "nothing is ready before initialisation";
  m.Initialize();
  ads.Initialize();
  // 52 frames: past the 48 that both initialisations take, but well before a load could have
  // finished.
  Advance(m, 0.8);
  EXPECT_TRUE(ads.IsInterstitialReady()) << "without any load";
  EXPECT_TRUE(ads.IsRewardedAdReady()) << "held by the settings";
  ASSERT_TRUE(ads.ShowRewardedAd());
  ads.CompleteNow();
  EXPECT_TRUE(ads.IsRewardedAdReady()) << "held ready again at once";

  ads.SetReadiness(AdFormat::Rewarded, AdReadiness::Never);
  EXPECT_FALSE(ads.IsRewardedAdReady());
  ads.SetReadiness(AdFormat::Interstitial, AdReadiness::Never);
  // The settings are changed on the live object. From here loads would fill, so it is the Never
  // hold that keeps both formats unready during the next 10 s.
  m.settings().fillRate = 1.0f;
  Advance(m, 10.0);
  EXPECT_FALSE(ads.IsRewardedAdReady());
  EXPECT_FALSE(ads.IsInterstitialReady());
  ads.SetReadiness(AdFormat::Rewarded, AdReadiness::Simulated);
  Advance(m, 1.05);
  EXPECT_TRUE(ads.IsRewardedAdReady()) << "loads again once released";
}

TEST(MobileServicesTest, AsAWorldSystemItRunsInRealTimeEvenWhileGameTimeIsFrozen) {
  // Declared outside the inner block so that it outlives the world that holds it as a service and
  // steps it.
  MobileServices m(QuickSettings());
  {
    host::test::TestWorld w;
    m.Install(w.world);
    EXPECT_EQ(w.world.GetService<MobileServices>(), &m);
    EXPECT_EQ(w.world.GetService<host::Advertising>(), &m.advertising());
    EXPECT_EQ(w.world.GetService<host::AdMediationClient>(), &m.mediationClient());
    w.world.time().SetTimeScale(0.0f);
    m.Initialize();
    m.advertising().Initialize();
    w.Seconds(1.8);
    EXPECT_EQ(w.world.time().time(), 0.0);
    EXPECT_TRUE(m.advertising().IsRewardedAdReady());
    // After this the world no longer steps the layer. The ad shown next has a 3 s duration but is
    // still up after 5 s of world time.
    m.Uninstall();
    w.Seconds(1.0);  // no longer stepped
    ASSERT_TRUE(m.advertising().ShowRewardedAd());
    w.Seconds(5.0);
    EXPECT_TRUE(m.advertising().IsShowing());
  }
}

}  // namespace
