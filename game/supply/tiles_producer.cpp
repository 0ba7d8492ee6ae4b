/*
 * Circulates a fixed set of tiles: the spawning routine puts them from the pool onto the belt,
 * Update hands an arrived one to the arm, and the arm adds it to a TileStack. TilesStored and
 * TileReturn are the way out to a loader and back. Awake builds the stacks and the pool that the
 * level event handlers then work on. ResetTiles clears only the stacks, so tiles on the belt or in
 * the claws carry on into the new level.
 */
#include "game/supply/tiles_producer.h"

#include <algorithm>

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void TileStack::AddTile(Tile& tile) {
  host::Transform* base = transform.Get();
  if (base == nullptr) {
    host::Log::Warning("tiles_producer.no_stack_base: tile '{}' stacked on a destroyed base stays where it is",
                       tile.gameObject().name());
    // Still listed, so that Count includes it and ResetTiles can send it back to the pool.
    stack.emplace_back(&tile);
    return;
  }
  // The count is read before the push, so the first tile lies at the base itself. With thickness
  // 0.2 and three tiles stacked, the new one goes 0.6 above the base.
  const host::Vector3 at = base->position() + host::Vector3::Up() * (tile.thickness * static_cast<float>(stack.size()));
  tile.transform().SetPositionAndRotation(at, host::Quaternion::Identity());
  stack.emplace_back(&tile);
  tile.transform().SetParent(base, true);
}

Tile* TileStack::PopTile() {
  if (stack.empty()) return nullptr;
  // The entry is removed even when its tile was destroyed, so nullptr can also come from a stack
  // that was not empty.
  Tile* top = stack.back().Get();
  stack.pop_back();
  return top;
}

void TilesProducer::Awake() {
  Level::OnStarted.Subscribe(this, &TilesProducer::ResetTiles);
  Level::OnZoneFinished.Subscribe(this, &TilesProducer::ChangeTiles);
  Level::OnFinished.Subscribe(this, &TilesProducer::StopSpawning);

  // Entering this relay loads nothing: the stacking factory is a producer and a display.
  trigger_ = GetComponentInChildren<Orvane::TriggerEvent>();

  if (robot.Get() == nullptr) {
    host::Log::Warning("tiles_producer.no_robot: '{}' has no robot arm; tiles wait at the conveyor's end",
                       gameObject().name());
  }
  Tile* prefab = tilePrefab.Get();
  if (prefab == nullptr || tilesHolder.Get() == nullptr) {
    host::Log::Warning("tiles_producer.no_prefab: '{}' needs tilePrefab and tilesHolder; it makes no tiles",
                       gameObject().name());
  }
  // Each valid base adds maxTilesPerStack tiles to one shared pool: 3 bases with room for 4 give
  // 12 tiles.
  for (const host::Ref<host::Transform>& position : stackPositions) {
    if (position.Get() == nullptr) {
      host::Log::Warning("tiles_producer.no_stack: '{}' has an empty stack position; it is skipped",
                         gameObject().name());
      continue;
    }
    allTileStacks_.push_back(std::make_unique<TileStack>(*position.Get()));
    // A full stack in play grows neither its list nor its base's children (the pool below holds
    // as many tiles).
    const auto room = static_cast<std::size_t>(std::max<std::int32_t>(maxTilesPerStack, 0));
    allTileStacks_.back()->stack.reserve(room);
    position->ReserveChildren(position->childCount() + room);
    if (prefab == nullptr || tilesHolder.Get() == nullptr) continue;
    for (std::int32_t i = 0; i < maxTilesPerStack; ++i) {
      Tile* tile = world().Instantiate(*prefab, tilesHolder.Get());
      tile->gameObject().SetActive(false);
      tilesPool_.emplace_back(tile);
    }
  }
}

void TilesProducer::OnDestroy() {
  Level::OnStarted.Unsubscribe(this, &TilesProducer::ResetTiles);
  Level::OnZoneFinished.Unsubscribe(this, &TilesProducer::ChangeTiles);
  Level::OnFinished.Unsubscribe(this, &TilesProducer::StopSpawning);
  // The arm keeps the address of the stack it is delivering to, and the stacks die with this
  // component, so a delivery under way has to be called off.
  if (TilesStackerRobot* arm = robot.Get()) {
    for (const auto& s : allTileStacks_) arm->ForgetStack(s.get());
  }
}

