#include "game/rig/tiles_storage.h"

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
void TilesStorage::Describe(host::TypeBuilder<TilesStorage>& /*t*/) {}
