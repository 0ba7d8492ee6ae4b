// The stamp-head row: layout and upgrades, the centre-outwards reload, the stamping decision and
// step with real rays against cells on the stamp-cell layer, bonus-level rebuilds, the trigger.
#include <gtest/gtest.h>

#include <limits>
#include <ostream>
#include <string>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "game/audio/simple_haptic.h"
#include "game/rig/stamping_trigger.h"
#include "host/physics/collider.h"
#include "host/services/haptics.h"
#include "rig_vehicle_fixture.h"

namespace rigtest {
namespace {

using host::test::LogCapture;

struct OrderCase {
  int heads;
  std::vector<std::size_t> order;
};

// Test output and CTest names show the case ("4 heads: 2 1 3 0"), not the struct's bytes.
void PrintTo(const OrderCase& c, std::ostream* os) {
  *os << c.heads << " heads:";
  for (std::size_t k : c.order) *os << ' ' << k;
}

class HeadReloadOrder : public VehicleFixture, public ::testing::WithParamInterface<OrderCase> {};

// With k tiles for n empty heads, exactly the first k heads of the order get one.
TEST_P(HeadReloadOrder, AttachNewTilesServesTheCentreFirstThenAlternatesOutwards) {
  const OrderCase& c = GetParam();
  VehicleSettings s;
  s.startStampersCount = c.heads;
  MakeVehicle(s);
  ASSERT_EQ(HeadCount(), static_cast<std::size_t>(c.heads));
  for (std::size_t k = 0; k <= c.order.size(); ++k) {
    SCOPED_TRACE(k);
    LoadMagazineOnly(static_cast<std::int32_t>(k));
    rig->AttachNewTiles();
    std::vector<std::size_t> expected(c.order.begin(), c.order.begin() + static_cast<std::ptrdiff_t>(k));
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(LoadedHeads(), expected);
    EXPECT_EQ(storage->currentTilesCount, 0);
    for (std::size_t h : expected) EXPECT_TRUE(TileShown(Head(h)));
  }
}

INSTANTIATE_TEST_SUITE_P(Rows, HeadReloadOrder,
                         ::testing::Values(OrderCase{1, {0}}, OrderCase{2, {1, 0}}, OrderCase{4, {2, 1, 3, 0}},
                                           OrderCase{5, {2, 1, 3, 0, 4}}),
                         [](const ::testing::TestParamInfo<OrderCase>& info) {
                           return std::to_string(info.param.heads) + "Heads";
                         });

using Stampers = VehicleFixture;

TEST_F(Stampers, RowIsStartCountPlusUpgradeLevelCentredAndAnUpgradeAddsAtTheRightEnd) {
  VehicleSettings s;
  s.startStampersCount = 2;
  s.stampersLevel = 3;
  MakeVehicle(s);
  EXPECT_EQ(HeadXs(), (std::vector<float>{-0.75f, -0.25f, 0.25f, 0.75f}));
  EXPECT_EQ(smoke->smokeEffects().size(), 4u);
  for (std::size_t k = 0; k < HeadCount(); ++k) {
    EXPECT_EQ(&Head(k)->transform().parent()->gameObject(), &rig->stampersHolder->gameObject());
    EXPECT_FALSE(TileShown(Head(k)));
  }

  storage->Refill();  // every head loaded, the magazine at capacity
  ASSERT_EQ(LoadedHeads().size(), 4u);
  const std::int32_t before = storage->currentTilesCount;
  Stamper* const first = Head(0);

  stampersButton->OnUpgraded.Raise();
  EXPECT_EQ(HeadXs(), (std::vector<float>{-1.0f, -0.5f, 0.0f, 0.5f, 1.0f}));
  EXPECT_EQ(Head(0), first);
  EXPECT_TRUE(Head(4)->missingTile);
  EXPECT_EQ(smoke->smokeEffects().size(), 5u);
  EXPECT_FALSE(Head(4)->isCastingRays);

  w.Seconds(0.05);
  EXPECT_TRUE(Head(4)->missingTile) << "the new head is served 0.1 s after the upgrade";
  w.Seconds(0.1);
  EXPECT_FALSE(Head(4)->missingTile);
  EXPECT_EQ(storage->currentTilesCount, before - 1);
}

TEST_F(Stampers, MissingUpgradeButtonWarnsOnceAndUsesLevelOne) {
  LogCapture log;
  VehicleSettings s;
  s.startStampersCount = 2;
  s.withButtons = false;
  MakeVehicle(s);
  EXPECT_EQ(HeadCount(), 2u);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "stampers.no_upgrade_button"), 1u);
  EXPECT_EQ(storage->currentCapacity, 10);
}

