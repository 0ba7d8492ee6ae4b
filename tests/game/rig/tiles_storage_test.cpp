// The magazine: capacity from the upgrade level, the stack places, tiles flying in and arriving
// one per frame, zone starts in plain and bonus levels, the boosts, and a full stack.
#include <gtest/gtest.h>

#include <limits>
#include <vector>

#include "game/hud/hud_message.h"
#include "host/ui/canvas_group.h"
#include "rig_vehicle_fixture.h"

namespace rigtest {
namespace {

using host::test::LogCapture;
using host::test::Near;

class Magazine : public VehicleFixture {
 protected:
  // A tile object of a factory, somewhere away from the vehicle.
  Tile* FactoryTile(const std::string& name, const host::Vector3& at) {
    Tile* t = w.Make<Tile>(name);
    t->transform().SetPosition(at);
    return t;
  }
  std::vector<Tile*> arrived;
  void Record() {
    storage->OnTileStored.Subscribe([this](Tile& t) { arrived.push_back(&t); });
  }
};

struct CapacityCase {
  std::int32_t base, amount, level, max, expected;
  const char* bar;
};

TEST_F(Magazine, CapacityFollowsTheUpgradeLevelWithinMaxCapacity) {
  // The level comes from the save file: extreme values must clamp, not overflow (4 × 2^30 wraps
  // to 0 in 32 bits). An existing entry takes a saved value as it stands.
  saver->SaveUpgrade("Capacity", 1);
  for (const CapacityCase& c :
       {CapacityCase{10, 5, 3, 50, 20, "0/20"}, CapacityCase{10, 5, 10, 30, 30, "0/30"},
        CapacityCase{10, 5, 1, 50, 10, "0/10"}, CapacityCase{16, 4, (1 << 30) + 1, 50, 50, "0/50"},
        CapacityCase{10, 5, std::numeric_limits<std::int32_t>::min(), 50, 0, "0/0"}}) {
    SCOPED_TRACE(c.bar);
    VehicleSettings s;
    s.baseCapacity = c.base;
    s.capacityAmount = c.amount;
    s.capacityLevel = c.level;
    s.maxCapacity = c.max;
    MakeVehicle(s);
    ASSERT_EQ(capacityButton->GetCurrentLevel(), c.level);
    EXPECT_EQ(storage->currentCapacity, c.expected);
    EXPECT_EQ(countText->text, c.bar);
    w.world.Destroy(vehicle);
    w.world.Destroy(&stampersButton->gameObject());
    w.world.Destroy(&capacityButton->gameObject());
    w.Frames(1);
  }
}

TEST_F(Magazine, AnUpgradeNearTheTopStopsAtMaxCapacity) {
  VehicleSettings s;
  s.baseCapacity = 28;
  s.maxCapacity = 30;
  MakeVehicle(s);
  capacityButton->OnUpgraded.Raise();
  EXPECT_EQ(storage->currentCapacity, 30);
  w.Frames(1);
  EXPECT_EQ(countText->text, "0/30");
}

TEST_F(Magazine, PlacesAreMadeOnceInactiveAndStackedByThickness) {
  VehicleSettings s;
  s.maxCapacity = 12;
  MakeVehicle(s);
  ASSERT_EQ(storage->tiles().size(), 12u);
  const host::Vector3 base = storage->tilesHolder->position();
  for (std::size_t k = 0; k < 12; ++k) {
    const Tile* place = storage->tiles()[k].Get();
    EXPECT_FALSE(place->gameObject().activeSelf());
    EXPECT_EQ(place->transform().parent(), storage->tilesHolder.Get());
    EXPECT_TRUE(Near(place->transform().position(), base + host::Vector3{0.0f, 0.1f * static_cast<float>(k), 0.0f}));
  }
}

TEST_F(Magazine, TilesHandedOverTogetherArriveInOrderOnePerFrame) {
  VehicleSettings s;
  s.startStampersCount = 0;  // no head takes the tiles
  s.tileFlyingSpeed = 1000.0f;
  MakeVehicle(s);
  Record();
  std::vector<Tile*> flying;
  for (int i = 0; i < 3; ++i) {
    flying.push_back(FactoryTile("Flying" + std::to_string(i), host::Vector3{2.0f, 1.0f, 3.0f}));
    storage->StoreOneTile(*flying.back());
  }
  for (int frame = 1; frame <= 3; ++frame) {
    w.Frames(1);
    SCOPED_TRACE(frame);
    EXPECT_EQ(storage->currentTilesCount, frame);
    EXPECT_EQ(ShownPlaces(), frame);
    ASSERT_EQ(arrived.size(), static_cast<std::size_t>(frame));
    EXPECT_EQ(arrived.back(), flying[static_cast<std::size_t>(frame - 1)]);
  }
  // Each landed on its own place: 0, 1, 2 counted from the count when it was first.
  for (std::size_t i = 0; i < 3; ++i) {
    EXPECT_TRUE(Near(flying[i]->transform().position(), storage->tiles()[i]->transform().position()));
  }
  EXPECT_TRUE(storage->toBeStored().empty());
  EXPECT_EQ(countText->text, "3/10");
}

TEST_F(Magazine, SlowTilesFlyAtTheirSpeedAndFollowTheVehicle) {
  VehicleSettings s;
  s.startStampersCount = 0;
  s.tileFlyingSpeed = 2.0f;
  MakeVehicle(s);
  Record();
  Tile* t = FactoryTile("Flying", storage->tiles()[0]->transform().position() + host::Vector3{0.0f, 0.0f, 1.0f});
  storage->StoreOneTile(*t);
  w.Frames(16);  // 0.25 s at 2 units/s: 0.5 of the 1 unit
  EXPECT_TRUE(arrived.empty());
  EXPECT_NEAR(host::Vector3::Distance(t->transform().position(), storage->tiles()[0]->transform().position()), 0.5f,
              1e-3f);
  vehicle->transform().SetPosition(host::Vector3{5.0f, 0.0f, 0.0f});
  w.Seconds(4.0);
  ASSERT_EQ(arrived.size(), 1u);
  EXPECT_TRUE(Near(t->transform().position(), storage->tiles()[0]->transform().position()));
}

TEST_F(Magazine, AnArrivalFeedsAnEmptyHeadAtOnceAndIsStillReported) {
  VehicleSettings s;
  s.tileFlyingSpeed = 1000.0f;
  MakeVehicle(s);
  Record();
  ASSERT_TRUE(Head(0)->missingTile);
  storage->StoreOneTile(*FactoryTile("Flying", host::Vector3{1.0f, 1.0f, 1.0f}));
  w.Frames(1);
  EXPECT_FALSE(Head(0)->missingTile);
  EXPECT_EQ(storage->currentTilesCount, 0);
  EXPECT_EQ(ShownPlaces(), 0);
  EXPECT_EQ(arrived.size(), 1u);
}

TEST_F(Magazine, AFlyingTileAimsNoHigherThanTheMaximumHeight) {
  VehicleSettings s;
  s.startStampersCount = 0;
  s.tileFlyingSpeed = 1000.0f;
  s.flyingTileMaxHeight = 0.3f;  // below place 0 (y 0.5)
  MakeVehicle(s);
  Record();
  Tile* t = FactoryTile("Flying", host::Vector3{1.0f, 2.0f, 1.0f});
  storage->StoreOneTile(*t);
  w.Frames(1);
  ASSERT_EQ(arrived.size(), 1u);
  host::Vector3 expected = storage->tiles()[0]->transform().position();
  EXPECT_FLOAT_EQ(expected.y, 0.5f);
  expected.y = 0.3f;
  EXPECT_TRUE(Near(t->transform().position(), expected));
  EXPECT_TRUE(storage->tiles()[0]->gameObject().activeSelf());
}

TEST_F(Magazine, ZoneStartEmptiesAPlainMagazine) {
  VehicleSettings s;
  s.startStampersCount = 0;
  MakeVehicle(s);
  storage->currentCapacity = 7;
  storage->Refill();
  storage->currentCapacity = 10;
  ASSERT_EQ(ShownPlaces(), 7);
  Level::OnZoneFinished.Raise();
  EXPECT_EQ(storage->currentTilesCount, 0);
  EXPECT_EQ(ShownPlaces(), 0);
  w.Frames(1);
  EXPECT_EQ(countText->text, "0/10");
}

// Tiles in the heads have left the magazine but are the player's: the bar's marker counts them,
// hides with none, and says nothing in a bonus level, whose heads never run out.
TEST_F(Magazine, TheBarsMarkerCountsTheTilesInTheHeads) {
  host::GameObject* marker = w.Make("Loaded", &storageBar->gameObject());
  storageBar->loadedMarker = marker;
  storageBar->loadedText = w.Make("Label", marker)->AddComponent<host::Text>();
  VehicleSettings s;
  s.startStampersCount = 3;
  MakeVehicle(s);
  EXPECT_FALSE(marker->activeSelf()) << "no head loaded yet";
  storage->currentCapacity = 2;
  storage->Refill();  // the three heads first, then the magazine to capacity
  w.Frames(1);
  EXPECT_EQ(countText->text, "2/2");
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(storageBar->loadedText->text, "+3 loaded");
  ASSERT_TRUE(storage->TileTaken() && storage->TileTaken());
  w.Frames(1);
  EXPECT_EQ(countText->text, "0/2") << "an empty magazine with loaded heads";
  EXPECT_TRUE(marker->activeSelf());
  EXPECT_EQ(storageBar->loadedText->text, "+3 loaded");
  Level::OnStarted.Raise();  // a level start empties the heads
  w.Frames(1);
  EXPECT_FALSE(marker->activeSelf());

  MakeLevel<BonusLevel>("Bonus");
  storage->Refill();
  w.Frames(1);
  EXPECT_FALSE(marker->activeSelf()) << "a bonus level shows no marker";
}

// A zone change past the level's first zone that takes tiles from the magazine or the heads says
// so; one with nothing to take, or the level's first zone, says nothing.
TEST_F(Magazine, AZoneChangeThatClearsCarriedTilesSaysSo) {
  host::GameObject* messageGo = w.Make("Message");
  messageGo->AddComponent<host::CanvasGroup>();
  auto* message = messageGo->AddComponent<HudMessage>();
  message->label = w.Make("Label", messageGo)->AddComponent<host::Text>();
  ASSERT_FALSE(messageGo->activeSelf()) << "nothing shows before a message";
  VehicleSettings s;
  s.startStampersCount = 2;
  MakeVehicle(s);
  Level* level = MakeLevel<Level>("Plain");

  struct Case {
    const char* name;
    std::int32_t index;     // the zone the level moves to
    std::int32_t refilled;  // tiles put in (heads first)
    bool says;
  };
  const Case cases[] = {
      {"first zone, tiles carried", 0, 4, false},
      {"later zone, nothing carried", 1, 0, false},
      {"later zone, heads only", 1, 2, true},
      {"later zone, heads and magazine", 2, 5, true},
  };
  for (const Case& c : cases) {
    message->Hide();
    Level::OnStarted.Raise();  // empties the heads
    storage->currentTilesCount = 0;
    storage->currentCapacity = c.refilled;
    storage->Refill();
    level->index = c.index;
    Level::OnZoneFinished.Raise();
    EXPECT_EQ(messageGo->activeSelf(), c.says) << c.name;
    if (c.says) EXPECT_EQ(message->label->text, HudMessage::kTilesClearedText) << c.name;
    EXPECT_EQ(storage->currentTilesCount, 0) << c.name;
    EXPECT_TRUE(LoadedHeads().empty()) << c.name;
  }
  // The line holds, fades and goes away.
  message->holdSeconds = 1.0f;
  message->fadeSeconds = 0.5f;
  message->Show("x");
  w.Seconds(1.25);
  ASSERT_TRUE(messageGo->activeSelf());
  EXPECT_LT(messageGo->GetComponent<host::CanvasGroup>()->alpha(), 0.9f);
  w.Seconds(0.5);
  EXPECT_FALSE(messageGo->activeSelf());
}

TEST_F(Magazine, BonusLevelFillsAtZoneStartsNeverRunsOutAndEndsWithTheLevel) {
  VehicleSettings s;
  s.startStampersCount = 0;
  MakeVehicle(s);
  auto* bonus = MakeLevel<BonusLevel>("Bonus");
  Level::OnStarted.Raise();
  EXPECT_TRUE(storage->isInfiniteCapacity);
  EXPECT_FALSE(storage->hideTilesWhenChanged);
  Level::OnZoneFinished.Raise();
  EXPECT_EQ(storage->currentTilesCount, 10);
  EXPECT_EQ(ShownPlaces(), 10);
  for (int i = 0; i < 25; ++i) ASSERT_TRUE(storage->TileTaken());
  EXPECT_EQ(storage->currentTilesCount, 10);

  Level::OnFinished.Raise();
  EXPECT_FALSE(storage->isInfiniteCapacity);
  EXPECT_TRUE(storage->hideTilesWhenChanged);
  w.world.Destroy(&bonus->gameObject());
  w.Frames(1);
  MakeLevel<Level>("Plain");
  Level::OnStarted.Raise();
  EXPECT_FALSE(storage->isInfiniteCapacity);
  Level::OnZoneFinished.Raise();
  EXPECT_EQ(storage->currentTilesCount, 0);
  EXPECT_FALSE(storage->TileTaken());
}

TEST_F(Magazine, TakingFromTheTopAndFromAnEmptyMagazine) {
  VehicleSettings s;
  s.startStampersCount = 0;
  MakeVehicle(s);
  EXPECT_FALSE(storage->TileTaken());
  EXPECT_EQ(storage->currentTilesCount, 0);
  storage->currentCapacity = 3;
  storage->Refill();
  EXPECT_TRUE(storage->TileTaken());
  EXPECT_EQ(storage->currentTilesCount, 2);
  EXPECT_FALSE(storage->tiles()[2]->gameObject().activeSelf());
  EXPECT_TRUE(storage->tiles()[1]->gameObject().activeSelf());
}

TEST_F(Magazine, RefillLoadsEmptyHeadsFirstAndEndsAtCapacity) {
  VehicleSettings s;
  s.startStampersCount = 2;
  s.capacityLevel = 3;  // capacity 20
  MakeVehicle(s);
  LoadMagazineOnly(5);
  storage->Refill();
  EXPECT_EQ(LoadedHeads(), (std::vector<std::size_t>{0, 1}));
  EXPECT_EQ(storage->currentTilesCount, 20);
  EXPECT_EQ(ShownPlaces(), 20);
}

TEST_F(Magazine, DoubleUpDoublesTheCountWithinMaxCapacityAndServesNoHead) {
  struct Case {
    std::int32_t count, max, expected;
    const char* bar;
  };
  for (const Case& c : {Case{20, 1000, 40, "40/20"}, Case{20, 30, 30, "30/20"}, Case{0, 50, 0, "0/20"}}) {
    SCOPED_TRACE(c.bar);
    VehicleSettings s;
    s.capacityLevel = 3;
    s.maxCapacity = c.max;
    MakeVehicle(s);
    LoadMagazineOnly(c.count);
    storage->DoubleUp();
    EXPECT_EQ(storage->currentTilesCount, c.expected);
    EXPECT_EQ(ShownPlaces(), c.expected);
    EXPECT_TRUE(Head(0)->missingTile);
    w.Frames(1);
    EXPECT_EQ(countText->text, c.bar);
    w.world.Destroy(vehicle);
    w.world.Destroy(&stampersButton->gameObject());
    w.world.Destroy(&capacityButton->gameObject());
    w.Frames(1);
  }
}

// After DoubleUp fills the stack while tiles fly, they aim at the top place; arriving there, they
// are not counted (there is no place) but are still reported so their factory takes them back.
TEST_F(Magazine, TilesArrivingAtAFullStackAimAtTheTopAndAreHandedBack) {
  VehicleSettings s;
  s.startStampersCount = 0;
  s.baseCapacity = 3;
  s.maxCapacity = 5;
  s.tileFlyingSpeed = 1000.0f;
  MakeVehicle(s);
  Record();
  storage->Refill();
  Tile* a = FactoryTile("A", host::Vector3{3.0f, 1.0f, 0.0f});
  Tile* b = FactoryTile("B", host::Vector3{3.0f, 1.0f, 0.0f});
  storage->StoreOneTile(*a);
  storage->StoreOneTile(*b);
  storage->DoubleUp();
  ASSERT_EQ(storage->currentTilesCount, 5);
  LogCapture log;
  w.Frames(3);
  EXPECT_EQ(arrived, (std::vector<Tile*>{a, b}));
  EXPECT_EQ(storage->currentTilesCount, 5);
  EXPECT_EQ(ShownPlaces(), 5);
  EXPECT_TRUE(Near(a->transform().position(), storage->tiles()[4]->transform().position()));
  EXPECT_EQ(log.Count(host::LogLevel::Info, "tiles_storage.full"), 2u);
}

TEST_F(Magazine, AFlyingTileWhoseFactoryWentAwayIsDropped) {
  VehicleSettings s;
  s.startStampersCount = 0;
  s.tileFlyingSpeed = 0.5f;
  MakeVehicle(s);
  Record();
  Tile* gone = FactoryTile("Gone", host::Vector3{3.0f, 1.0f, 0.0f});
  Tile* kept = FactoryTile("Kept", host::Vector3{3.0f, 1.0f, 0.0f});
  storage->StoreOneTile(*gone);
  storage->StoreOneTile(*kept);
  w.world.Destroy(&gone->gameObject());
  w.Frames(2);  // destroyed at the end of the first
  ASSERT_EQ(storage->toBeStored().size(), 1u);
  storage->tileFlyingSpeed = 1000.0f;
  w.Frames(1);
  EXPECT_EQ(arrived, (std::vector<Tile*>{kept}));
  EXPECT_EQ(storage->currentTilesCount, 1);
}

}  // namespace
}  // namespace rigtest
