#pragma once
// GameSession: the loaded level asset and the level controller it produced. Immutable.
#include <memory>
#include <utility>

#include "game/flow/level_asset.h"
#include "game/flow/level_controller.h"
#include "host/core/object.h"

class GameSession {
 public:
  // Names of the two types are qualified inside the class: its accessors reuse them, and an
  // unqualified use before those declarations would change meaning (GCC rejects it).
  GameSession(std::shared_ptr<::LevelAsset> levelAsset, ::LevelController* levelController)
      : levelController_(levelController), levelAsset_(std::move(levelAsset)) {}

  // The running level; nullptr once its scene object has been destroyed.
  ::LevelController* LevelController() const { return levelController_.Get(); }
  const std::shared_ptr<::LevelAsset>& LevelAsset() const { return levelAsset_; }

 private:
  host::Ref<::LevelController> levelController_;
  std::shared_ptr<::LevelAsset> levelAsset_;
};
