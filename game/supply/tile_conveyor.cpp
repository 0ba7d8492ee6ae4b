/*
 * Moves tile refs from a caller's pool into the belt's own queue. Advance reports an arrived front
 * tile but leaves it listed, so the caller can let it wait over several frames. Once it is
 * accepted, TakeOff has to come before the tile is placed elsewhere, or the next Advance would
 * move it again.
 */
#include "game/supply/tile_conveyor.h"

#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/game_object.h"

void TileConveyor::PutOn(std::deque<host::Ref<Tile>>& pool, const host::Transform* start) {
  if (pool.empty()) return;
  Tile* tile = pool.front().Get();
  pool.pop_front();
  if (tile == nullptr) return;
  if (start != nullptr) tile->transform().SetPosition(start->position());
  tile->gameObject().SetActive(true);
  tiles_.emplace_back(tile);
}

Tile* TileConveyor::Advance(const host::Transform* end, float step) {
  if (end == nullptr) return nullptr;
  const host::Vector3 at = end->position();
  for (const host::Ref<Tile>& ref : tiles_) {
    if (Tile* tile = ref.Get()) {
      tile->transform().SetPosition(host::Vector3::MoveTowards(tile->transform().position(), at, step));
    }
  }

  if (tiles_.empty()) return nullptr;
  Tile* oldest = tiles_.front().Get();
  if (oldest == nullptr) {  // destroyed by something else: drop the entry
    tiles_.pop_front();
    return nullptr;
  }
  // The exact comparison relies on MoveTowards landing on end itself once the remaining distance
  // is within step.
  return oldest->transform().position() == at ? oldest : nullptr;
}

void TileConveyor::TakeOff() {
  if (!tiles_.empty()) tiles_.pop_front();
}

void TileConveyor::ReturnToPool(Tile& tile, host::Transform* holder, std::deque<host::Ref<Tile>>& pool) {
  tile.gameObject().SetActive(false);
  tile.transform().SetPositionAndRotation(holder != nullptr ? holder->position() : host::Vector3::Zero(),
                                          host::Quaternion::Identity());
  // The world placement is set first; passing true then keeps it under the new parent.
  tile.transform().SetParent(holder, true);
  pool.emplace_back(&tile);
}
