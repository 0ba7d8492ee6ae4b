/*
 * Serves a content folder from memory and keeps one world and loader alive over it for many fuzz
 * inputs. Reads and existence checks both go through Find, so they agree on which paths exist. The
 * fixture registers the game's types, then builds world and loader in Renew, which also runs again
 * once BeginInput has counted enough inputs.
 */
#include "fuzz_game_content.h"

#include <fstream>
#include <iterator>

#include "support/game_scene_run.h"

namespace fuzz {

MemoryContentSource::MemoryContentSource(const std::filesystem::path& folder)
    : host::ContentSource("memory copy of " + folder.string()) {
  for (const auto& e : std::filesystem::recursive_directory_iterator(folder)) {
    if (!e.is_regular_file()) continue;
    std::ifstream in(e.path(), std::ios::binary);
    // Keys are relative to the folder with forward slashes, such as "scenes/a.json", the form Find
    // looks up.
    files_.emplace(e.path().lexically_relative(folder).generic_string(),
                   std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()));
  }
}

std::optional<std::string_view> MemoryContentSource::Find(const std::string& contentPath) const {
  // Most paths are already plain; normalising only the others keeps a lookup allocation-free.
  const bool plain = contentPath.find("//") == std::string::npos && contentPath.find("./") == std::string::npos &&
                     contentPath.back() != '.';
  // "a/../b" contains "./", so it is normalised to "b"; "a/b" is looked up as it stands.
  const std::string normal =
      plain ? std::string() : std::filesystem::path(contentPath).lexically_normal().generic_string();
  const std::string& key = plain ? contentPath : normal;
  if (!extraPath_.empty() && key == extraPath_) return extra_;
  // The view points into the map's own string, which stays valid because files_ is filled only in
  // the constructor.
  if (auto it = files_.find(key); it != files_.end()) return std::string_view(it->second);
  return std::nullopt;
}

host::Result<std::string> MemoryContentSource::ReadFile(const std::string& contentPath, std::size_t maxBytes) const {
  const std::optional<std::string_view> bytes = Find(contentPath);
  if (!bytes) return host::Error{"content.not_found", name() + ": no file " + contentPath};
  // The size is checked before the copy is made; a file of exactly maxBytes passes.
  if (bytes->size() > maxBytes) return host::Error{"content.too_large", name() + ": " + contentPath + " is too large"};
  return std::string(*bytes);
}

bool MemoryContentSource::FileExists(const std::string& contentPath) const { return Find(contentPath).has_value(); }

GameFixture::GameFixture() : content_(STAMP_FUZZ_GAME_CONTENT_DIR) {
  game_test::RegisterGameSceneTypes();
  Renew();
}

void GameFixture::Renew() {
  loader_.reset();  // before the world its templates live in
  world_ = std::make_unique<host::World>();
  world_->SetService<host::ContentSource>(&content_);
  loader_ = std::make_unique<host::ContentLoader>(*world_, content_);
  inputs_ = 0;
}

void GameFixture::BeginInput(int inputsPerWorld) {
  // With a limit of 500, inputs 1 to 500 share a world; the 501st renews it and counts as its
  // first.
  if (++inputs_ > inputsPerWorld) {
    Renew();
    inputs_ = 1;
  }
}

bool GameFixture::DestroyRoots() {
  host::World& world = *world_;
  while (!world.rootObjects().empty()) {
    host::GameObject* root = world.rootObjects().back();
    world.DestroyImmediate(root);
    // The same root still being last means it was not removed, and looping on would never end.
    if (!world.rootObjects().empty() && world.rootObjects().back() == root) return false;
  }
  return true;
}

}  // namespace fuzz
