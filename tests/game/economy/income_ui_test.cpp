// The money counter: start value, spending, and earnings that are credited when their icon lands.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <vector>

#include "economy_fixture.h"
#include "host/render/camera.h"

namespace econtest {
namespace {

using host::test::LogCapture;
using host::test::Near;

const host::Vector3 kIconPosition{40, 1220, 0};

class Income : public EconomyFixture {
 protected:
  // A counter at `money` (its first frame run), recording every OnIncomeChanged.
  void Ready(int money) {
    MakeSaver();
    MakeCounter(money);
    w.Frames(1);
    income->OnIncomeChanged.Subscribe([this](std::int32_t change) { changes.push_back(change); });
  }
  // The flying icons: every active image of the canvas but the counter (landed ones wait inactive).
  std::vector<host::Transform*> Flights() const {
    std::vector<host::Transform*> out;
    for (host::Transform* t : canvasObject->transform().children()) {
      const host::GameObject& go = t->gameObject();
      if (&go != &income->gameObject() && go.activeSelf() && go.GetComponent<host::Image>() != nullptr) {
        out.push_back(t);
      }
    }
    return out;
  }

  std::vector<std::int32_t> changes;
};

TEST_F(Income, StartsAtTheLargerOfStartingAndSavedIncomeWithoutSaving) {
  struct Case {
    int starting, saved, expected;
  };
  for (const Case c : {Case{100, 40, 100}, Case{100, 250, 250}, Case{0, 0, 0}}) {
    SCOPED_TRACE(c.saved);
    MakeSaver()->SaveIncome(c.saved);
    MakeCounter(c.starting);
    w.Frames(1);
    EXPECT_EQ(income->CurrentIncome(), c.expected);
    EXPECT_EQ(amountText->text, std::to_string(c.expected));
    EXPECT_EQ(saver->GetIncome(), c.saved);  // nothing is saved at start
    w.world.DestroyImmediate(&income->gameObject());
    w.world.DestroyImmediate(&saver->gameObject());
  }
}

TEST_F(Income, WithoutASaveOwnerStartsAtStartingIncome) {
  MakeCounter(70);
  w.Frames(1);
  EXPECT_EQ(income->CurrentIncome(), 70);
  EXPECT_TRUE(income->SpendMoney(20));  // and spends without a record to write to
  EXPECT_EQ(income->CurrentIncome(), 50);
}

TEST_F(Income, SpendTakesOnlyWhatTheCounterCovers) {
  Ready(100);
  EXPECT_FALSE(income->SpendMoney(101));
  EXPECT_EQ(income->CurrentIncome(), 100);
  EXPECT_TRUE(changes.empty());

  EXPECT_TRUE(income->SpendMoney(0));  // announced and saved even though nothing changes
  EXPECT_EQ(changes, std::vector<std::int32_t>{0});
  EXPECT_EQ(saver->GetIncome(), 100);

  EXPECT_TRUE(income->SpendMoney(100));
  EXPECT_EQ(income->CurrentIncome(), 0);
  EXPECT_EQ(amountText->text, "0");
  EXPECT_EQ(saver->GetIncome(), 0);
  EXPECT_EQ(changes, (std::vector<std::int32_t>{0, -100}));

  // A negative spend is refused (it would earn without a flight; the lowest int cannot be negated).
  LogCapture log;
  for (std::int32_t amount : {-5, std::numeric_limits<std::int32_t>::min()}) {
    EXPECT_FALSE(income->SpendMoney(amount)) << amount;
  }
  EXPECT_EQ(income->CurrentIncome(), 0);
  EXPECT_EQ(changes.size(), 2u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "income.negative_spend"), 2u);
}

TEST_F(Income, EarningIsAnnouncedAtOnceAndCreditedWhenItsIconLands) {
  Ready(0);
  income->SpawnMoneyOnScreen({300, 500, 7}, 50);
  EXPECT_EQ(changes, std::vector<std::int32_t>{50});
  ASSERT_EQ(Flights().size(), 1u);
  host::Transform* clone = Flights()[0];
  EXPECT_TRUE(Near(clone->position(), {300, 500, 0}));  // the overlay ignores depth
  EXPECT_TRUE(clone->gameObject().GetComponent<host::Image>() != nullptr);

  // In flight: not shown, not counted, not spendable; but in the save record already, beside the
  // stamped cell that paid it.
  EXPECT_EQ(saver->GetIncome(), 50);
  w.Frames(32);
  EXPECT_EQ(income->CurrentIncome(), 0);
  EXPECT_EQ(amountText->text, "0");
  EXPECT_FALSE(income->SpendMoney(50));
  EXPECT_EQ(saver->GetIncome(), 50);
  const host::Vector3 midway = clone->position();
  EXPECT_GT(midway.x, 40.0f);
  EXPECT_LT(midway.x, 300.0f);
  EXPECT_GT(midway.y, 500.0f);
  EXPECT_LT(midway.y, 1220.0f);

  w.Frames(31);  // 63/64 s
  EXPECT_EQ(income->CurrentIncome(), 0);
  w.Frames(1);  // 1 s: landed at the icon, credited, clone gone
  EXPECT_EQ(income->CurrentIncome(), 50);
  EXPECT_EQ(amountText->text, "50");
  EXPECT_EQ(saver->GetIncome(), 50);
  EXPECT_TRUE(Flights().empty());
  EXPECT_EQ(changes, std::vector<std::int32_t>{50});  // announced once only
  EXPECT_TRUE(Near(icon->transform().position(), kIconPosition));
}

TEST_F(Income, LandedIconsFlyAgainFromTheNewPointOnTopWithoutCloning) {
  Ready(0);
  income->SpawnMoneyOnScreen({100, 100, 0}, 5);
  w.Seconds(0.5);
  income->SpawnMoneyOnScreen({600, 200, 0}, 7);
  w.Seconds(1.0);  // both landed
  ASSERT_TRUE(Flights().empty());
  host::GameObject* later = &Element("Later", {0, 0}, {10, 10})->gameObject();  // a sibling made after the copies
  const std::size_t children = canvasObject->transform().childCount();

  income->SpawnMoneyOnScreen({300, 400, 0}, 11);
  ASSERT_EQ(Flights().size(), 1u);
  host::Transform* flight = Flights()[0];
  EXPECT_EQ(canvasObject->transform().childCount(), children);  // no clone made
  EXPECT_TRUE(Near(flight->position(), {300, 400, 0}));
  EXPECT_TRUE(flight->gameObject().activeInHierarchy());
  EXPECT_GT(flight->GetSiblingIndex(), later->transform().GetSiblingIndex());  // drawn on top, as a fresh clone
  w.Seconds(1.0);
  EXPECT_EQ(income->CurrentIncome(), 23);
  EXPECT_TRUE(Flights().empty());
  EXPECT_EQ(changes, (std::vector<std::int32_t>{5, 7, 11}));
}

TEST_F(Income, StartMakesIdleIconsSoEarningsInPlayCloneNone) {
  Ready(0);
  // The copies wait inactive beside the counter from the first frame on.
  const std::size_t children = canvasObject->transform().childCount();
  std::size_t idle = 0;
  for (host::Transform* t : canvasObject->transform().children()) {
    if (!t->gameObject().activeSelf() && t->gameObject().GetComponent<host::Image>() != nullptr) ++idle;
  }
  EXPECT_EQ(idle, IncomeUI::kWarmIcons);
  for (std::size_t i = 0; i < IncomeUI::kWarmIcons; ++i) income->SpawnMoneyOnScreen({100, 100, 0}, 1);
  EXPECT_EQ(Flights().size(), IncomeUI::kWarmIcons);
  EXPECT_EQ(canvasObject->transform().childCount(), children);
  // One more than the pool holds still flies: the pool grows by a clone.
  income->SpawnMoneyOnScreen({100, 100, 0}, 1);
  EXPECT_EQ(canvasObject->transform().childCount(), children + 1);
  w.Seconds(1.0);
  EXPECT_TRUE(Flights().empty());
  EXPECT_EQ(income->CurrentIncome(), static_cast<std::int32_t>(IncomeUI::kWarmIcons) + 1);
}

TEST_F(Income, SeveralFlightsLandIndependently) {
  Ready(10);
  income->SpawnMoneyOnScreen({100, 100, 0}, 30);
  w.Seconds(0.5);
  income->SpawnMoneyOnScreen({600, 200, 0}, 20);
  EXPECT_EQ(Flights().size(), 2u);
  w.Seconds(0.5);
  EXPECT_EQ(income->CurrentIncome(), 40);
  EXPECT_EQ(Flights().size(), 1u);
  w.Seconds(0.5);
  EXPECT_EQ(income->CurrentIncome(), 60);
  EXPECT_EQ(saver->GetIncome(), 60);
  EXPECT_TRUE(Flights().empty());
  EXPECT_EQ(changes, (std::vector<std::int32_t>{30, 20}));
}

TEST_F(Income, TheSaveRecordHoldsMoneyInFlightSoAQuitMidFlightLosesNothing) {
  Ready(10);
  income->SpawnMoneyOnScreen({100, 100, 0}, 30);
  income->SpawnMoneyOnScreen({600, 200, 0}, 20);
  EXPECT_EQ(saver->GetIncome(), 60);
  // Spending takes only landed money; the record keeps what is still flying.
  EXPECT_FALSE(income->SpendMoney(11));
  EXPECT_TRUE(income->SpendMoney(10));
  EXPECT_EQ(income->CurrentIncome(), 0);
  EXPECT_EQ(saver->GetIncome(), 50);
  // The counter goes away mid-flight (the game quits): the record still holds both earnings.
  w.Seconds(0.5);
  w.world.DestroyImmediate(&income->gameObject());
  w.Seconds(1.0);
  EXPECT_EQ(saver->GetIncome(), 50);
}

TEST_F(Income, WorldEarningStartsWhereTheMainCameraSeesIt) {
  host::GameObject* cam = w.Make("Main Camera");
  cam->SetTag(host::Camera::kMainCameraTag);
  cam->AddComponent<host::Camera>();
  Ready(0);
  // Straight ahead of a camera at the origin: the centre of the 720 × 1280 screen.
  income->SpawnMoney({0, 0, 10}, 5);
  ASSERT_EQ(Flights().size(), 1u);
  EXPECT_TRUE(Near(Flights()[0]->position(), {360, 640, 0}, 1e-2f));
  w.Seconds(1.0);
  EXPECT_EQ(income->CurrentIncome(), 5);
}

TEST_F(Income, UnusualSetupsLoseNoMoney) {
  // No icon to fly: credited at once, with a warning.
  LogCapture log;
  MakeCounter(0, /*withIcon=*/false);
  w.Frames(1);
  income->SpawnMoneyOnScreen({10, 10, 0}, 8);
  EXPECT_EQ(income->CurrentIncome(), 8);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "income.no_icon"), 1u);
  w.world.DestroyImmediate(&income->gameObject());

  // No main camera: the flight starts at the screen origin and still lands.
  Ready(0);
  income->SpawnMoney({0, 0, 10}, 4);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "income.no_camera"), 1u);
  w.Seconds(1.0);
  EXPECT_EQ(income->CurrentIncome(), 4);

  // A counter at the top of the 32-bit range stops there instead of wrapping.
  saver->SaveIncome(std::numeric_limits<std::int32_t>::max() - 10);
  w.world.DestroyImmediate(&income->gameObject());
  MakeCounter(0);
  w.Frames(1);
  income->SpawnMoneyOnScreen({10, 10, 0}, 100);
  w.Seconds(1.0);
  EXPECT_EQ(income->CurrentIncome(), std::numeric_limits<std::int32_t>::max());
}

TEST_F(Income, DestroyedCounterIsNoLongerTheInstance) {
  Ready(0);
  EXPECT_EQ(IncomeUI::Instance(), income);
  income->SpawnMoneyOnScreen({10, 10, 0}, 3);
  w.world.Destroy(&income->gameObject());
  w.Frames(1);
  EXPECT_EQ(IncomeUI::Instance(), nullptr);
  EXPECT_EQ(canvasObject->transform().childCount(), 1u);  // the flight, under the canvas
  w.Seconds(1.0);                                         // lands with no counter to credit, and goes
  EXPECT_EQ(canvasObject->transform().childCount(), 0u);
}

}  // namespace
}  // namespace econtest
