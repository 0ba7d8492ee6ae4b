// The rewarded boosts: the refill button's pop-up timing, and both buttons' rewards granted only
// for a completed ad (never for a refused, skipped or failed one); the bonus arithmetic.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "economy_fixture.h"
#include "game/economy/bonus_button.h"
#include "game/economy/fill_up_tiles_button.h"
#include "game/flow/level.h"
#include "game/rig/tile.h"
#include "game/rig/tiles_storage.h"

namespace econtest {
namespace {

const host::Vector2 kRefill{350, 350};  // the refill button covers (300..400, 300..400)
const host::Vector2 kBonus{360, 640};   // the bonus button's centre: its position on screen

class Boosts : public EconomyFixture {
 protected:
  // Ads, saver and counter exist before a button is made, so each test adds just the button it
  // needs and, for the refill, the magazine.
  Boosts() {
    MakeAds();
    MakeSaver();
    MakeCounter();
    w.Frames(3);  // runtime and advertising initialised, a rewarded ad loaded
  }

  host::Advertising& ads() { return services->advertising(); }

  // The vehicle's magazine: capacity 20 of 100 places, empty.
  TilesStorage* MakeStorage() {
    host::GameObject* place = w.Template("Tile Place");
    place->AddComponent<Tile>();
    host::GameObject* go = w.Make("Vehicle");
    // The object stays inactive until its fields are set, so the component first becomes active
    // with its prefab and capacities in place.
    go->SetActive(false);
    storage = go->AddComponent<TilesStorage>();
    storage->tilePrefab = place->GetComponent<Tile>();
    storage->maxCapacity = 100;
    storage->currentCapacity = 20;
    go->SetActive(true);
    return storage;
  }

  // Call MakeStorage first: the button takes the storage pointer as it is now, which is null until
  // then.
  FillUpTilesButton* MakeRefill(float autoHideDelay) {
    host::RectTransform* rt = Element("Refill", {300, 300}, {100, 100});
    rt->gameObject().AddComponent<host::Image>();
    rt->transform().SetLocalScale({0, 0, 0});  // designed hidden
    rt->gameObject().SetActive(false);
    refill = rt->gameObject().AddComponent<FillUpTilesButton>();
    refill->scaleOnClick = 0.9f;
    refill->tilesStorage = storage;
    refill->autoHideDelay = autoHideDelay;
    rt->gameObject().SetActive(true);
    return refill;
  }

  // A bonus button centred on kBonus (pivot in the middle), designed hidden.
  BonusButton* MakeBonus(float rate, int papers) {
    host::RectTransform* rt = Element("Bonus", {310, 590}, {100, 100});
    // Moving the pivot changes what the anchored position means, so the position is set again. The
    // lower left corner stays at (310, 590), since 360 - 50 = 310 and 640 - 50 = 590.
    rt->SetPivot({0.5f, 0.5f});
    rt->SetAnchoredPosition(kBonus);
    rt->gameObject().AddComponent<host::Image>();
    rt->transform().SetLocalScale({0, 0, 0});
    rt->gameObject().SetActive(false);
    bonus = rt->gameObject().AddComponent<BonusButton>();
    bonus->scaleOnClick = 0.9f;
    bonus->bonusRate = rate;
    bonus->moneyPaperCount = papers;
    bonus->moneySpawnRadius = 50.0f;
    bonus->bonusText = Element("Label", {0, 0}, {100, 40}, &rt->gameObject())->gameObject().AddComponent<host::Text>();
    rt->gameObject().SetActive(true);
    return bonus;
  }

  float Scale(const host::Component& c) const { return c.transform().localScale().x; }

  // Both events arrive without a frame between them, so the ad is asked for but time has not moved
  // on.
  void Tap(host::Vector2 p) {
    Press(p);
    Release(p);
  }

  // The money announced from now on, one entry per earning (icon).
  void RecordEarnings() {
    income->OnIncomeChanged.Subscribe([this](std::int32_t amount) {
      // Spending is announced on the same event as a negative or zero change, which is not an
      // earning.
      if (amount > 0) earnings.push_back(amount);
    });
  }

