/*
 * Turns a requested level index into a level asset, finds the position of an asset, and refuses a
 * loaded list that is empty or has a null entry.
 */
#include "game/flow/level_storage.h"

#include <fmt/format.h>

#include "host/core/log.h"

std::shared_ptr<LevelAsset> LevelStorage::GetLevel(std::int64_t levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const {
  const auto count = static_cast<std::int64_t>(levelAssets.size());
  std::int64_t index = levelIndex;
  // An empty list skips the mapping, since the remainder would divide by zero; the range check
  // below then rejects every index.
  if (count > 0) {
    switch (endOfLevelBehaviour) {
      case EndOfLevelBehaviour::Stay:
        // With 5 levels, index 7 becomes 4 and index -2 becomes 0.
        index = index < 0 ? 0 : (index >= count ? count - 1 : index);
        break;
      case EndOfLevelBehaviour::LoopBack:
        // With 5 levels, index 7 becomes 2, while -1 stays -1 and ends in the error below.
        index = index % count;
        break;
    }
  }
  if (index < 0 || index >= count) {
    host::Log::Error("flow.level_index: {}: level index {} is outside the {} levels of the storage", contentPath(),
                     levelIndex, count);
    return nullptr;
  }
  return levelAssets[static_cast<std::size_t>(index)];
}

int LevelStorage::GetLevelIndex(const LevelAsset* levelAsset) const {
  if (levelAsset == nullptr) return -1;
  for (std::size_t i = 0; i < levelAssets.size(); ++i) {
    if (levelAssets[i].get() == levelAsset) return static_cast<int>(i);
  }
  return -1;
}

host::Status LevelStorage::OnLoaded(const host::ContentSource& /*content*/) {
  if (levelAssets.empty()) {
    return host::Status::Fail("flow.no_levels", "field 'levelAssets': the level list needs at least one level");
  }
  for (std::size_t i = 0; i < levelAssets.size(); ++i) {
    if (!levelAssets[i]) {
      return host::Status::Fail("flow.no_levels", fmt::format("field 'levelAssets': entry {} is no level", i));
    }
  }
  return host::Status::Ok();
}
