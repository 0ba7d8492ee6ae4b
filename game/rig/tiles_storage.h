#pragma once
// TilesStorage: the vehicle's magazine, a visible stack of maxCapacity tile places created once
// (place k sits k × tile thickness above tilesHolder and is active exactly when it shows a tile).
// Tiles handed over by a conveyor factory (StoreOneTile) fly to the next free place; at most one
// arrives per frame, plays the stack sound, shows its place, feeds an empty stamp head at once and
// is reported through OnTileStored so its factory takes the object back. The heads take tiles from
// the top. Every zone start empties the stack and re-colours it (a bonus level fills it instead
// and never runs out). Every frame the HUD storage bar shows count and capacity.
//
// Start reads the capacity upgrade level, so the upgrade buttons' Start (order −100) runs first.
#include <cstdint>
#include <vector>

#include "game/rig/tile.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"
#include "host/core/object.h"
#include "host/scene/transform.h"

class PlayerEffects;
class StampersManager;
class UpgradeButton;

class TilesStorage : public host::Component {
 public:
  // The largest maxCapacity content may ask for (each place is an object made at start).
  static constexpr std::int32_t kMaxCapacityLimit = 10000;

  TilesStorage();

  // Raised after each arrival with the tile object that flew in (owned by its factory).
  host::Event<Tile&> OnTileStored;

  // Design-time settings.
  host::Ref<Tile> tilePrefab;               // template of every stack place; its thickness spaces the stack
  host::Ref<host::Transform> tilesHolder;   // parent and base of the stack
  std::int32_t maxCapacity = 1000;          // stack places created; bound of capacity and count
  std::int32_t currentCapacity = 0;         // capacity at upgrade level 1, raised in Start and by upgrades
  float tileFlyingSpeed = 0.0f;             // world units per second
  float flyingTileMaxHeight = 0.0f;         // world y a flying tile aims at, at most
  host::Ref<UpgradeButton> upgradeButton;   // the capacity upgrade
  std::int32_t capacityUpgradeAmount = 0;   // capacity added per upgrade level

  // State.
  std::int32_t currentTilesCount = 0;  // may exceed currentCapacity after DoubleUp
  bool isInfiniteCapacity = false;     // bonus mode: taking a tile keeps the count
  bool hideTilesWhenChanged = true;    // false in bonus mode: a zone start fills the stack

  // Hands over a tile to fly in (no capacity check: the factory limits what it hands over).
  void StoreOneTile(Tile& tile);
  // Takes the top tile: false on an empty magazine.
  bool TileTaken();
  bool IsEmpty() const { return currentTilesCount <= 0; }
  // Fills to currentCapacity, serving empty heads first.
  void Refill();
  // Doubles the count (bounded by maxCapacity); heads are not served.
  void DoubleUp();

  const std::vector<host::Ref<Tile>>& toBeStored() const { return toBeStored_; }
  const std::vector<host::Ref<Tile>>& tiles() const { return tiles_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<TilesStorage>& t);

 private:
  void UpdateUI();
  void TileStored(Tile& first);
  void ChangeTiles();
  void HandleLevelStarted();
  void HandleLevelFinished();
  void Upgrade();
  // Where flying tile i aims now: its place (bounded by the top place), height capped.
  host::Vector3 FlyingTarget(std::size_t i) const;

  // Flying tiles expected at once, reserved up front.
  static constexpr std::size_t kFlyingReserve = 32;

  std::vector<host::Ref<Tile>> toBeStored_;
  std::vector<host::Ref<Tile>> tiles_;
  host::Ref<StampersManager> stampersManager_;
  host::Ref<PlayerEffects> playerEffects_;
  host::Ref<UpgradeButton> subscribedButton_;  // the button Upgrade is subscribed to, for OnDestroy
};
