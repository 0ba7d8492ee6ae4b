#include "game/supply/tiles_producer.h"

// Not built yet: every operation does nothing.

void TileStack::AddTile(Tile& /*tile*/) {}
Tile* TileStack::PopTile() { return nullptr; }
bool TilesProducer::TilesStored(std::vector<host::Ref<Tile>>& /*into*/) { return false; }
void TilesProducer::TileReturn(Tile& /*tile*/) {}
void TilesProducer::ResetTiles() {}
void TilesProducer::StopSpawning() {}
std::size_t TilesProducer::FindNextUnoccupiedIndex() const { return 0; }
void TilesProducer::Awake() {}
void TilesProducer::Update() {}
void TilesProducer::OnDestroy() {}
void TilesProducer::ChangeTiles() {}
host::Routine TilesProducer::CRSpawnTiles() { co_return; }
void TilesProducer::Describe(host::TypeBuilder<TilesProducer>& t) {
  t.Field("stackPositions", &TilesProducer::stackPositions);
  t.Field("maxTilesPerStack", &TilesProducer::maxTilesPerStack);
  t.Field("tilePrefab", &TilesProducer::tilePrefab);
  t.Field("tilesHolder", &TilesProducer::tilesHolder);
  t.Field("conveyorStart", &TilesProducer::conveyorStart);
  t.Field("conveyorEnd", &TilesProducer::conveyorEnd);
  t.Field("robot", &TilesProducer::robot);
  t.Field("producingDelay", &TilesProducer::producingDelay);
  t.Field("conveyorSpeed", &TilesProducer::conveyorSpeed);
  t.Field("startingTilesCount", &TilesProducer::startingTilesCount);
}
