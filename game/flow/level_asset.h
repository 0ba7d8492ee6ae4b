#pragma once
// LevelAsset: a design-time level that can be loaded into the scene and unloaded again, at once or
// through a handle that reports when the work is done.
#include <memory>

#include "host/content/asset.h"
#include "host/content/type_registry.h"

class LevelController;

class LevelAsset : public host::Asset {
 public:
  // A load in progress.
  class IAsyncLevelLoad {
   public:
    virtual ~IAsyncLevelLoad() = default;
    virtual bool Finished() = 0;
    // Fraction done, 0..1.
    virtual float GetProgress() = 0;
    // The loaded level; valid once Finished() is true (nullptr when the load failed).
    virtual LevelController* GetLevelController() = 0;
  };

  // An unload in progress.
  class IAsyncLevelUnload {
   public:
    virtual ~IAsyncLevelUnload() = default;
    virtual bool Finished() = 0;
    // Fraction done, 0..1.
    virtual float GetProgress() = 0;
  };

  virtual bool CanBeLoadedImmediately() = 0;
  virtual bool CanBeUnloadedImmediately() = 0;
  // The loaded level's controller, or nullptr (with a logged error) when it cannot be loaded.
  virtual LevelController* LoadLevelImmediately() = 0;
  virtual std::unique_ptr<IAsyncLevelLoad> LoadLevelAsync() = 0;
  virtual void UnLoadLevelImmediately(LevelController* level) = 0;
  virtual std::unique_ptr<IAsyncLevelUnload> UnLoadLevelAsync(LevelController* level) = 0;

  static void Describe(host::TypeBuilder<LevelAsset>& /*t*/) {}
};
