// The conveyor factory loading a real magazine through a real trigger volume (Bullet): production
// bounded by the magazine's free room, one tile per delay, the hand-over, tiles coming home, the
// saturated state, re-colouring of the pool, several factories, and destruction.
#include "game/supply/tiles_producer_v2.h"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "game/supply/tiles_stacker_robot.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "supply_fixture.h"

namespace supplytest {
namespace {

using host::test::LogCapture;
using host::test::TestWorld;

struct ConveyorSettings {
  int poolSize = 20;
  float producingDelay = 0.25f;
  float conveyorSpeed = 8.0f;  // the conveyor is 1 unit long
};

class ConveyorFactory : public SupplyFixture {
 protected:
  struct Factory {
    TilesProducerV2* producer = nullptr;
    Orvane::TriggerEvent* relay = nullptr;
    host::Transform* holder = nullptr;
    host::Vector3 area;
  };

  // A loading area (a 2-unit trigger box admitting "Player") at `area`; the conveyor runs from
  // area + (3,0,0) to area + (2,0,0); an idle arm next to it.
  Factory MakeFactory(const std::string& name, host::Vector3 area, const ConveyorSettings& s = {}) {
    if (tileTemplate_ == nullptr) tileTemplate_ = MakeFactoryTile(0.1f);
    Factory f;
    f.area = area;
    host::GameObject* go = w.Make(name);
    go->SetActive(false);
    auto at = [&](const char* part, host::Vector3 p, host::GameObject* parent) {
      host::GameObject* child = w.Make(part, parent);
      child->transform().SetPosition(p);
      return &child->transform();
    };
    host::GameObject* areaGo = w.Make("LoadingArea", go);
    areaGo->transform().SetPosition(area);
    auto* box = areaGo->AddComponent<host::BoxCollider>();
    box->SetSize({2, 2, 2});
    box->SetIsTrigger(true);
    f.relay = areaGo->AddComponent<Orvane::TriggerEvent>();
    f.relay->TagFilter = {"Player"};
    f.holder = at("Holder", area + host::Vector3{0, -5, 5}, go);
    auto* arm = w.Make<TilesStackerRobot>("Arm", go);
    arm->rotateSpeed = 2.0f;
    f.producer = go->AddComponent<TilesProducerV2>();
    f.producer->trigger = f.relay;
    f.producer->tilePrefab = tileTemplate_;
    f.producer->tilesHolder = f.holder;
    f.producer->poolSize = s.poolSize;
    f.producer->conveyorStart = at("ConveyorStart", area + host::Vector3{3, 0, 0}, go);
    f.producer->conveyorEnd = at("ConveyorEnd", area + host::Vector3{2, 0, 0}, go);
    f.producer->robot = arm;
    f.producer->producingDelay = s.producingDelay;
    f.producer->conveyorSpeed = s.conveyorSpeed;
    go->SetActive(true);
    for (const auto& t : f.producer->tilesPool()) owner[t.Get()] = f.producer;
    return f;
  }

  // The vehicle with one head, magazine capacity 5, and a kinematic box body outside every area.
  void MakeLoadableVehicle() {
    rigtest::VehicleSettings s;
    s.baseCapacity = 5;
    MakeVehicle(s);
    body = vehicle->AddComponent<host::Rigidbody>();
    body->SetIsKinematic(true);
    body->SetUseGravity(false);
    vehicleCollider = vehicle->AddComponent<host::BoxCollider>();
    vehicleCollider->SetSize({1, 1, 1});
    body->MovePosition(kAway);
    w.Frames(2);
    ASSERT_EQ(storage->currentCapacity, 5);
  }

  // Loaded heads and an empty magazine.
  void EmptyMagazineLoadedHeads() {
    storage->Refill();
    while (!storage->IsEmpty()) storage->TileTaken();
    ASSERT_FALSE(LoadedHeads().empty());
  }

  void Enter(const Factory& f) {
    body->MovePosition(f.area);
    StepUntil([&] { return f.relay->GetEnteredObjects().size() == 1; });
  }
  void Leave(const Factory& f) {
    body->MovePosition(kAway);
    StepUntil([&] { return f.relay->GetEnteredObjects().empty(); });
  }
  template <class P>
  void StepUntil(P done) {
    for (int i = 0; i < 16 && !done(); ++i) w.Frames(1);
    ASSERT_TRUE(done()) << "the trigger did not report";
  }

  // Every tile of every factory is in exactly one place: its own pool, its own conveyor, or the
  // magazine's flying list.
  void ExpectEveryTileOnce(const std::vector<const Factory*>& factories) const {
    std::map<const Tile*, int> seen;
    for (const Factory* f : factories) {
      for (const auto& t : f->producer->tilesPool()) {
        ++seen[t.Get()];
        EXPECT_EQ(owner.at(t.Get()), f->producer) << "a pool holds another factory's tile";
      }
      for (const auto& t : f->producer->tilesOnConveyor()) ++seen[t.Get()];
    }
    for (const auto& t : storage->toBeStored()) ++seen[t.Get()];
    ASSERT_EQ(seen.size(), owner.size());
    for (const auto& [tile, n] : seen) EXPECT_EQ(n, 1) << tile->gameObject().name() << " is in " << n << " places";
  }

