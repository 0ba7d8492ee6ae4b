#pragma once
// Stamper: one stamp head of the vehicle's row. It holds at most one tile (shown under it) and,
// while casting, casts two rays every physics step against the stamp-cell layer: the centre ray
// (5 units) finds the cell under the head, the front ray (1 unit) a cell just ahead. Only the
// centre ray's cell can be stamped; the front ray lets the rig start its animation early.
//
// Level events: OnStarted empties the head, OnZoneFinished empties it and gives its tile the new
// zone's material. Subscribed on creation, unsubscribed when destroyed.
#include <cstdint>

#include "game/rig/stamped_tile.h"
#include "game/rig/tile.h"
#include "host/content/type_registry.h"
#include "host/physics/physics_world.h"
#include "host/scene/component.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

class Stamper : public host::Component {
 public:
  // Maximum lengths of the two rays, world units.
  static constexpr float kCenterRayLength = 5.0f;
  static constexpr float kFrontRayLength = 1.0f;

  // Design-time settings.
  host::Ref<Tile> tile;                         // shown under the head while loaded
  host::Ref<host::Transform> centerRaySource;  // origin and direction (forward axis) of the centre ray
  host::Ref<host::Transform> frontRaySource;   // origin and direction (forward axis) of the front ray
  std::int32_t layerMask = 1 << StampedTile::kStampCellLayer;  // bit per layer the rays test

  // State.
  bool missingTile = true;     // the head holds no tile
  bool hitCell = false;        // the last cast found a cell (under or ahead)
  bool isCastingRays = false;  // rays are cast every physics step

  // The cell under the centre ray at the last cast; nullptr when none.
  StampedTile* stampedTile() const { return stampedTile_.Get(); }
  // The last successful centre ray.
  const host::RaycastHit& hit() const { return hit_; }

  // Empties the head and gives its tile the current zone's material.
  void ChangeTile();
  // Empties the head (level start).
  void ResetTile();
  // Stamps the cell under the head if loaded; empties the head when that stamped the cell.
  void TileStamped();
  // Loads the head: shows its tile.
  void TileAttached();
  void StartCastingRays();
  // Stops casting and clears hitCell.
  void StopCastingRays();

  void Awake() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<Stamper>& t);

 private:
  void CastRays();

  host::Ref<StampedTile> stampedTile_;
  host::RaycastHit hit_;                   // the last successful centre ray
  host::PhysicsWorld* physics_ = nullptr;  // looked up once, in Awake
};