TEST_F(Stampers, FourLoadedHeadsStampWithThreeTilesLeftAndReloadTheCentreFirst) {
  VehicleSettings s;
  s.startStampersCount = 4;
  MakeVehicle(s);
  storage->currentCapacity = 3;
  storage->Refill();
  ASSERT_EQ(LoadedHeads().size(), 4u);
  ASSERT_EQ(storage->currentTilesCount, 3);
  for (std::size_t k = 0; k < 4; ++k) CellUnder(k);

  rig->StartCheckingStampable();
  w.Frames(8);
  for (const Cell& c : cells) EXPECT_TRUE(c.cell->stamped());
  EXPECT_EQ(LoadedHeads(), (std::vector<std::size_t>{1, 2, 3}));
  EXPECT_FALSE(TileShown(Head(0)));
  EXPECT_EQ(storage->currentTilesCount, 0);
  EXPECT_EQ(ShownPlaces(), 0);
  // The stamped cells' colliders are off: no loaded head sees a cell any more.
  EXPECT_FALSE(animator->GetBool("isStamping"));
}

TEST_F(Stampers, EmptyHeadsDoNotStampAndAreNotReloadedByTheStep) {
  MakeVehicle();
  LoadMagazineOnly(3);
  const Cell c = CellUnder(0);
  rig->StartCheckingStampable();
  w.Frames(8);
  EXPECT_TRUE(Head(0)->hitCell);
  EXPECT_FALSE(animator->GetBool("isStamping"));
  EXPECT_FALSE(c.cell->stamped());
  EXPECT_TRUE(Head(0)->missingTile);
  EXPECT_EQ(storage->currentTilesCount, 3);
}

TEST_F(Stampers, ALoadedHeadOverAStampedCellKeepsItsTile) {
  MakeVehicle();
  storage->Refill();
  const Cell c = CellUnder(0);
  ASSERT_TRUE(c.cell->PreStamped());
  rig->StartCheckingStampable();
  w.Frames(8);
  EXPECT_FALSE(Head(0)->hitCell);
  EXPECT_FALSE(animator->GetBool("isStamping"));
  EXPECT_FALSE(Head(0)->missingTile);
  EXPECT_TRUE(moneyChanges.empty());
}

TEST_F(Stampers, FrontRayAloneStartsStampingButStampsNothingAndLeavingStopsIt) {
  MakeVehicle();
  storage->Refill();
  const Cell ahead = CellUnder(0, kFrontOffset);
  rig->StartCheckingStampable();
  w.Frames(8);
  EXPECT_TRUE(Head(0)->hitCell);
  EXPECT_EQ(Head(0)->stampedTile(), nullptr);
  EXPECT_TRUE(animator->GetBool("isStamping"));
  EXPECT_GT(vibrator->timeBeforeStoppping(), 0.0f);
  EXPECT_GT(smoke->timeBeforeStopping(), 0.0f);
  EXPECT_FALSE(ahead.cell->stamped());
  EXPECT_FALSE(Head(0)->missingTile);

  rig->StopCheckingStampable();
  EXPECT_FALSE(Head(0)->hitCell);
  EXPECT_FALSE(Head(0)->isCastingRays);
  EXPECT_TRUE(rig->isCheckingStampable);
  w.Frames(1);
  EXPECT_FALSE(animator->GetBool("isStamping"));
  w.Seconds(0.5);
  EXPECT_FALSE(Head(0)->hitCell) << "no rays after leaving";
  EXPECT_LE(vibrator->timeBeforeStoppping(), 0.0f);
}

