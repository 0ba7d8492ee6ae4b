// The stacking factory and its robot arm: the pool made once, starting tiles, production onto the
// conveyor, the arm's swings, the loader operations, re-colouring, and the level events.
#include "game/supply/tiles_producer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "game/supply/tiles_stacker_robot.h"
#include "supply_fixture.h"

namespace supplytest {
namespace {

using host::test::Near;
using host::test::SameRotation;

struct FactorySettings {
  int stacks = 2;
  int height = 3;
  int starting = 4;
  float producingDelay = 0.25f;
  float conveyorSpeed = 4.0f;  // the conveyor is 1 unit long
  float rotateSpeed = 2.0f;
};

class StackingFactory : public SupplyFixture {
 protected:
  // Conveyor from (0,0,0) to (1,0,0); the arm at (2,0,0) with its claws 1 above; stack k at
  // (2, 0.5, 1 + k); pooled tiles park at (0,-5,0).
  void MakeFactory(const FactorySettings& s = {}) {
    tileTemplate_ = MakeFactoryTile(0.1f);
    host::GameObject* go = w.Make("Factory");
    go->SetActive(false);
    auto at = [&](const char* name, host::Vector3 p, host::GameObject* parent) {
      host::GameObject* child = w.Make(name, parent);
      child->transform().SetPosition(p);
      return &child->transform();
    };
    holder = at("Holder", {0, -5, 0}, go);
    host::Transform* start = at("ConveyorStart", {0, 0, 0}, go);
    end = at("ConveyorEnd", {1, 0, 0}, go);
    robot = w.Make<TilesStackerRobot>("Arm", go);
    robot->transform().SetPosition({2, 0, 0});
    robot->claws = at("Claws", {2, 1, 0}, &robot->gameObject());
    robot->rotateSpeed = s.rotateSpeed;
    host::GameObject* area = w.Make("LoadingArea", go);
    relay = area->AddComponent<Orvane::TriggerEvent>();
    producer = go->AddComponent<TilesProducer>();
    for (int k = 0; k < s.stacks; ++k) {
      bases.push_back(at("Stack", {2.0f, 0.5f, 1.0f + static_cast<float>(k)}, go));
      producer->stackPositions.emplace_back(bases.back());
    }
    producer->maxTilesPerStack = s.height;
    producer->tilePrefab = tileTemplate_;
    producer->tilesHolder = holder;
    producer->conveyorStart = start;
    producer->conveyorEnd = end;
    producer->robot = robot;
    producer->producingDelay = s.producingDelay;
    producer->conveyorSpeed = s.conveyorSpeed;
    producer->startingTilesCount = s.starting;
    go->SetActive(true);
    for (const auto& t : producer->tilesPool()) allTiles.insert(t.Get());
  }

  std::size_t Stacked(std::size_t k) const { return producer->allTileStacks().at(k)->Count(); }
  Tile* Carried() const { return robot->isStacking ? robot->tileToBeStacked() : nullptr; }

  // Every tile is in exactly one place: pool, conveyor, claws or a stack.
  void ExpectEveryTileOnce() const {
    std::map<const Tile*, int> seen;
    for (const auto& t : producer->tilesPool()) ++seen[t.Get()];
    for (const auto& t : producer->tilesOnConveyor()) ++seen[t.Get()];
    if (Tile* c = Carried()) ++seen[c];
    for (const auto& s : producer->allTileStacks()) {
      for (const auto& t : s->stack) ++seen[t.Get()];
    }
    ASSERT_EQ(seen.size(), allTiles.size());
    for (const auto& [tile, n] : seen) {
      EXPECT_TRUE(allTiles.count(tile)) << "a tile the factory did not make";
      EXPECT_EQ(n, 1) << tile->gameObject().name() << " is in " << n << " places";
    }
  }

  // Runs `frames` frames, checking the invariant after each.
  void RunChecked(int frames) {
    for (int i = 0; i < frames; ++i) {
      w.Frames(1);
      ExpectEveryTileOnce();
      if (HasFailure()) return;
    }
  }

