#pragma once
// PrefabBasedLevelAsset: a level that is a template object; loading clones it into the scene and
// unloading destroys the clone (deferred to the end of the frame). A level small enough for one
// frame's budget loads and unloads at once; a larger one is spread over frames by its handles
// (a slice of objects, then of creation steps, a frame; the level starts once all of it is awake).
#include <cstddef>
#include <memory>
#include <vector>

#include "game/flow/level_asset.h"
#include "game/flow/level_controller.h"
#include "host/core/object.h"
#include "host/scene/world.h"

class PrefabBasedLevelAsset : public LevelAsset {
 public:
  // Work per frame of an asynchronous load: objects made plus components made, whose fields are
  // copied, or awoken (about 0.3 µs each to make or copy, 1.3 µs to awaken in a release build).
  // Counted, not timed, so that a run repeats frame for frame.
  static constexpr std::size_t kLoadUnitsPerFrame = 20000;
  // Objects destroyed per frame of an asynchronous unload (each about 1.5 µs in a release build).
  static constexpr std::size_t kUnloadObjectsPerFrame = 6000;

  // The level's template, referenced through its LevelController.
  host::Ref<LevelController> levelPrefab;

  // Each Finished() call does one frame's slice of the clone (the routine that waits calls it
  // once a frame).
  class AsyncLevelLoad : public IAsyncLevelLoad {
   public:
    explicit AsyncLevelLoad(std::unique_ptr<host::World::SlicedClone> clone) : clone_(std::move(clone)) {}
    bool Finished() override;
    float GetProgress() override { return clone_ ? clone_->progress() : 1.0f; }
    LevelController* GetLevelController() override;

   private:
    std::unique_ptr<host::World::SlicedClone> clone_;  // null: nothing to load
  };

  // The level is switched off at the start (it stops running and showing); each Finished() call
  // then destroys one slice of its objects, children before their parents.
  class AsyncLevelUnload : public IAsyncLevelUnload {
   public:
    AsyncLevelUnload() = default;
    explicit AsyncLevelUnload(std::vector<host::Ref<host::GameObject>> order) : order_(std::move(order)) {}
    bool Finished() override;
    float GetProgress() override;

   private:
    std::vector<host::Ref<host::GameObject>> order_;  // reversed pre-order: children first
    std::size_t next_ = 0;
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