void TilesProducer::ResetTiles() {
  for (const auto& s : allTileStacks_) {
    // Loops on Count and not on the popped pointer, which may be nullptr for a destroyed tile
    // while others still lie below it.
    while (s->Count() > 0) {
      if (Tile* tile = s->PopTile()) TileReturn(*tile);
    }
  }

  // s is the stack being filled. With maxTilesPerStack 4 and startingTilesCount 6, four tiles go
  // onto stack 0, s steps to 1 and the last two go there.
  std::size_t s = 0;
  for (std::int32_t i = 0; i < startingTilesCount; ++i) {
    if (tilesPool_.empty() || s >= allTileStacks_.size()) {
      host::Log::Warning("tiles_producer.pool_dry: '{}' put {} of {} starting tiles up", gameObject().name(), i,
                         startingTilesCount);
      break;
    }
    Tile* tile = tilesPool_.front().Get();
    tilesPool_.pop_front();
    if (tile == nullptr) continue;
    tile->gameObject().SetActive(true);
    allTileStacks_[s]->AddTile(*tile);
    if (allTileStacks_[s]->Count() >= static_cast<std::size_t>(maxTilesPerStack)) ++s;
  }

  // Set before the routine is started, because its loop tests the flag before the first tile.
  isSpawning = true;
  // A level start before the previous routine saw isSpawning false must not run two of them.
  if (crSpawnTiles_) StopRoutine(crSpawnTiles_);
  crSpawnTiles_ = StartRoutine(CRSpawnTiles());
}

void TilesProducer::StopSpawning() { isSpawning = false; }

host::Routine TilesProducer::CRSpawnTiles() {
  // The first tile goes out without a wait. An empty pool does not end the loop: PutOn does
  // nothing that turn, and a tile returned meanwhile can go out on a later one.
  while (isSpawning) {
    conveyor_.PutOn(tilesPool_, conveyorStart.Get());
    co_await host::WaitSeconds{producingDelay};
  }
}

void TilesProducer::Update() {
  // The belt moves whatever the arm is doing; an arrived tile stays at the end until the arm is
  // ready and a stack has room.
  Tile* oldest = conveyor_.Advance(conveyorEnd.Get(), conveyorSpeed * time().deltaTime());
  TilesStackerRobot* arm = robot.Get();
  if (oldest == nullptr || arm == nullptr || !arm->isReadyToPick) return;
  const std::size_t destination = FindNextUnoccupiedIndex();
  if (destination >= allTileStacks_.size()) {
    host::Log::Warning("tiles_producer.stacks_full: '{}' has no stack with room", gameObject().name());
    return;
  }
  // StackTile clears isReadyToPick, so no second tile is handed over during the swing, and the
  // next destination is chosen only after the arm is back.
  conveyor_.TakeOff();
  arm->StackTile(*oldest, *allTileStacks_[destination]);
}

std::size_t TilesProducer::FindNextUnoccupiedIndex() const {
  for (std::size_t i = 0; i < allTileStacks_.size(); ++i) {
    if (allTileStacks_[i]->Count() < static_cast<std::size_t>(maxTilesPerStack)) return i;
  }
  return allTileStacks_.size();
}

bool TilesProducer::TilesStored(std::vector<host::Ref<Tile>>& into) {
  for (const auto& s : allTileStacks_) {
    if (s->Count() == 0) continue;
    into.emplace_back(s->PopTile());
    return true;
  }
  return false;
}

void TilesProducer::TileReturn(Tile& tile) { TileConveyor::ReturnToPool(tile, tilesHolder.Get(), tilesPool_); }

void TilesProducer::ChangeTiles() {
  Level* level = Level::Instance();
  if (level == nullptr) {
    host::Log::Warning("tiles_producer.no_level: '{}' re-colours nothing without a running level", gameObject().name());
    return;
  }
  const std::shared_ptr<host::Material> material = level->GetZoneMaterial();
  // The tile in the claws is in none of the three lists painted below, so the arm has to paint it.
  // It fetches and checks the material itself, which is why this can come before the null check.
  if (TilesStackerRobot* arm = robot.Get()) arm->ChangeTile();
  if (material == nullptr) return;  // GetZoneMaterial has logged why
  auto paint = [&](const host::Ref<Tile>& ref) {
    if (Tile* tile = ref.Get()) tile->SetMaterial(material);
  };
  for (const host::Ref<Tile>& ref : tilesPool_) paint(ref);
  for (const host::Ref<Tile>& ref : conveyor_.tiles()) paint(ref);
  for (const auto& s : allTileStacks_) {
    for (const host::Ref<Tile>& ref : s->stack) paint(ref);
  }
}

// isSpawning is not listed: it is running state that ResetTiles sets at every level start.
void TilesProducer::Describe(host::TypeBuilder<TilesProducer>& t) {
  t.Field("stackPositions", &TilesProducer::stackPositions);
  t.Field("maxTilesPerStack", &TilesProducer::maxTilesPerStack);
  t.Field("tilePrefab", &TilesProducer::tilePrefab).Required();
  t.Field("tilesHolder", &TilesProducer::tilesHolder).Required();
  t.Field("conveyorStart", &TilesProducer::conveyorStart);
  t.Field("conveyorEnd", &TilesProducer::conveyorEnd);
  t.Field("robot", &TilesProducer::robot);
  t.Field("producingDelay", &TilesProducer::producingDelay);
  t.Field("conveyorSpeed", &TilesProducer::conveyorSpeed);
  t.Field("startingTilesCount", &TilesProducer::startingTilesCount);
}