  // Runs `seconds`, checking the invariant every frame and noting the time of every tile that
  // leaves `f`'s pool.
  std::vector<double> RunChecked(double seconds, const std::vector<const Factory*>& factories,
                                 const Factory* watched = nullptr) {
    std::vector<double> produced;
    const int frames = static_cast<int>(seconds / TestWorld::kFrame);
    for (int i = 0; i < frames && !HasFailure(); ++i) {
      const std::size_t before = watched ? watched->producer->tilesOnConveyor().size() : 0;
      w.Frames(1);
      ExpectEveryTileOnce(factories);
      if (watched && watched->producer->tilesOnConveyor().size() > before) produced.push_back(w.world.time().time());
    }
    return produced;
  }

  static constexpr host::Vector3 kAway{0.0f, 0.0f, -20.0f};
  Tile* tileTemplate_ = nullptr;
  host::Rigidbody* body = nullptr;
  host::BoxCollider* vehicleCollider = nullptr;
  std::map<const Tile*, const TilesProducerV2*> owner;
};

TEST_F(ConveyorFactory, EmptyMagazineGetsExactlyItsFreeRoomOnePerDelayAndThePoolRefills) {
  Factory f = MakeFactory("Factory", {0, 0, 0});
  MakeLoadableVehicle();
  EmptyMagazineLoadedHeads();
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
  for (const auto& t : f.producer->tilesPool()) EXPECT_FALSE(t->gameObject().activeSelf());

  Enter(f);
  const double entered = w.world.time().time();
  EXPECT_EQ(f.producer->tilesStorageRef(), storage);
  EXPECT_TRUE(f.producer->isProducing());
  EXPECT_EQ(f.producer->tilesPool().size(), 19u) << "the first tile comes at once";
  std::vector<double> produced = RunChecked(4.0, {&f}, &f);
  produced.insert(produced.begin(), entered);
  ASSERT_EQ(produced.size(), 5u) << "exactly the magazine's free room";
  for (std::size_t k = 1; k < produced.size(); ++k) {
    EXPECT_NEAR(produced[k] - produced[k - 1], 0.25, TestWorld::kFrame + 1e-6);
  }
  EXPECT_EQ(storage->currentTilesCount, 5);
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
  EXPECT_TRUE(f.producer->tilesOnConveyor().empty());
  EXPECT_TRUE(storage->toBeStored().empty());
  EXPECT_TRUE(f.producer->isProducing()) << "saturated until the vehicle leaves";
  for (const auto& t : f.producer->tilesPool()) {
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(t->transform().parent(), f.holder);
  }
}

TEST_F(ConveyorFactory, FullMagazineGetsNothingUntilTheVehicleLeavesAndComesBack) {
  Factory f = MakeFactory("Factory", {0, 0, 0});
  MakeLoadableVehicle();
  storage->Refill();
  ASSERT_EQ(storage->currentTilesCount, 5);
  Enter(f);
  RunChecked(1.0, {&f});
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
  EXPECT_TRUE(f.producer->isProducing());

  storage->TileTaken();
  storage->TileTaken();  // stamping made room, but the factory is saturated
  RunChecked(1.0, {&f});
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
  EXPECT_EQ(storage->currentTilesCount, 3);

  Leave(f);
  EXPECT_FALSE(f.producer->isProducing());
  Enter(f);
  RunChecked(2.0, {&f});
  EXPECT_EQ(storage->currentTilesCount, 5);
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
}

TEST_F(ConveyorFactory, EmptyHeadsTakeTheFirstTilesSoTheMagazineEndsShortUntilReentry) {
  // A slow conveyor: all five tiles are out before the first arrives and feeds the empty head.
  Factory f = MakeFactory("Factory", {0, 0, 0}, {.conveyorSpeed = 0.5f});
  MakeLoadableVehicle();
  ASSERT_TRUE(LoadedHeads().empty());
  Enter(f);
  RunChecked(5.0, {&f});
  EXPECT_EQ(LoadedHeads().size(), 1u);
  EXPECT_EQ(storage->currentTilesCount, 4);
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
  Leave(f);
  Enter(f);
  RunChecked(3.0, {&f});
  EXPECT_EQ(storage->currentTilesCount, 5);
}

TEST_F(ConveyorFactory, LeavingStopsProductionButRidingTilesStillArrive) {
  // A slow conveyor: a tile rides for 2 s.
  Factory f = MakeFactory("Factory", {0, 0, 0}, {.conveyorSpeed = 0.5f});
  MakeLoadableVehicle();
  EmptyMagazineLoadedHeads();
  Enter(f);
  RunChecked(0.3, {&f});
  const std::size_t riding = f.producer->tilesOnConveyor().size();
  ASSERT_EQ(riding, 2u);
  Leave(f);
  EXPECT_FALSE(f.producer->isProducing());
  EXPECT_EQ(f.producer->tilesStorageRef(), storage) << "the subscription to the magazine stays";
  RunChecked(6.0, {&f});
  EXPECT_EQ(storage->currentTilesCount, 2);
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
}

TEST_F(ConveyorFactory, ZoneStartRecoloursOnlyPooledTiles) {
  auto second = MakeMaterial("Second");
  Level* level = MakeZoneLevel({top, second});
  Factory f = MakeFactory("Factory", {0, 0, 0}, {.conveyorSpeed = 0.5f});
  MakeLoadableVehicle();
  EmptyMagazineLoadedHeads();
  Enter(f);
  RunChecked(0.3, {&f});
  ASSERT_EQ(f.producer->tilesOnConveyor().size(), 2u);
  level->index = 1;
  Level::OnZoneFinished.Raise();
  for (const auto& t : f.producer->tilesPool()) EXPECT_EQ(MaterialOf(*t), second.get());
  for (const auto& t : f.producer->tilesOnConveyor()) EXPECT_EQ(MaterialOf(*t), top.get());
}

TEST_F(ConveyorFactory, TwoFactoriesEachTakeBackOnlyTheirOwnTiles) {
  Factory a = MakeFactory("FactoryA", {0, 0, 0}, {.poolSize = 6});
  Factory b = MakeFactory("FactoryB", {10, 0, 0}, {.poolSize = 6});
  MakeLoadableVehicle();
  EmptyMagazineLoadedHeads();
  Enter(a);
  RunChecked(3.0, {&a, &b});
  ASSERT_EQ(storage->currentTilesCount, 5);
  Leave(a);
  for (int i = 0; i < 3; ++i) storage->TileTaken();

  Enter(b);  // A stays subscribed to the magazine; B subscribes too
  EXPECT_EQ(a.producer->tilesStorageRef(), storage);
  EXPECT_EQ(b.producer->tilesStorageRef(), storage);
  RunChecked(3.0, {&a, &b});  // B's tiles are reported to both; A leaves them to B
  EXPECT_EQ(storage->currentTilesCount, 5);
  EXPECT_EQ(a.producer->tilesPool().size(), 6u);
  EXPECT_EQ(b.producer->tilesPool().size(), 6u);

  // A loads again from a full pool of its own.
  Leave(b);
  storage->TileTaken();
  Enter(a);
  RunChecked(2.0, {&a, &b});
  EXPECT_EQ(storage->currentTilesCount, 5);
  EXPECT_EQ(a.producer->tilesPool().size(), 6u);
  EXPECT_EQ(b.producer->tilesPool().size(), 6u);
}

TEST_F(ConveyorFactory, ADestroyedFactoryLeavesNoSubscriptionBehind) {
  Factory f = MakeFactory("Factory", {0, 0, 0});
  MakeLoadableVehicle();
  const std::size_t zone = Level::OnZoneFinished.Count();
  const std::size_t stored = storage->OnTileStored.Count();
  Enter(f);
  EXPECT_EQ(storage->OnTileStored.Count(), stored + 1);
  Orvane::TriggerEvent* relay = f.relay;
  const std::size_t entered = relay->OnTriggerEnteredEvent.Count();
  // The relay outlives the factory here (it is moved out first), so its lists must be cleaned.
  relay->transform().SetParent(nullptr, true);
  w.world.Destroy(&f.producer->gameObject());
  w.Frames(1);
  EXPECT_EQ(Level::OnZoneFinished.Count(), zone - 1);
  EXPECT_EQ(storage->OnTileStored.Count(), stored);
  EXPECT_EQ(relay->OnTriggerEnteredEvent.Count(), entered - 1);
  Leave(f);  // must reach nothing of the dead factory
  body->MovePosition(f.area);
  w.Frames(4);
  Level::OnZoneFinished.Raise();
}

TEST_F(ConveyorFactory, AnAdmittedColliderWithoutAMagazineStartsNothing) {
  Factory f = MakeFactory("Factory", {0, 0, 0});
  w.Frames(1);
  auto* stray = w.Make<host::BoxCollider>("Stray");
  LogCapture log;
  f.relay->OnTriggerEnteredEvent.Raise(*stray);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "tiles_producer_v2.no_storage"), 1u);
  EXPECT_FALSE(f.producer->isProducing());
  w.Seconds(0.5);
  EXPECT_EQ(f.producer->tilesPool().size(), 20u);
}

}  // namespace
}  // namespace supplytest
