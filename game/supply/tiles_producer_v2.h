#pragma once
// TilesProducerV2: the conveyor factory that loads the vehicle. While the vehicle stands in its
// trigger volume it produces a tile every producingDelay seconds (the first at once) as long as
// the tiles it has out (on the conveyor or flying) stay below the magazine's free room; each tile
// rides to the conveyor's end and is handed to the magazine. When the magazine reports a stored
// tile that this factory owns, it takes the object back into its pool of poolSize tiles (made
// once). Tiles of another factory are left to their owner. Every zone start re-colours the pool.
//
// Level events and the magazine: subscribed on creation / entry, unsubscribed when destroyed.
#include <cstdint>
#include <deque>
#include <unordered_set>

#include "framework/utils/trigger_event.h"
#include "game/rig/tile.h"
#include "game/rig/tiles_storage.h"
#include "game/supply/tile_conveyor.h"
#include "game/supply/tiles_stacker_robot.h"
#include "host/content/type_registry.h"
#include "host/physics/collider.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

class TilesProducerV2 : public host::Component {
 public:
  // Design-time settings.
  host::Ref<Orvane::TriggerEvent> trigger;  // the loading area; its tag filter admits only the vehicle
  host::Ref<Tile> tilePrefab;
  host::Ref<host::Transform> tilesHolder;  // parent and parking place of pooled tiles
  std::int32_t poolSize = 0;
  host::Ref<host::Transform> conveyorStart;
  host::Ref<host::Transform> conveyorEnd;
  host::Ref<TilesStackerRobot> robot;  // its ready flag gates the hand-over
  float producingDelay = 0.0f;         // seconds between two produced tiles
  float conveyorSpeed = 0.0f;          // world units per second

  TilesStorage* tilesStorageRef() const { return tilesStorageRef_.Get(); }
  const std::deque<host::Ref<Tile>>& tilesPool() const { return tilesPool_; }
  const std::deque<host::Ref<Tile>>& tilesOnConveyor() const { return conveyor_.tiles(); }
  // The production routine was started and the vehicle has not left since (it may have ended).
  bool isProducing() const { return static_cast<bool>(crTilesSpawning_); }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<TilesProducerV2>& t);

 private:
  void HandlePlayerEntered(host::Collider& other);
  void HandlePlayerExited(host::Collider& other);
  void HandleTileStored(Tile& tile);
  void HandleZoneFinished();
  host::Routine CRTilesSpawning();
  // Parks a tile of this factory in the pool (inactive, at tilesHolder, identity rotation).
  void ReturnToPool(Tile& tile);

  host::Ref<TilesStorage> tilesStorageRef_;
  std::deque<host::Ref<Tile>> tilesPool_;
  TileConveyor conveyor_;
  host::RoutineHandle crTilesSpawning_;
  host::Ref<Orvane::TriggerEvent> subscribedTrigger_;  // the relay the handlers are on, for OnDestroy
  std::unordered_set<const Tile*> ownTiles_;           // the pool's objects, made in Awake
};
