/*
 * Feeds a vehicle's magazine from a closed pool. Entering the trigger selects the TilesStorage and
 * starts the spawning routine, Update carries tiles along the belt and stores them, and the
 * storage's event brings them back to the pool. Leaving stops only the routine: the storage ref
 * and its subscription stay, so tiles already on the belt are still delivered and returned. The
 * routine judges how many tiles are out by the pool's size, so a tile has to come back to the pool
 * to make room for another.
 */
#include "game/supply/tiles_producer_v2.h"

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void TilesProducerV2::Awake() {
  Level::OnZoneFinished.Subscribe(this, &TilesProducerV2::HandleZoneFinished);

  if (Orvane::TriggerEvent* relay = trigger.Get()) {
    relay->OnTriggerEnteredEvent.Subscribe(this, &TilesProducerV2::HandlePlayerEntered);
    relay->OnTriggerExitedEvent.Subscribe(this, &TilesProducerV2::HandlePlayerExited);
    // Kept apart from the public trigger field, so OnDestroy unsubscribes from this same relay
    // even if the field has been changed since.
    subscribedTrigger_ = relay;
  } else {
    host::Log::Warning("tiles_producer_v2.no_trigger: '{}' has no loading area; it never loads", gameObject().name());
  }
  if (robot.Get() == nullptr) {
    host::Log::Warning("tiles_producer_v2.no_robot: '{}' has no arm; tiles are handed over at once",
                       gameObject().name());
  }

  Tile* prefab = tilePrefab.Get();
  if (prefab == nullptr || tilesHolder.Get() == nullptr) {
    host::Log::Warning("tiles_producer_v2.no_prefab: '{}' needs tilePrefab and tilesHolder; it makes no tiles",
                       gameObject().name());
    return;
  }
  for (std::int32_t i = 0; i < poolSize; ++i) {
    Tile* tile = world().Instantiate(*prefab, tilesHolder.Get());
    tile->gameObject().SetActive(false);
    tilesPool_.emplace_back(tile);
    // Serves only to recognise a tile by its address in HandleTileStored; the pointer is not
    // followed.
    ownTiles_.insert(tile);
  }
}

void TilesProducerV2::OnDestroy() {
  Level::OnZoneFinished.Unsubscribe(this, &TilesProducerV2::HandleZoneFinished);
  if (Orvane::TriggerEvent* relay = subscribedTrigger_.Get()) {
    relay->OnTriggerEnteredEvent.Unsubscribe(this, &TilesProducerV2::HandlePlayerEntered);
    relay->OnTriggerExitedEvent.Unsubscribe(this, &TilesProducerV2::HandlePlayerExited);
  }
  subscribedTrigger_ = nullptr;
  if (TilesStorage* storage = tilesStorageRef_.Get()) {
    storage->OnTileStored.Unsubscribe(this, &TilesProducerV2::HandleTileStored);
  }
  tilesStorageRef_ = nullptr;
}

void TilesProducerV2::HandlePlayerEntered(host::Collider& other) {
  if (crTilesSpawning_) return;  // producing, or saturated until the vehicle leaves
  // The ref outlives the vehicle's exit, so on a return visit the old subscription is still in
  // place. Dropping it first keeps the same storage from being subscribed twice.
  if (TilesStorage* previous = tilesStorageRef_.Get()) {
    previous->OnTileStored.Unsubscribe(this, &TilesProducerV2::HandleTileStored);
  }
  tilesStorageRef_ = nullptr;

  TilesStorage* storage = other.gameObject().GetComponent<TilesStorage>();
  if (storage == nullptr) {
    host::Log::Warning("tiles_producer_v2.no_storage: '{}' admitted '{}', which has no TilesStorage",
                       gameObject().name(), other.gameObject().name());
    return;
  }
  tilesStorageRef_ = storage;
  storage->OnTileStored.Subscribe(this, &TilesProducerV2::HandleTileStored);
  crTilesSpawning_ = StartRoutine(CRTilesSpawning());
}

