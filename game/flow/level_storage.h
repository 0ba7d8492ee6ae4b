#pragma once
// LevelStorage: the ordered list of levels and the rule that maps a level index into it.
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "game/flow/level_asset.h"
#include "host/content/type_registry.h"

class LevelStorage : public host::Asset {
 public:
  // What an index past either end of the list means.
  enum class EndOfLevelBehaviour : std::int32_t {
    Stay = 0,      // clamp to the first or last level
    LoopBack = 1,  // remainder of the index by the count (truncating: negative stays negative)
  };

  // The levels in play order; a usable storage has at least one.
  std::vector<std::shared_ptr<LevelAsset>> levelAssets;

  // The level for `levelIndex` mapped by `endOfLevelBehaviour` (other values leave the index as it
  // is). An index that still falls outside the list, or an empty list, logs a "flow.level_index"
  // error and returns nullptr.
  // 64-bit so that the stored index plus one never overflows.
  std::shared_ptr<LevelAsset> GetLevel(std::int64_t levelIndex, EndOfLevelBehaviour endOfLevelBehaviour) const;
  // Position of `levelAsset` in the list (first match by identity), or -1.
  int GetLevelIndex(const LevelAsset* levelAsset) const;

  // A list file without levels (or with a null entry) is bad content: a game that loads it could
  // only play nothing.
  host::Status OnLoaded(const host::ContentSource& content) override;

  static void Describe(host::TypeBuilder<LevelStorage>& t) { t.Field("levelAssets", &LevelStorage::levelAssets); }
};

template <>
struct host::EnumNames<LevelStorage::EndOfLevelBehaviour> {
  static std::vector<std::pair<std::string, int>> Get() { return {{"Stay", 0}, {"LoopBack", 1}}; }
};
