#include "game/flow/prefab_based_level_asset.h"

#include "host/core/log.h"
#include "host/scene/world.h"

LevelController* PrefabBasedLevelAsset::LoadLevelImmediately() {
  LevelController* prefab = levelPrefab.Get();
  if (prefab == nullptr) {
    host::Log::Error("flow.no_level_prefab: {}: levelPrefab is not set",
                     contentPath().empty() ? "(level asset made in code)" : contentPath());
    return nullptr;
  }
  return prefab->world().Instantiate(*prefab);
}

std::unique_ptr<LevelAsset::IAsyncLevelLoad> PrefabBasedLevelAsset::LoadLevelAsync() {
  return std::make_unique<AsyncLevelLoad>(LoadLevelImmediately());
}

void PrefabBasedLevelAsset::UnLoadLevelImmediately(LevelController* level) {
  if (level == nullptr) return;
  level->world().Destroy(&level->gameObject());
}

std::unique_ptr<LevelAsset::IAsyncLevelUnload> PrefabBasedLevelAsset::UnLoadLevelAsync(LevelController* level) {
  UnLoadLevelImmediately(level);
  return std::make_unique<AsyncLevelUnload>();
}