void TilesProducerV2::HandlePlayerExited(host::Collider& /*other*/) {
  if (!crTilesSpawning_) return;
  StopRoutine(crTilesSpawning_);
  // Clearing the handle lets the next entry start a new routine, also after one that had ended by
  // itself.
  crTilesSpawning_ = host::RoutineHandle{};
}

host::Routine TilesProducerV2::CRTilesSpawning() {
  while (true) {
    // Looked up again on every turn, as the magazine may have been destroyed during the wait.
    const TilesStorage* storage = tilesStorageRef_.Get();
    if (storage == nullptr) co_return;
    // Tiles out (on the conveyor or flying) already count against the magazine's free room.
    const auto out = static_cast<std::int64_t>(poolSize) - static_cast<std::int64_t>(tilesPool_.size());
    const auto free = static_cast<std::int64_t>(storage->currentCapacity) - storage->currentTilesCount;
    // With poolSize 10 and 7 tiles pooled, 3 are out; a capacity of 12 holding 9 leaves 3 free, so
    // production ends. Equality is enough, since one more tile would find no room.
    if (out >= free) co_return;
    // When the pool is empty but the magazine still has room, PutOn does nothing and the loop
    // tries again after the delay.
    conveyor_.PutOn(tilesPool_, conveyorStart.Get());
    co_await host::WaitSeconds{producingDelay};
  }
}

void TilesProducerV2::Update() {
  Tile* oldest = conveyor_.Advance(conveyorEnd.Get(), conveyorSpeed * time().deltaTime());
  const TilesStackerRobot* arm = robot.Get();
  // An arm that is not ready leaves the tile on the belt, so it is offered again next frame; with
  // no arm, arrival alone is enough.
  if (oldest == nullptr || (arm != nullptr && !arm->isReadyToPick)) return;
  // Taken off first, because storing can lead to HandleTileStored parking the tile in the pool,
  // and a tile still listed on the belt would be pulled away from there by Advance.
  conveyor_.TakeOff();
  if (TilesStorage* storage = tilesStorageRef_.Get()) {
    storage->StoreOneTile(*oldest);
  } else {
    // The magazine is gone: the tile comes home rather than waiting at the end for ever.
    ReturnToPool(*oldest);
  }
}

void TilesProducerV2::HandleTileStored(Tile& tile) {
  // The magazine reports every stored tile to every factory that served it: take back only ours,
  // so no pool ever holds more than poolSize tiles or a tile another factory counts as out.
  if (ownTiles_.count(&tile) == 0) return;
  ReturnToPool(tile);
}

void TilesProducerV2::ReturnToPool(Tile& tile) { TileConveyor::ReturnToPool(tile, tilesHolder.Get(), tilesPool_); }

void TilesProducerV2::HandleZoneFinished() {
  Level* level = Level::Instance();
  if (level == nullptr) {
    host::Log::Warning("tiles_producer_v2.no_level: '{}' re-colours nothing without a running level",
                       gameObject().name());
    return;
  }
  const std::shared_ptr<host::Material> material = level->GetZoneMaterial();
  if (material == nullptr) return;  // GetZoneMaterial has logged why
  // Only pooled tiles: those out keep their material until they are back at a later zone start.
  for (const host::Ref<Tile>& ref : tilesPool_) {
    if (Tile* tile = ref.Get()) tile->SetMaterial(material);
  }
}

void TilesProducerV2::Describe(host::TypeBuilder<TilesProducerV2>& t) {
  t.Field("trigger", &TilesProducerV2::trigger).Required();
  t.Field("tilePrefab", &TilesProducerV2::tilePrefab).Required();
  t.Field("tilesHolder", &TilesProducerV2::tilesHolder).Required();
  // Read by Awake to make the pool and again by CRTilesSpawning to count the tiles out, so a
  // change during play would falsify that count.
  t.Field("poolSize", &TilesProducerV2::poolSize);
  t.Field("conveyorStart", &TilesProducerV2::conveyorStart);
  t.Field("conveyorEnd", &TilesProducerV2::conveyorEnd);
  t.Field("robot", &TilesProducerV2::robot);
  t.Field("producingDelay", &TilesProducerV2::producingDelay);
  t.Field("conveyorSpeed", &TilesProducerV2::conveyorSpeed);
}