  Tile* tileTemplate_ = nullptr;
  TilesProducer* producer = nullptr;
  TilesStackerRobot* robot = nullptr;
  Orvane::TriggerEvent* relay = nullptr;
  host::Transform* holder = nullptr;
  host::Transform* end = nullptr;
  std::vector<host::Transform*> bases;
  std::set<const Tile*> allTiles;
};

TEST_F(StackingFactory, CreationMakesAnInactivePoolThatFillsEveryStackExactly) {
  MakeFactory({.stacks = 3, .height = 4});
  EXPECT_EQ(producer->trigger(), relay);
  ASSERT_EQ(producer->allTileStacks().size(), 3u);
  EXPECT_EQ(producer->tilesPool().size(), 12u);
  for (const auto& t : producer->tilesPool()) {
    EXPECT_FALSE(t->gameObject().activeSelf());
    EXPECT_EQ(t->transform().parent(), holder);
    EXPECT_NE(t.Get(), tileTemplate_);
  }
  w.Seconds(1.0);
  EXPECT_EQ(producer->tilesPool().size(), 12u) << "nothing is produced before the level starts";
  EXPECT_FALSE(producer->isSpawning);
}

TEST_F(StackingFactory, StartingTilesFillStacksInOrderAndProductionFillsTheRest) {
  MakeFactory();
  Level::OnStarted.Raise();
  ASSERT_EQ(Stacked(0), 3u);
  EXPECT_EQ(Stacked(1), 1u);
  // The routine's first turn produced at once: 6 − 4 − 1.
  EXPECT_EQ(producer->tilesPool().size(), 1u);
  EXPECT_EQ(producer->tilesOnConveyor().size(), 1u);
  EXPECT_TRUE(producer->isSpawning);
  const auto& stack0 = producer->allTileStacks()[0]->stack;
  for (std::size_t k = 0; k < stack0.size(); ++k) {
    EXPECT_TRUE(stack0[k]->gameObject().activeSelf());
    EXPECT_EQ(stack0[k]->transform().parent(), bases[0]);
    EXPECT_TRUE(Near(stack0[k]->transform().position(), {2.0f, 0.5f + 0.1f * static_cast<float>(k), 1.0f}));
    EXPECT_TRUE(SameRotation(stack0[k]->transform().rotation(), host::Quaternion::Identity()));
  }
  ExpectEveryTileOnce();

  RunChecked(64 * 4);
  EXPECT_EQ(Stacked(0), 3u);
  EXPECT_EQ(Stacked(1), 3u);
  EXPECT_TRUE(producer->tilesPool().empty());
  EXPECT_TRUE(producer->tilesOnConveyor().empty());
  EXPECT_TRUE(robot->isReadyToPick);
  const auto& stack1 = producer->allTileStacks()[1]->stack;
  EXPECT_TRUE(Near(stack1[2]->transform().position(), {2.0f, 0.7f, 2.0f}));
  EXPECT_EQ(stack1[2]->transform().parent(), bases[1]);

  // The next level start takes every stacked tile back and starts over.
  Level::OnStarted.Raise();
  EXPECT_EQ(Stacked(0), 3u);
  EXPECT_EQ(Stacked(1), 1u);
  ExpectEveryTileOnce();
}

TEST_F(StackingFactory, LevelEndStopsProduction) {
  MakeFactory({.starting = 0, .producingDelay = 0.5f});
  Level::OnStarted.Raise();
  EXPECT_EQ(producer->tilesPool().size(), 5u);
  Level::OnFinished.Raise();
  EXPECT_FALSE(producer->isSpawning);
  w.Seconds(2.0);
  EXPECT_EQ(producer->tilesPool().size(), 5u);
  EXPECT_EQ(Stacked(0), 1u) << "the tile already out is still stacked";
}

// The previous level's routine is still waiting out its delay when the next level starts: one
// production runs, not two.
TEST_F(StackingFactory, ALevelStartSoonAfterAnEndRunsOneProduction) {
  MakeFactory({.stacks = 3, .starting = 0, .producingDelay = 0.5f});
  Level::OnStarted.Raise();  // t = 0: a tile at once
  w.Seconds(0.1);
  Level::OnFinished.Raise();
  w.Seconds(0.1);
  Level::OnStarted.Raise();  // t = 0.2: a tile at once, then one every 0.5 s
  w.Seconds(0.9);
  // Tiles at 0, 0.2 and 0.7; a second routine would have added 0.5 and 1.0.
  EXPECT_EQ(9u - producer->tilesPool().size(), 3u);
}

// A stack base destroyed under a running factory: the arm swings in place and the stack still
// takes the tile, so no tile is lost.
TEST_F(StackingFactory, AStackWhoseBaseIsGoneStillTakesItsTile) {
  MakeFactory({.starting = 0, .conveyorSpeed = 20.0f});
  w.Frames(1);
  const host::Quaternion rest = robot->transform().rotation();
  w.world.Destroy(&bases[0]->gameObject());
  w.Frames(1);
  host::test::LogCapture log;
  Level::OnStarted.Raise();
  RunChecked(64 * 2);
  EXPECT_GE(Stacked(0), 1u);
  EXPECT_GE(log.Count(host::LogLevel::Warning, "tiles_producer.no_stack_base"), 1u);
  EXPECT_TRUE(SameRotation(robot->transform().rotation(), rest));
}

TEST_F(StackingFactory, LevelStartLeavesConveyorTilesWhichAreStackedLater) {
  // A slow conveyor: 4 s from start to end.
  MakeFactory({.starting = 0, .producingDelay = 0.25f, .conveyorSpeed = 0.25f});
  Level::OnStarted.Raise();
  w.Seconds(0.6);  // three tiles out, none at the end yet
  const std::vector<host::Ref<Tile>> riding(producer->tilesOnConveyor().begin(), producer->tilesOnConveyor().end());
  ASSERT_EQ(riding.size(), 3u);
  const host::Vector3 lead = riding[0]->transform().position();

  Level::OnStarted.Raise();  // a second level start while they ride
  ASSERT_GE(producer->tilesOnConveyor().size(), 3u);
  for (std::size_t i = 0; i < riding.size(); ++i) EXPECT_EQ(producer->tilesOnConveyor()[i].Get(), riding[i].Get());
  EXPECT_TRUE(Near(riding[0]->transform().position(), lead));
  ExpectEveryTileOnce();

  RunChecked(64 * 12);
  EXPECT_EQ(Stacked(0) + Stacked(1), 6u);
  for (const auto& t : riding) EXPECT_EQ(t->transform().parent()->gameObject().name(), "Stack");
}

TEST_F(StackingFactory, ArmSwingsHalfASecondEachWayAndTheNextTileWaits) {
  // Tiles come faster than the arm can take them.
  MakeFactory({.starting = 0, .producingDelay = 0.05f, .conveyorSpeed = 20.0f, .rotateSpeed = 2.0f});
  const host::Quaternion rest = robot->transform().rotation();
  Level::OnStarted.Raise();
  // A pick is a new tile in the claws (the arm may be back and pick again within one frame).
  std::vector<double> picks;
  const Tile* carried = nullptr;
  host::Quaternion atStack = rest;
  std::size_t mostWaiting = 0;
  for (int i = 0; i < 64 * 3; ++i) {
    w.Frames(1);
    ExpectEveryTileOnce();
    if (robot->tileToBeStacked() != carried) {
      carried = robot->tileToBeStacked();
      picks.push_back(w.world.time().time());
    }
    if (robot->isTuringBack && picks.size() == 1 && atStack == rest) atStack = robot->transform().rotation();
    std::size_t atEnd = 0;
    for (const auto& t : producer->tilesOnConveyor()) atEnd += t->transform().position() == end->position() ? 1 : 0;
    mostWaiting = std::max(mostWaiting, atEnd);
    EXPECT_GE(robot->t, 0.0f);
    EXPECT_LE(robot->t, 1.0f);
  }
  ASSERT_GE(picks.size(), 3u);
  // A full cycle is 2 / rotateSpeed seconds within a frame or two (the swing back starts in the
  // frame the arm reaches the stack); the next tile waits for it.
  const double frame = host::test::TestWorld::kFrame;
  for (std::size_t k = 1; k < picks.size(); ++k) {
    EXPECT_GE(picks[k] - picks[k - 1], 1.0 - frame - 1e-6);
    EXPECT_LE(picks[k] - picks[k - 1], 1.0 + 2 * frame + 1e-6);
  }
  // At the stack the arm faces the first stack's base (height difference included).
  const host::Vector3 toStack = bases[0]->position() - robot->transform().position();
  EXPECT_GT(host::Vector3::Dot((atStack * host::Vector3::Forward()), toStack.Normalized()), 0.95f);
  EXPECT_GE(mostWaiting, 2u) << "tiles wait at the end, on top of each other";
}

TEST_F(StackingFactory, ArmFacesTheStackAtTheEndOfItsSwing) {
  MakeFactory({.starting = 0});
  w.Frames(1);  // the arm's Start takes its rest rotation
  Tile* tile = w.world.Instantiate(*tileTemplate_);
  TileStack& stack = *producer->allTileStacks()[1];
  robot->StackTile(*tile, stack);
  EXPECT_FALSE(robot->isReadyToPick);
  EXPECT_EQ(tile->transform().parent(), robot->claws.Get());
  EXPECT_TRUE(Near(tile->transform().localPosition(), host::Vector3::Zero()));
  // Just short of the stack: almost the look rotation.
  w.Seconds(0.5 - host::test::TestWorld::kFrame);
  const host::Quaternion look =
      host::Quaternion::LookRotation(bases[1]->position() - robot->transform().position(), host::Vector3::Up());
  EXPECT_TRUE(SameRotation(robot->transform().rotation(), look, 4.0f));
  EXPECT_EQ(stack.Count(), 0u);
  w.Frames(1);
  EXPECT_EQ(stack.Count(), 1u);
  EXPECT_TRUE(robot->isTuringBack);
  w.Seconds(0.5);
  EXPECT_TRUE(robot->isReadyToPick);
  EXPECT_FLOAT_EQ(robot->t, 0.0f);
  EXPECT_TRUE(SameRotation(robot->transform().rotation(), host::Quaternion::Identity()));
  w.world.Destroy(&tile->gameObject());
}

TEST_F(StackingFactory, TilesStoredTakesFromTheFirstNonEmptyStackAndTileReturnParksIt) {
  MakeFactory({.stacks = 3, .starting = 0});
  std::vector<host::Ref<Tile>> into;
  EXPECT_FALSE(producer->TilesStored(into));
  EXPECT_TRUE(into.empty());

  std::vector<Tile*> extra;
  for (int i = 0; i < 3; ++i) extra.push_back(w.world.Instantiate(*tileTemplate_));
  const auto& stacks = producer->allTileStacks();
  stacks[1]->AddTile(*extra[0]);
  stacks[1]->AddTile(*extra[1]);
  stacks[2]->AddTile(*extra[2]);
  EXPECT_EQ(producer->FindNextUnoccupiedIndex(), 0u);

  ASSERT_TRUE(producer->TilesStored(into));
  ASSERT_EQ(into.size(), 1u);
  EXPECT_EQ(into[0].Get(), extra[1]) << "the top tile of the second stack";
  EXPECT_EQ(stacks[1]->Count(), 1u);
  EXPECT_EQ(stacks[2]->Count(), 1u);

  const std::size_t pooled = producer->tilesPool().size();
  extra[1]->transform().SetRotation(host::Quaternion::Euler(0, 45, 0));
  producer->TileReturn(*extra[1]);
  EXPECT_FALSE(extra[1]->gameObject().activeSelf());
  EXPECT_EQ(extra[1]->transform().parent(), holder);
  EXPECT_TRUE(Near(extra[1]->transform().position(), holder->position()));
  EXPECT_TRUE(SameRotation(extra[1]->transform().rotation(), host::Quaternion::Identity()));
  EXPECT_EQ(producer->tilesPool().size(), pooled + 1);
  EXPECT_EQ(producer->tilesPool().back().Get(), extra[1]);
}

TEST_F(StackingFactory, FindNextUnoccupiedIndexIsTheStackCountWhenAllAreFull) {
  MakeFactory({.stacks = 2, .height = 1, .starting = 2});
  Level::OnStarted.Raise();
  EXPECT_EQ(producer->FindNextUnoccupiedIndex(), 2u);
}

TEST_F(StackingFactory, ZoneStartRecoloursPooledConveyedCarriedAndStackedTiles) {
  auto second = MakeMaterial("Second");
  Level* level = MakeZoneLevel({top, second});
  // A slow arm, so that tiles wait on the conveyor while one is carried.
  MakeFactory(
      {.stacks = 2, .height = 4, .starting = 2, .producingDelay = 0.1f, .conveyorSpeed = 10.0f, .rotateSpeed = 0.5f});
  Level::OnStarted.Raise();
  w.Seconds(0.5);
  ASSERT_TRUE(robot->isStacking);
  ASSERT_FALSE(producer->tilesOnConveyor().empty());
  ASSERT_FALSE(producer->tilesPool().empty());
  ASSERT_GT(Stacked(0), 0u);

  level->index = 1;
  Level::OnZoneFinished.Raise();
  for (const Tile* t : allTiles) EXPECT_EQ(MaterialOf(*t), second.get()) << t->gameObject().name();
}

TEST_F(StackingFactory, ADestroyedFactoryHearsNoLevelEvents) {
  const std::size_t started = Level::OnStarted.Count();
  const std::size_t zone = Level::OnZoneFinished.Count();
  const std::size_t finished = Level::OnFinished.Count();
  MakeFactory();
  EXPECT_EQ(Level::OnStarted.Count(), started + 1);
  Level::OnStarted.Raise();
  w.Frames(8);
  w.world.Destroy(&producer->gameObject());
  w.Frames(1);
  EXPECT_EQ(Level::OnStarted.Count(), started);
  EXPECT_EQ(Level::OnZoneFinished.Count(), zone);
  EXPECT_EQ(Level::OnFinished.Count(), finished);
  Level::OnStarted.Raise();  // must reach nothing of the dead factory
  Level::OnFinished.Raise();
  w.Frames(2);
}

}  // namespace
}  // namespace supplytest
