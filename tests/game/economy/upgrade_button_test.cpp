// Upgrade buttons: cost rules, the saved level, buying by money through the bound buy button,
// and the start-up order that lets other parts read the level in their own Start.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include "economy_fixture.h"
#include "host/services/analytics_sdk.h"

namespace econtest {
namespace {

using Cost = UpgradeButton::CostEvaluationType;
using host::test::LogCapture;

constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();
const host::Vector2 kBuy{540, 130};

TEST(UpgradeCost, SimpleAndCompoundRulesClampedToTheIntRange) {
  struct Case {
    Cost type;
    std::int32_t startCost;
    float rate;
    std::vector<std::int32_t> costs;  // for levels 1, 2, ...
    std::int32_t firstLevel = 1;
  };
  const Case cases[] = {
      {Cost::Simple, 100, 0, {100, 200, 300, 400}},
      {Cost::Compound, 100, 0.5f, {100, 150, 225, 337}},
      {Cost::Compound, 1000, 0.1f, {1000, 1100, 1210, 1331}},
      {Cost::Compound, 0, 0, {0, 0}},
      // Beyond 32 bits: the largest int rather than a wrapped or undefined conversion.
      {Cost::Simple, kMax / 2 + 1, 0, {kMax / 2 + 1, kMax, kMax}},
      {Cost::Simple, kMax, 0, {kMax, kMax}, kMax},
      {Cost::Compound, 1024, 1.0f, {1 << 30, kMax, kMax}, 21},  // 2^31 is the first too large
      {Cost::Compound, 1, 1.0f, {kMax}, 200},                   // the float power itself is infinite
      // A corrupt saved level: the lowest int gives a vanishing power, not an overflowing exponent.
      {Cost::Compound, 100, 1.0f, {0}, std::numeric_limits<std::int32_t>::min()},
  };
  host::test::TestWorld w;
  for (const Case& c : cases) {
    auto* b = w.Make<UpgradeButton>("CaseButton");
    b->costEvaluationType = c.type;
    b->startCost = c.startCost;
    b->compoundRate = c.rate;
    for (std::size_t i = 0; i < c.costs.size(); ++i) {
      b->currentLevel = c.firstLevel + static_cast<std::int32_t>(i);
      EXPECT_EQ(b->GetCost(), c.costs[i])
          << "startCost " << c.startCost << " rate " << c.rate << " level " << b->currentLevel;
      if (b->currentLevel == kMax) break;
    }
  }
}

class Upgrade : public EconomyFixture {
 protected:
  Upgrade() : sdk(host::AnalyticsSdk::Settings{}) {
    sdk.Initialize();
    host::AnalyticsSdk::SetCurrent(&sdk);
  }

  // The design events sent so far, as "id=value".
  std::vector<std::string> DesignEvents() const {
    std::vector<std::string> out;
    for (const host::AnalyticsEvent& e : sdk.RecentEvents()) {
      if (const auto* d = std::get_if<host::DesignEvent>(&e.payload)) {
        out.push_back(d->eventId + "=" + std::to_string(static_cast<int>(d->value.value_or(-1))));
      }
    }
    return out;
  }

