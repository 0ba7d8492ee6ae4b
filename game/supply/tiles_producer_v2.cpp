#include "game/supply/tiles_producer_v2.h"

// Not built yet: every operation does nothing.

void TilesProducerV2::Awake() {}
void TilesProducerV2::Update() {}
void TilesProducerV2::OnDestroy() {}
void TilesProducerV2::HandlePlayerEntered(host::Collider& /*other*/) {}
void TilesProducerV2::HandlePlayerExited(host::Collider& /*other*/) {}
void TilesProducerV2::HandleTileStored(Tile& /*tile*/) {}
void TilesProducerV2::HandleZoneFinished() {}
host::Routine TilesProducerV2::CRTilesSpawning() { co_return; }
void TilesProducerV2::Describe(host::TypeBuilder<TilesProducerV2>& t) {
  t.Field("trigger", &TilesProducerV2::trigger);
  t.Field("tilePrefab", &TilesProducerV2::tilePrefab);
  t.Field("tilesHolder", &TilesProducerV2::tilesHolder);
  t.Field("poolSize", &TilesProducerV2::poolSize);
  t.Field("conveyorStart", &TilesProducerV2::conveyorStart);
  t.Field("conveyorEnd", &TilesProducerV2::conveyorEnd);
  t.Field("robot", &TilesProducerV2::robot);
  t.Field("producingDelay", &TilesProducerV2::producingDelay);
  t.Field("conveyorSpeed", &TilesProducerV2::conveyorSpeed);
}
