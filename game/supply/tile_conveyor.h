#pragma once
// TileConveyor: the belt of a tile factory. Tiles come onto it from the factory's pool, ride to
// its end at a constant speed and leave it oldest first; ReturnToPool parks one back in the pool.
// A pool is a deque of tile refs taken from the front and refilled at the back.
#include <deque>

#include "game/rig/tile.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

class TileConveyor {
 public:
  const std::deque<host::Ref<Tile>>& tiles() const { return tiles_; }  // oldest first

  // Takes the pool's front tile onto the belt, active, placed at start when start is set.
  // Nothing when the pool is empty; a destroyed tile at the front is dropped from the pool.
  void PutOn(std::deque<host::Ref<Tile>>& pool, const host::Transform* start);
  // Moves every tile step world units towards end; returns the oldest tile once it stands at
  // end, else nullptr. Drops the oldest entry (and returns nullptr) when its tile was destroyed
  // elsewhere; moves nothing without an end.
  Tile* Advance(const host::Transform* end, float step);
  // Removes the oldest tile, the one Advance returned, from the belt.
  void TakeOff();

  // Parks the tile in the pool: inactive, at holder (the origin without one), identity rotation,
  // parented to holder.
  static void ReturnToPool(Tile& tile, host::Transform* holder, std::deque<host::Ref<Tile>>& pool);

 private:
  std::deque<host::Ref<Tile>> tiles_;
};