TEST_F(Stampers, CentreRayOnAColliderWithoutACellSeesButStampsNothing) {
  MakeVehicle();
  storage->Refill();
  host::GameObject* plain = w.Make("Plain");
  plain->SetLayer(StampedTile::kStampCellLayer);
  plain->AddComponent<host::BoxCollider>()->SetSize(host::Vector3{0.3f, 0.2f, 0.3f});
  plain->transform().SetPosition(host::Vector3{0.0f, -0.1f, 0.0f});
  rig->StartCheckingStampable();
  w.Frames(8);
  EXPECT_TRUE(Head(0)->hitCell);
  EXPECT_EQ(Head(0)->stampedTile(), nullptr);
  EXPECT_FALSE(Head(0)->missingTile);
}

TEST_F(Stampers, ZoneStartEmptiesLoadedHeads) {
  VehicleSettings s;
  s.startStampersCount = 3;
  MakeVehicle(s);
  storage->Refill();
  ASSERT_EQ(LoadedHeads().size(), 3u);
  Level::OnZoneFinished.Raise();
  EXPECT_TRUE(LoadedHeads().empty());
  for (std::size_t k = 0; k < 3; ++k) EXPECT_FALSE(TileShown(Head(k)));
}

TEST_F(Stampers, ZoneStartRecoloursHeadsAndStackWithTheZonesMaterial) {
  VehicleSettings s;
  s.startStampersCount = 2;
  MakeVehicle(s);
  std::vector<Cell> zoneCells;
  StampingZone* zone = MakeZone("Zone", 1, zoneCells);
  zone->tileMaterial = MakeMaterial("ZoneTile");
  auto* level = MakeLevel<Level>("Level");
  level->stampingZones = {zone};
  level->index = 0;
  Level::OnZoneFinished.Raise();
  for (std::size_t k = 0; k < HeadCount(); ++k) {
    EXPECT_EQ(Head(k)->tile->mainRenderer->sharedMaterials().at(0), zone->tileMaterial);
  }
  for (const auto& place : storage->tiles()) {
    EXPECT_EQ(place->mainRenderer->sharedMaterials().at(0), zone->tileMaterial);
  }
}

TEST_F(Stampers, BonusLevelRebuildsTheRowAndTheNextPlainLevelRestoresIt) {
  VehicleSettings s;
  s.startStampersCount = 3;
  MakeVehicle(s);
  storage->Refill();
  const std::size_t headSubscribers = Level::OnStarted.Count();

  auto* bonus = MakeLevel<BonusLevel>("Bonus");
  bonus->cellsCount = 7;
  Level::OnStarted.Raise();
  Level::OnZoneFinished.Raise();
  ASSERT_EQ(HeadCount(), 7u);
  EXPECT_EQ(rig->lastStampersCount, 3);
  EXPECT_TRUE(rig->isLastLevelBonus);
  EXPECT_EQ(HeadXs(), (std::vector<float>{-1.5f, -1.0f, -0.5f, 0.0f, 0.5f, 1.0f, 1.5f}));
  EXPECT_EQ(smoke->smokeEffects().size(), 7u);
  EXPECT_TRUE(LoadedHeads().empty());
  w.Seconds(0.15);
  EXPECT_EQ(LoadedHeads().size(), 7u);
  EXPECT_EQ(storage->currentTilesCount, storage->currentCapacity) << "the bonus magazine never runs out";
  Level::OnFinished.Raise();

  w.world.Destroy(&bonus->gameObject());
  w.Frames(1);
  MakeLevel<Level>("Plain");
  Level::OnStarted.Raise();
  w.Frames(1);
  ASSERT_EQ(HeadCount(), 3u);
  EXPECT_EQ(HeadXs(), (std::vector<float>{-0.5f, 0.0f, 0.5f}));
  EXPECT_TRUE(LoadedHeads().empty());
  EXPECT_FALSE(rig->isLastLevelBonus);
  EXPECT_EQ(rig->lastStampersCount, 0);
  // Destroyed heads left nothing behind on the level events.
  EXPECT_EQ(Level::OnStarted.Count(), headSubscribers);
}

