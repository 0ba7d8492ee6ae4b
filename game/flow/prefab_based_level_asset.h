#pragma once
// PrefabBasedLevelAsset: a level that is a template object; loading clones it into the scene and
// unloading destroys the clone (deferred to the end of the frame). Both finish at once.
#include <memory>

#include "game/flow/level_asset.h"
#include "game/flow/level_controller.h"
#include "host/core/object.h"

class PrefabBasedLevelAsset : public LevelAsset {
 public:
  // The level's template, referenced through its LevelController.
  host::Ref<LevelController> levelPrefab;

  class AsyncLevelLoad : public IAsyncLevelLoad {
   public:
    explicit AsyncLevelLoad(LevelController* level) : level_(level) {}
    bool Finished() override { return true; }
    float GetProgress() override { return 1.0f; }
    LevelController* GetLevelController() override { return level_.Get(); }

   private:
    host::Ref<LevelController> level_;
  };

  class AsyncLevelUnload : public IAsyncLevelUnload {
   public:
    bool Finished() override { return true; }
    float GetProgress() override { return 1.0f; }
  };

  bool CanBeLoadedImmediately() override { return true; }
  bool CanBeUnloadedImmediately() override { return true; }
  // Clones levelPrefab into the scene (creation steps run inside) and returns the clone's level.
  LevelController* LoadLevelImmediately() override;
  std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync() override;
  // Destroys the level's scene object at the end of the frame; nullptr does nothing.
  void UnLoadLevelImmediately(LevelController* level) override;
  std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController* level) override;

  static void Describe(host::TypeBuilder<PrefabBasedLevelAsset>& t) {
    t.Field("levelPrefab", &PrefabBasedLevelAsset::levelPrefab);
  }
};