  host::AnalyticsSdk sdk;
};

TEST_F(Upgrade, SavedLevelPricesTheNextPurchaseWhichIsRecorded) {
  MakeSounds();
  MakeSaver()->SaveUpgrade("Stamper", 3);
  MakeCounter(200);
  UpgradeButton* b = MakeButton("StamperButton", 50);
  int upgraded = 0;
  b->OnUpgraded.Subscribe([&] { ++upgraded; });
  w.Frames(1);
  EXPECT_EQ(b->upgradeName, "Stamper");
  EXPECT_EQ(b->GetCurrentLevel(), 3);
  EXPECT_EQ(b->levelText->text, "Lv. 3");
  EXPECT_EQ(b->costText->text, "150");

  EXPECT_EQ(audio->voiceCount(), 0u);
  Press(kBuy);
  EXPECT_EQ(audio->voiceCount(), 1u);  // the upgrade sound
  EXPECT_EQ(income->CurrentIncome(), 50);
  EXPECT_EQ(b->GetCurrentLevel(), 4);
  EXPECT_EQ(b->levelText->text, "Lv. 4");
  EXPECT_EQ(b->costText->text, "200");
  EXPECT_EQ(saver->GetUpgradeLevel("Stamper"), 4);
  EXPECT_EQ(saver->GetIncome(), 50);
  EXPECT_EQ(DesignEvents(), std::vector<std::string>{"Stamper=4"});
  EXPECT_EQ(upgraded, 1);
  EXPECT_FLOAT_EQ(b->buyButton->transform().localScale().x, 0.9f);
  Release(kBuy);
  EXPECT_FLOAT_EQ(b->buyButton->transform().localScale().x, 1.0f);
}

TEST_F(Upgrade, HoldingTheBuyButtonBuysOnce) {
  MakeSaver();
  MakeCounter(1000);
  UpgradeButton* b = MakeButton("SpeedButton", 100);
  w.Frames(1);
  b->BuyButtonClicked();
  b->BuyButtonClicked();  // still held: no second purchase
  w.Frames(3);
  EXPECT_EQ(b->GetCurrentLevel(), 2);
  EXPECT_EQ(income->CurrentIncome(), 900);
  EXPECT_FALSE(b->clickable);
  b->BuyButtonReleased();
  b->BuyButtonClicked();
  EXPECT_EQ(b->GetCurrentLevel(), 3);
  EXPECT_EQ(income->CurrentIncome(), 700);
  EXPECT_EQ(DesignEvents(), (std::vector<std::string>{"Speed=2", "Speed=3"}));
}

TEST_F(Upgrade, PressWithoutEnoughMoneyOnlyConsumesThePress) {
  MakeSaver();
  MakeCounter(99);
  UpgradeButton* b = MakeButton("MagazineButton", 100);
  int upgraded = 0;
  b->OnUpgraded.Subscribe([&] { ++upgraded; });
  w.Frames(1);
  EXPECT_FALSE(b->enoughMoney);
  EXPECT_TRUE(b->background->color == b->disableColor);

  Press(kBuy);
  EXPECT_EQ(b->GetCurrentLevel(), 1);
  EXPECT_EQ(income->CurrentIncome(), 99);
  EXPECT_EQ(upgraded, 0);
  EXPECT_TRUE(DesignEvents().empty());
  EXPECT_FALSE(b->clickable);  // until the release
  EXPECT_FLOAT_EQ(b->buyButton->transform().localScale().x, 1.0f);

  // Money still flying in does not count; once it lands the button turns affordable.
  income->SpawnMoneyOnScreen({100, 100, 0}, 1);
  w.Frames(1);
  EXPECT_FALSE(b->enoughMoney);
  w.Seconds(1.0);
  EXPECT_TRUE(b->enoughMoney);
  EXPECT_TRUE(b->background->color == b->enableColor);
  b->BuyButtonClicked();  // the earlier press was never released
  EXPECT_EQ(b->GetCurrentLevel(), 1);
  Release(kBuy);
  Press(kBuy);
  EXPECT_EQ(b->GetCurrentLevel(), 2);
  EXPECT_EQ(income->CurrentIncome(), 0);
}

// Reads an upgrade level in Start, as the magazine, the stamp heads and the vehicle do.
class LevelReader : public host::Component {
 public:
  host::Ref<UpgradeButton> button;
  int levelAtStart = 0;
  void Start() override { levelAtStart = button->GetCurrentLevel(); }
  static void Describe(host::TypeBuilder<LevelReader>& /*t*/) {}
};

TEST_F(Upgrade, ButtonsReadTheirSavedLevelBeforeOtherPartsStart) {
  MakeSaver()->SaveUpgrade("Speed", 5);
  // The reader is created first, so only the execution order can put the button ahead of it.
  host::GameObject* group = w.Make("Scene");
  group->SetActive(false);
  auto* reader = w.Make<LevelReader>("Vehicle", group);
  reader->button = w.Make<UpgradeButton>("SpeedButton", group);
  group->SetActive(true);
  w.Frames(1);
  EXPECT_EQ(reader->levelAtStart, 5);
  EXPECT_LT(host::Types().Get<UpgradeButton>().executionOrder(), 0);
}

TEST_F(Upgrade, MissingManagersAndBadNamesDoNotStopTheButton) {
  // No counter, no save owner, no sound manager: a free first level still goes up; a paid one
  // cannot be afforded.
  LogCapture log;
  UpgradeButton* free = MakeButton("GiftButton", 0);
  UpgradeButton* paid = MakeButton("Speed", 10);
  w.Frames(1);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "upgrade.bad_name"), 1u);
  EXPECT_EQ(paid->upgradeName, "Speed");
  free->BuyButtonClicked();
  paid->BuyButtonClicked();
  EXPECT_EQ(free->GetCurrentLevel(), 2);
  EXPECT_EQ(paid->GetCurrentLevel(), 1);
}

}  // namespace
}  // namespace econtest