  TilesStorage* storage = nullptr;
  FillUpTilesButton* refill = nullptr;
  BonusButton* bonus = nullptr;
  std::vector<std::int32_t> earnings;
};

// --- the refill button ---------------------------------------------------------------------------

TEST_F(Boosts, RefillHidesAfterItsDelayAndComesBackOnlyAfterTheMagazineHeldTiles) {
  MakeStorage();
  MakeRefill(5.0f);
  w.Frames(1);
  EXPECT_FLOAT_EQ(Scale(*refill), 0.0f);  // as designed until the routine has looked
  w.Frames(1);
  EXPECT_TRUE(refill->isShown());  // the magazine starts empty
  EXPECT_FLOAT_EQ(Scale(*refill), 1.0f);
  // 4.9 s and then 0.2 s more step across the 5 s delay, with room for the frames already run.
  w.Seconds(4.9);
  EXPECT_TRUE(refill->isShown());
  w.Seconds(0.2);
  EXPECT_FALSE(refill->isShown());
  EXPECT_FLOAT_EQ(Scale(*refill), 0.0f);
  w.Seconds(10.0);  // still empty: it stays down
  EXPECT_FALSE(refill->isShown());

  // Holding tiles re-arms the button, but it appears only once the count is back at zero.
  storage->currentTilesCount = 3;
  w.Frames(2);
  EXPECT_FALSE(refill->isShown());
  storage->currentTilesCount = 0;
  w.Frames(2);
  EXPECT_TRUE(refill->isShown());
}

TEST_F(Boosts, RefillHidesAsSoonAsTilesArrive) {
  MakeStorage();
  MakeRefill(5.0f);
  w.Frames(2);
  ASSERT_TRUE(refill->isShown());
  w.Seconds(1.0);
  // Four of the five seconds are still left, so it is the tile and not the delay that hides the
  // button.
  storage->currentTilesCount = 1;
  w.Frames(1);
  EXPECT_FALSE(refill->isShown());
  EXPECT_FLOAT_EQ(Scale(*refill), 0.0f);
}

TEST_F(Boosts, CompletedRefillAdFillsTheMagazineAndDoublesIt) {
  MakeStorage();
  MakeRefill(30.0f);
  w.Frames(2);
  Press(kRefill);
  EXPECT_FLOAT_EQ(Scale(*refill), 0.9f);
  EXPECT_TRUE(refill->isWaitingForAd());
  Release(kRefill);
  EXPECT_FLOAT_EQ(Scale(*refill), 1.0f);
  EXPECT_EQ(GameAnalyticsCustomEvents::rewardedAdType, GameAnalyticsCustomEvents::RewardedAdType::FillUpTiles);
  w.Frames(2);
  EXPECT_EQ(storage->currentTilesCount, 0);  // nothing before the ad ends
  ads().CompleteNow();
  // Twice the current capacity of 20, well under the maximum of 100.
  EXPECT_EQ(storage->currentTilesCount, 40);
  EXPECT_FALSE(refill->isWaitingForAd());
  w.Frames(1);
  EXPECT_FALSE(refill->isShown());  // tiles are there
}

TEST_F(Boosts, RefillAdClosedEarlyOrRefusedGrantsNothing) {
  MakeStorage();
  MakeRefill(30.0f);
  w.Frames(2);
  Tap(kRefill);
  w.Frames(2);
  ads().CloseEarly();
  EXPECT_FALSE(refill->isWaitingForAd());
  // A later ad someone else asked for completes: still nothing for the closed one.
  w.Frames(2);
  // A handler left over from the closed ad would hear this completion and put 40 tiles in the
  // magazine.
  ASSERT_TRUE(AdsManager::ShowRewardedAd(GameAnalyticsCustomEvents::RewardedAdType::Upgrade));
  w.Frames(2);
  ads().CompleteNow();
  EXPECT_EQ(storage->currentTilesCount, 0);

  // With no ad to show, the press still shrinks the button but must not leave it waiting for a
  // result.
  ads().SetReadiness(host::AdFormat::Rewarded, host::AdReadiness::Never);
  w.Frames(2);
  Press(kRefill);
  EXPECT_FLOAT_EQ(Scale(*refill), 0.9f);
  EXPECT_FALSE(refill->isWaitingForAd());
  Release(kRefill);
  EXPECT_EQ(storage->currentTilesCount, 0);
  // Neither the closed nor the refused request may leave a subscriber on this shared event.
  EXPECT_EQ(AdsManager::OnRewardedAdCompleted.Count(), 0u);
}

TEST_F(Boosts, ReleaseDoesNotBringBackARefillButtonHiddenDuringThePress) {
  MakeStorage();
  MakeRefill(30.0f);
  w.Frames(2);
  Press(kRefill);
  // Tiles arrive while the finger is down. Restoring the full scale on release would make the
  // hidden button visible again.
  storage->currentTilesCount = 5;
  w.Frames(1);
  Release(kRefill);
  EXPECT_FLOAT_EQ(Scale(*refill), 0.0f);
}

// --- the bonus button ----------------------------------------------------------------------------

struct BonusCase {
  float rate;
  // Money earned during the level, before the rate is applied.
  std::int32_t earned;
  std::int32_t papers;
  const char* text;
  // Expected amount of each icon in spawning order, with any remainder last.
  std::vector<std::int32_t> icons;
};

class BonusCases : public Boosts, public ::testing::WithParamInterface<BonusCase> {};

TEST_P(BonusCases, OfferAtTheFinishAndPayoutAfterTheAd) {
  const BonusCase& c = GetParam();
  MakeBonus(c.rate, c.papers);
  w.Frames(1);
  Level::OnStarted.Raise();
  income->SpawnMoneyOnScreen({100, 100, 0}, c.earned);
  // Longer than the flight, because only landed money can be spent in the next step.
  w.Seconds(1.1);
  // With 1234 earned this spends 617, yet the bonus at rate 0.5 stays 617; counting the spending
  // would give 308.
  ASSERT_TRUE(income->SpendMoney(c.earned / 2));  // spending does not lower the bonus
  Level::OnFinished.Raise();
  EXPECT_EQ(bonus->bonusText->text, c.text);
  EXPECT_FLOAT_EQ(Scale(*bonus), 1.0f);

  // Recording begins here so that the level's own earning is not taken for part of the payout.
  RecordEarnings();
  Press(kBonus);
  EXPECT_FLOAT_EQ(Scale(*bonus), 0.9f);
  Release(kBonus);
  EXPECT_FLOAT_EQ(Scale(*bonus), 1.0f);
  w.Frames(2);
  EXPECT_TRUE(earnings.empty());
  ads().CompleteNow();
  EXPECT_EQ(earnings, c.icons);
  EXPECT_FLOAT_EQ(Scale(*bonus), 0.0f);
  // Every icon starts within the spawn radius of the button and lands a second later.
  const std::int32_t before = income->CurrentIncome();
  w.Seconds(IncomeUI::kFlightSeconds + 0.1);
  // Summed in 64 bits, so adding up the icons cannot overflow.
  std::int64_t sum = 0;
  for (std::int32_t v : c.icons) sum += v;
  EXPECT_EQ(income->CurrentIncome(), before + sum);
}

// The bonus is divided by the paper count in whole numbers and a remainder gets an icon of its
// own: 1000 / 7 = 142, seven of them make 994, and an eighth icon carries 6. 700 / 7 leaves
// nothing over, so seven icons do.
INSTANTIATE_TEST_SUITE_P(Bonus, BonusCases,
                         ::testing::Values(BonusCase{0.5f, 1234, 1, "+617", {617}},
                                           BonusCase{2.0f, 15000, 3, "+30k", {10000, 10000, 10000}},
                                           BonusCase{1.0f, 1000, 7, "+1000", {142, 142, 142, 142, 142, 142, 142, 6}},
                                           BonusCase{1.0f, 700, 7, "+700", {100, 100, 100, 100, 100, 100, 100}}));

TEST_F(Boosts, BonusAdClosedEarlyPaysNothingAndTheOfferStays) {
  MakeBonus(1.0f, 5);
  w.Frames(1);
  Level::OnStarted.Raise();
  income->SpawnMoneyOnScreen({100, 100, 0}, 100);
  Level::OnFinished.Raise();
  RecordEarnings();
  Tap(kBonus);
  w.Frames(2);
  ads().CloseEarly();
  w.Frames(2);
  // This ad belongs to another request; its completion must not pay the offer whose own ad was
  // closed.
  ASSERT_TRUE(AdsManager::ShowRewardedAd(GameAnalyticsCustomEvents::RewardedAdType::Upgrade));
  w.Frames(2);
  ads().CompleteNow();
  EXPECT_TRUE(earnings.empty());
  EXPECT_FLOAT_EQ(Scale(*bonus), 1.0f);
  // The next level start withdraws the offer and starts a new count.
  Level::OnStarted.Raise();
  EXPECT_FLOAT_EQ(Scale(*bonus), 0.0f);
  EXPECT_EQ(bonus->earned, 0);
}

TEST_F(Boosts, BonusPaperCountBelowOneIsOneIconWithAWarning) {
  host::test::LogCapture log;
  MakeBonus(1.0f, 0);
  // Checked before any frame has run: the count is corrected as soon as the button becomes active,
  // ahead of any payout that divides by it.
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "bonus.paper_count"), 1u);
  EXPECT_EQ(bonus->moneyPaperCount, 1);
  w.Frames(1);
  Level::OnStarted.Raise();
  // The level finishes with this icon still in flight. The 50 count all the same, because an
  // earning is announced when it is spawned.
  income->SpawnMoneyOnScreen({100, 100, 0}, 50);
  Level::OnFinished.Raise();
  RecordEarnings();
  Tap(kBonus);
  w.Frames(2);
  ads().CompleteNow();
  EXPECT_EQ(earnings, std::vector<std::int32_t>{50});
}

TEST(BonusArithmetic, BoundedToTheIntRange) {
  constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
  EXPECT_EQ(BonusButton::ComputeBonus(0.5f, 1234), 617);
  EXPECT_EQ(BonusButton::ComputeBonus(2.0f, 15000), 30000);
  EXPECT_EQ(BonusButton::ComputeBonus(0.33f, 10), 3);  // truncated
  // Twice the maximum does not fit, so the result stops at the limit; converting an out-of-range
  // float to an integer is undefined in C++.
  EXPECT_EQ(BonusButton::ComputeBonus(2.0f, kMax), kMax);
  EXPECT_EQ(BonusButton::ComputeBonus(1e30f, 5), kMax);
  // A negative rate gives nothing rather than taking 100 away.
  EXPECT_EQ(BonusButton::ComputeBonus(-1.0f, 100), 0);
  EXPECT_EQ(BonusButton::ComputeBonus(std::numeric_limits<float>::quiet_NaN(), 100), 0);
  EXPECT_EQ(BonusButton::ComputeBonus(std::numeric_limits<float>::infinity(), 0), 0);  // 0 × inf
}

}  // namespace
}  // namespace econtest
