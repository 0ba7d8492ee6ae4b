#include "game/rig/tiles_storage.h"

#include "game/economy/upgrade_button.h"
#include "game/rig/player_effects.h"
#include "game/rig/stampers_manager.h"

// Not built yet: every operation does nothing.

TilesStorage::TilesStorage() = default;
void TilesStorage::StoreOneTile(Tile& /*tile*/) {}
bool TilesStorage::TileTaken() { return false; }
void TilesStorage::Refill() {}
void TilesStorage::DoubleUp() {}
void TilesStorage::Awake() {}
void TilesStorage::Start() {}
void TilesStorage::Update() {}
void TilesStorage::OnDestroy() {}
void TilesStorage::UpdateUI() {}
void TilesStorage::TileStored(Tile& /*first*/) {}
void TilesStorage::ChangeTiles() {}
void TilesStorage::HandleLevelStarted() {}
void TilesStorage::HandleLevelFinished() {}
void TilesStorage::Upgrade() {}
void TilesStorage::Describe(host::TypeBuilder<TilesStorage>& t) {
  t.Field("tilePrefab", &TilesStorage::tilePrefab);
  t.Field("tilesHolder", &TilesStorage::tilesHolder);
  t.Field("maxCapacity", &TilesStorage::maxCapacity);
  t.Field("currentCapacity", &TilesStorage::currentCapacity);
  t.Field("tileFlyingSpeed", &TilesStorage::tileFlyingSpeed);
  t.Field("flyingTileMaxHeight", &TilesStorage::flyingTileMaxHeight);
  t.Field("upgradeButton", &TilesStorage::upgradeButton);
  t.Field("capacityUpgradeAmount", &TilesStorage::capacityUpgradeAmount);
}
