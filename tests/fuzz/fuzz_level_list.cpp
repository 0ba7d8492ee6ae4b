// Feeds arbitrary bytes to the level list: the first 8 bytes are a level index, the next one the
// end-of-level behaviour, the rest the text of a level list file loaded over the shipped content
// (so the list may name the shipped levels). A list that loads has at least one level, and GetLevel
// answers any index with a level of the list or nullptr, never a read outside it.
//
// The world and loader are kept across inputs (fuzz_game_content.h), so the shipped levels are
// loaded once and an input costs its own text and lookups.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <string_view>

#include "fuzz_game_content.h"
#include "game/flow/level_storage.h"

namespace {

// Lists cached before the world and loader are made anew.
constexpr int kListsPerWorld = 4096;

// Loads `text` as a level list file. The loader caches every list that loads, so each is read at a
// path of its own. (A list that names an earlier one's path finds that list, of the wrong type,
// where a fresh loader would find no file: a refused list either way.)
host::Result<std::shared_ptr<LevelStorage>> LoadList(std::string_view text) {
  static fuzz::GameFixture fixture;
  static int loaded = 0;
  if (loaded == kListsPerWorld) {
    fixture.Renew();
    loaded = 0;
  }
  const std::string path = "fuzz/" + std::to_string(loaded) + "/levels.json";
  fixture.content().SetExtraFile(path, text);
  auto storage = fixture.loader().Load<LevelStorage>(path);
  fixture.content().SetExtraFile("", {});
  if (storage) ++loaded;
  return storage;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 9) return 0;
  std::int64_t index = 0;
  std::memcpy(&index, data, sizeof index);
  const auto behaviour = static_cast<LevelStorage::EndOfLevelBehaviour>(static_cast<std::int8_t>(data[8]));
  auto storage = LoadList(std::string_view(reinterpret_cast<const char*>(data) + 9, size - 9));
  if (!storage) {
    if (storage.error().code.empty() || storage.error().message.empty()) std::abort();
    return 0;
  }
  const LevelStorage& list = *storage.value();
  if (list.levelAssets.empty()) std::abort();
  for (const std::int64_t i : {index, index / 2, std::int64_t{0}, std::int64_t{-1}}) {
    for (const auto b :
         {behaviour, LevelStorage::EndOfLevelBehaviour::Stay, LevelStorage::EndOfLevelBehaviour::LoopBack}) {
      std::shared_ptr<LevelAsset> level = list.GetLevel(i, b);
      if (level == nullptr) continue;
      const int at = list.GetLevelIndex(level.get());
      if (at < 0 || list.levelAssets[static_cast<std::size_t>(at)] != level) std::abort();
    }
  }
  // Clamping always finds a level in a loaded list.
  if (list.GetLevel(index, LevelStorage::EndOfLevelBehaviour::Stay) == nullptr) std::abort();
  return 0;
}
