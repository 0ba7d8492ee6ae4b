#pragma once
// What the game's fuzz targets share: the shipped content held in memory, and one world and content
// loader over it kept across inputs, so that an input costs its own work, not the fixed content's.
#include <cstddef>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>

#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/scene/world.h"

namespace fuzz {

// Every file of a content folder, read once when it is made, and at most one extra file whose bytes
// the caller owns (the input under test): an input costs no disk reads and no file-system calls.
class MemoryContentSource final : public host::ContentSource {
 public:
  explicit MemoryContentSource(const std::filesystem::path& folder);

  // Serves `bytes` at `contentPath` (over a folder file of that path) until the next call; the
  // bytes must outlive their use. An empty path serves nothing extra.
  void SetExtraFile(std::string contentPath, std::string_view bytes) {
    extraPath_ = std::move(contentPath);
    extra_ = bytes;
  }

 protected:
  host::Result<std::string> ReadFile(const std::string& contentPath, std::size_t maxBytes) const override;
  bool FileExists(const std::string& contentPath) const override;

 private:
  // The bytes at `contentPath` ("a//b" and "a/./b" name "a/b", as on disk), or nothing.
  std::optional<std::string_view> Find(const std::string& contentPath) const;

  std::unordered_map<std::string, std::string> files_;
  std::string extraPath_;
  std::string_view extra_;
};

// The game's types registered, the shipped content in memory, and a world (with the content as its
// service) and loader over it. The loader's caches keep the shipped prefabs and assets that inputs
// name loaded from one input to the next, as the game keeps them across its levels; Renew() starts
// over with an empty world and loader, which bounds what inputs leave behind.
class GameFixture {
 public:
  GameFixture();
  GameFixture(const GameFixture&) = delete;
  GameFixture& operator=(const GameFixture&) = delete;

  MemoryContentSource& content() { return content_; }
  host::World& world() { return *world_; }
  host::ContentLoader& loader() { return *loader_; }

  // Makes the world and loader anew (and starts the input count again).
  void Renew();
  // Counts one input; past `inputsPerWorld` since the last renewal the world is made anew first.
  void BeginInput(int inputsPerWorld);
  // Destroys the scene's roots one by one, as the world's destructor does (a destruction may take
  // other roots with it). False when a root stays (one queued for destruction by another): the
  // caller renews the world.
  bool DestroyRoots();

 private:
  MemoryContentSource content_;
  std::unique_ptr<host::World> world_;
  std::unique_ptr<host::ContentLoader> loader_;
  int inputs_ = 0;  // since the last renewal
};

}  // namespace fuzz
