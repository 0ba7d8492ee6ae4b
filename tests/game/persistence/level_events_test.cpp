// The level events and the running-level handle.
#include <gtest/gtest.h>

#include "common/test_world.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"

namespace {

class SpecialBonusLevel : public BonusLevel {};

TEST(LevelEvents, ExistBeforeAnyLevelAndRaiseWithoutSubscribers) {
  EXPECT_EQ(Level::Instance(), nullptr);
  EXPECT_FALSE(Level::IsBonusLevel());
  for (host::Event<>* e : {&Level::OnStarted, &Level::OnZoneFinished, &Level::OnFinished}) {
    EXPECT_GE(e->Count(), 1U);  // the initial empty callback
    e->Raise();
  }
}

TEST(LevelEvents, SubscribersStayFromOneLevelToTheNext) {
  host::test::TestWorld w;
  std::vector<std::string> heard;
  const auto started = Level::OnStarted.Subscribe([&] { heard.push_back("started"); });
  const auto zone = Level::OnZoneFinished.Subscribe([&] { heard.push_back("zone"); });

  host::GameObject* first = w.Make("Level1");
  first->AddComponent<Level>();
  Level::OnStarted.Raise();
  Level::OnZoneFinished.Raise();
  w.world.Destroy(first);  // a level switch destroys the level object
  w.Frames(1);
  EXPECT_EQ(Level::Instance(), nullptr);  // the destroyed level never answers as running

  w.Make<Level>("Level2");
  Level::OnStarted.Raise();
  EXPECT_EQ(heard, (std::vector<std::string>{"started", "zone", "started"}));

  EXPECT_TRUE(Level::OnStarted.Unsubscribe(started));  // a level-bound subscriber leaves
  Level::OnStarted.Raise();
  EXPECT_EQ(heard.size(), 3U);
  EXPECT_TRUE(Level::OnZoneFinished.Unsubscribe(zone));
}

TEST(LevelEvents, BonusTestFollowsTheExactKindOfTheLastCreatedLevel) {
  host::test::TestWorld w;
  Level* plain = w.Make<Level>("Plain");
  EXPECT_EQ(Level::Instance(), plain);
  EXPECT_FALSE(Level::IsBonusLevel());

  BonusLevel* bonus = w.Make<BonusLevel>("Bonus");
  EXPECT_EQ(Level::Instance(), bonus);
  EXPECT_TRUE(Level::IsBonusLevel());

  w.Make<SpecialBonusLevel>("Special");  // a further specialisation is not a bonus level
  EXPECT_FALSE(Level::IsBonusLevel());

  w.Make<Level>("Next");  // the last created wins, whatever came before
  EXPECT_FALSE(Level::IsBonusLevel());
  w.Make<BonusLevel>("Again");
  EXPECT_TRUE(Level::IsBonusLevel());
}

}  // namespace
