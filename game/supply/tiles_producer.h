#pragma once
// TilesProducer: the stacking factory. At every level start it puts startingTilesCount tiles onto
// its stacks, then produces one tile every producingDelay seconds at the conveyor's start; tiles
// ride to the conveyor's end, where the robot arm stacks them on the first stack with room.
// Production ends when the pool (stacks × maxTilesPerStack tiles, made once) is empty, or at the
// level's end. Every zone start re-colours every tile. Nothing loads the vehicle from it: it is
// a producer and a display.
//
// Level events: subscribed on creation, unsubscribed when destroyed.
#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "game/rig/tile.h"
#include "game/supply/tile_conveyor.h"
#include "game/supply/tiles_stacker_robot.h"
#include "host/content/type_registry.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

// One stack of a stacking factory: tiles placed on top of each other above its base.
struct TileStack {
  explicit TileStack(host::Transform& base) : transform(&base) {}
  host::Ref<host::Transform> transform;
  std::vector<host::Ref<Tile>> stack;  // top last

  // Places the tile on top (base + up × thickness × count, identity rotation), pushes it and
  // parents it to the base, keeping its world placement.
  void AddTile(Tile& tile);
  // Pops the top tile (placement unchanged); nullptr when empty.
  Tile* PopTile();
  std::size_t Count() const { return stack.size(); }
};

class TilesProducer : public host::Component {
 public:
  // Design-time settings.
  std::vector<host::Ref<host::Transform>> stackPositions;  // stack bases, in fill order
  std::int32_t maxTilesPerStack = 0;
  host::Ref<Tile> tilePrefab;
  host::Ref<host::Transform> tilesHolder;  // parent and parking place of pooled tiles
  host::Ref<host::Transform> conveyorStart;
  host::Ref<host::Transform> conveyorEnd;
  host::Ref<TilesStackerRobot> robot;
  float producingDelay = 0.0f;  // seconds between two produced tiles
  float conveyorSpeed = 0.0f;   // world units per second
  std::int32_t startingTilesCount = 0;

  // State.
  bool isSpawning = false;

  Orvane::TriggerEvent* trigger() const { return trigger_.Get(); }
  const std::vector<std::unique_ptr<TileStack>>& allTileStacks() const { return allTileStacks_; }
  const std::deque<host::Ref<Tile>>& tilesPool() const { return tilesPool_; }
  const std::deque<host::Ref<Tile>>& tilesOnConveyor() const { return conveyor_.tiles(); }

  // Hands the top tile of the first non-empty stack to a loader; false when all are empty.
  bool TilesStored(std::vector<host::Ref<Tile>>& into);
  // Takes a tile back into the pool (inactive, parked at tilesHolder).
  void TileReturn(Tile& tile);
  // Level start: returns the stacked tiles, puts the starting tiles up and starts producing.
  void ResetTiles();
  // Level end: production ends at its next turn.
  void StopSpawning();
  // Index of the first stack with room; the number of stacks when all are full.
  std::size_t FindNextUnoccupiedIndex() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<TilesProducer>& t);

 private:
  void ChangeTiles();
  host::Routine CRSpawnTiles();

  host::Ref<Orvane::TriggerEvent> trigger_;
  std::vector<std::unique_ptr<TileStack>> allTileStacks_;
  host::RoutineHandle crSpawnTiles_;  // the production routine of the current level
  std::deque<host::Ref<Tile>> tilesPool_;
  TileConveyor conveyor_;
};
