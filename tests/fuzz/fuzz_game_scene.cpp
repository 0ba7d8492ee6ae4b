// Feeds arbitrary bytes to the content loader as a scene file with the game's types registered,
// over the shipped content (so prefab, material and level references resolve), then runs a few
// frames of what loaded. Bad content is refused with an error; what loads must run.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/scene/world.h"
#include "support/game_scene_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static const bool ready = [] {
    game_test::RegisterGameSceneTypes();
    return true;
  }();
  (void)ready;
  static host::FolderContentSource content(STAMP_FUZZ_GAME_CONTENT_DIR);
  host::World world;
  world.SetService<host::ContentSource>(&content);
  host::ContentLoader loader(world, content);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto loaded = loader.LoadSceneText("fuzz.scene.json", text);
  if (!loaded) {
    if (loaded.error().code.empty() || loaded.error().message.empty()) std::abort();
    return 0;
  }
  for (int frame = 0; frame < 3; ++frame) world.Step(1.0 / 60.0);
  return 0;
}
