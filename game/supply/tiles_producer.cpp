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
void TilesProducer::Describe(host::TypeBuilder<TilesProducer>& /*t*/) {}