// The plain row survives what happens in bonus levels: a head bought there is part of the row
// the next plain level restores, and a second bonus level in a row does not take the first
// one's row for the plain row.
TEST_F(Stampers, BonusLevelsInARowAndUpgradesDuringThemRestoreThePlainRow) {
  VehicleSettings s;
  s.startStampersCount = 3;
  MakeVehicle(s);
  auto* bonus = MakeLevel<BonusLevel>("Bonus");
  bonus->cellsCount = 7;
  Level::OnStarted.Raise();
  stampersButton->OnUpgraded.Raise();
  EXPECT_EQ(HeadCount(), 8u);
  Level::OnFinished.Raise();
  w.world.Destroy(&bonus->gameObject());
  w.Frames(1);
  auto* second = MakeLevel<BonusLevel>("Bonus2");
  second->cellsCount = 5;
  Level::OnStarted.Raise();
  EXPECT_EQ(HeadCount(), 5u);
  EXPECT_EQ(rig->lastStampersCount, 4);
  Level::OnFinished.Raise();
  w.world.Destroy(&second->gameObject());
  w.Frames(1);
  MakeLevel<Level>("Plain");
  Level::OnStarted.Raise();
  EXPECT_EQ(HeadCount(), 4u);
  EXPECT_EQ(HeadXs(), (std::vector<float>{-0.75f, -0.25f, 0.25f, 0.75f}));
}

// Between level start and the first zone (and after the last) no zone is enabled: a head added
// then keeps its tile's material instead of an empty slot that would draw nothing.
TEST_F(Stampers, AnUpgradeWithNoZoneEnabledKeepsTheNewTilesMaterial) {
  MakeVehicle();
  MakeLevel<Level>("Level");  // index −1: no zone enabled yet
  stampersButton->OnUpgraded.Raise();
  ASSERT_EQ(HeadCount(), 2u);
  const auto& materials = Head(1)->tile->mainRenderer->sharedMaterials();
  EXPECT_EQ(materials.at(0), base);
  EXPECT_EQ(materials.at(1), top);
}

// Saved levels are outside data (a save file may hold 0 or less): any value gives a sound row,
// never an overflowing count.
TEST_F(Stampers, ASavedLevelOfAnyValueGivesNoNegativeOrOverflowingRow) {
  saver->SaveUpgrade("Stampers", 1);  // an existing entry takes the next value as it stands
  for (const std::int32_t level : {std::numeric_limits<std::int32_t>::min(), -5, 0}) {
    SCOPED_TRACE(level);
    VehicleSettings s;
    s.startStampersCount = 0;
    s.stampersLevel = level;
    MakeVehicle(s);
    ASSERT_EQ(stampersButton->GetCurrentLevel(), level);
    EXPECT_EQ(HeadCount(), 0u);
    EXPECT_FALSE(rig->HasMissingTiles());
    w.world.Destroy(vehicle);
    w.world.Destroy(&stampersButton->gameObject());
    w.world.Destroy(&capacityButton->gameObject());
    w.Frames(1);
  }
}

// A level far above anything play reaches (a hostile save) builds the longest row the rig allows,
// at once and centred as head-by-head growth would, and warns once; upgrades past it add nothing.
TEST_F(Stampers, AHugeSavedLevelBuildsTheLongestRowOnlyAndWarns) {
  host::test::LogCapture log;
  saver->SaveUpgrade("Stampers", 1);
  VehicleSettings s;
  s.startStampersCount = 2;
  s.stampersLevel = std::numeric_limits<std::int32_t>::max();
  MakeVehicle(s);
  ASSERT_EQ(HeadCount(), static_cast<std::size_t>(StampersManager::kMaxStampers));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "stampers.too_many"), 1u);
  const std::vector<float> xs = HeadXs();
  const float half = (StampersManager::kMaxStampers - 1) * StampersManager::kStamperSpacing / 2.0f;
  EXPECT_FLOAT_EQ(xs.front(), -half);
  EXPECT_FLOAT_EQ(xs.back(), half);
  stampersButton->OnUpgraded.Raise();
  EXPECT_EQ(HeadCount(), static_cast<std::size_t>(StampersManager::kMaxStampers));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "stampers.too_many"), 2u);
}

TEST_F(Stampers, ADestroyedVehicleLeavesNoSubscriptionBehind) {
  const std::size_t started = Level::OnStarted.Count();
  const std::size_t zone = Level::OnZoneFinished.Count();
  const std::size_t finished = Level::OnFinished.Count();
  VehicleSettings s;
  s.startStampersCount = 2;
  MakeVehicle(s);
  const std::size_t upgradedHeads = stampersButton->OnUpgraded.Count();
  const std::size_t upgradedCapacity = capacityButton->OnUpgraded.Count();
  w.world.Destroy(vehicle);
  w.Frames(1);
  EXPECT_EQ(Level::OnStarted.Count(), started);
  EXPECT_EQ(Level::OnZoneFinished.Count(), zone);
  EXPECT_EQ(Level::OnFinished.Count(), finished);
  EXPECT_EQ(stampersButton->OnUpgraded.Count(), upgradedHeads - 1);
  EXPECT_EQ(capacityButton->OnUpgraded.Count(), upgradedCapacity - 1);
}

