// Feeds arbitrary bytes to the level list: the first 8 bytes are a level index, the next one the
// end-of-level behaviour, the rest the text of a level list file loaded over the shipped content
// (so the list may name the shipped levels). A list that loads has at least one level, and GetLevel
// answers any index with a level of the list or nullptr, never a read outside it.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "game/flow/level_storage.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/scene/world.h"
#include "support/game_scene_run.h"

namespace {

constexpr const char* kListPath = "fuzz/levels.json";

// The shipped content with one more file, the list under test.
class ListSource final : public host::ContentSource {
 public:
  explicit ListSource(std::string_view list) : host::ContentSource("fuzz list over the shipped content"), list_(list) {}

 protected:
  host::Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const override {
    if (contentPath == kListPath) {
      if (list_.size() > maxBytes) return host::Error{"content.too_large", contentPath};
      return std::string(list_);
    }
    return Shipped().Read(contentPath);
  }
  bool FileExists(const std::string& contentPath) const override {
    return contentPath == kListPath || Shipped().Exists(contentPath);
  }

 private:
  static const host::FolderContentSource& Shipped() {
    static const host::FolderContentSource folder(STAMP_FUZZ_GAME_CONTENT_DIR);
    return folder;
  }
  std::string_view list_;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    game_test::RegisterGameSceneTypes();
    return true;
  }();
  (void)ready;
  if (size < 9) return 0;
  std::int64_t index = 0;
  std::memcpy(&index, data, sizeof index);
  const auto behaviour = static_cast<LevelStorage::EndOfLevelBehaviour>(static_cast<std::int8_t>(data[8]));
  ListSource source(std::string_view(reinterpret_cast<const char*>(data) + 9, size - 9));
  host::World world;
  world.SetService<host::ContentSource>(&source);
  host::ContentLoader loader(world, source);
  auto storage = loader.Load<LevelStorage>(kListPath);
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