TEST_F(Stampers, StampingTriggerStartsAndStopsTheVehiclesChecks) {
  MakeVehicle();
  auto* vehicleCollider = vehicle->AddComponent<host::BoxCollider>();
  host::GameObject* area = w.Make("StampingArea");
  area->AddComponent<host::BoxCollider>()->SetIsTrigger(true);
  auto* relay = area->AddComponent<Orvane::TriggerEvent>();
  area->AddComponent<StampingTrigger>();
  w.Frames(1);

  relay->OnTriggerEnteredEvent.Raise(*vehicleCollider);
  EXPECT_TRUE(rig->isCheckingStampable);
  EXPECT_TRUE(Head(0)->isCastingRays);
  relay->OnTriggerExitedEvent.Raise(*vehicleCollider);
  EXPECT_FALSE(Head(0)->isCastingRays);

  // A volume destroyed with the vehicle inside (a level switch) sends no exit: the trigger stops
  // the checks itself, so no rays are cast outside stamping areas.
  relay->OnTriggerEnter(*vehicleCollider);
  ASSERT_TRUE(Head(0)->isCastingRays);
  w.world.Destroy(area);
  w.Frames(1);
  EXPECT_FALSE(Head(0)->isCastingRays);
  EXPECT_FALSE(Head(0)->hitCell);
}

// Two neighbouring areas both hold the vehicle: leaving the first keeps the checks on; leaving the
// second stops them. Both destroyed with the vehicle inside (a level switch) stop them too.
TEST_F(Stampers, LeavingOneOfTwoOverlappingAreasKeepsChecking) {
  MakeVehicle();
  auto* vehicleCollider = vehicle->AddComponent<host::BoxCollider>();
  Orvane::TriggerEvent* relays[2];
  host::GameObject* areas[2];
  for (int i = 0; i < 2; ++i) {
    areas[i] = w.Make("StampingArea" + std::to_string(i));
    areas[i]->AddComponent<host::BoxCollider>()->SetIsTrigger(true);
    relays[i] = areas[i]->AddComponent<Orvane::TriggerEvent>();
    areas[i]->AddComponent<StampingTrigger>();
  }
  w.Frames(1);

  relays[0]->OnTriggerEnter(*vehicleCollider);
  relays[1]->OnTriggerEnter(*vehicleCollider);
  relays[0]->OnTriggerExit(*vehicleCollider);
  EXPECT_TRUE(Head(0)->isCastingRays);
  relays[1]->OnTriggerExit(*vehicleCollider);
  EXPECT_FALSE(Head(0)->isCastingRays);

  relays[0]->OnTriggerEnter(*vehicleCollider);
  relays[1]->OnTriggerEnter(*vehicleCollider);
  w.world.Destroy(areas[0]);
  w.world.Destroy(areas[1]);
  w.Frames(1);
  EXPECT_FALSE(Head(0)->isCastingRays);
}

TEST_F(Stampers, StampEffectsCalledByNamePlayTheHapticPulse) {
  host::LoggingHaptics haptics;
  w.world.SetService<host::Haptics>(&haptics);
  host::GameObject* hapticGo = w.Make("Haptic");
  hapticGo->AddComponent<host::RectTransform>();
  hapticGo->AddComponent<SimpleHaptic>();
  MakeVehicle();
  rig->Invoke("PlayStampEffects", 0.0f);
  w.Frames(2);
  EXPECT_EQ(haptics.pulseCount(), 1);
  // Each press puffs smoke at every head, whether the steady smoke runs or not.
  ASSERT_EQ(smoke->smokeEffects().size(), HeadCount());
  for (const auto& effect : smoke->smokeEffects()) {
    EXPECT_EQ(effect->particleCount(), static_cast<std::size_t>(StampersManager::kPuffParticles));
  }
}

}  // namespace
}  // namespace rigtest
