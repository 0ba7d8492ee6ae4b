// Feeds arbitrary bytes to the content loader as one prefab file, {"prefab": object}, with the
// game's types registered, over the shipped content (so prefab instances, materials, meshes and
// level references resolve): objects, components and their fields, references inside the file,
// prefab instances and their overrides, nesting. What loads is cloned into the scene once, as the
// game clones its prefabs (creation steps run), then destroyed with its template. Bad content is
// refused with an error and leaves nothing in the scene.
//
// fuzz_game_scene also plays frames, and a scene that starts a level clones thousands of objects;
// this target stops before the first frame, so each input costs about its own objects. The world
// and loader are kept across inputs (fuzz_game_content.h) and made anew every few thousand.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_game_content.h"

namespace {

constexpr int kInputsPerWorld = 2000;
constexpr const char* kPrefabPath = "fuzz/input.prefab.json";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::GameFixture fixture;
  fixture.BeginInput(kInputsPerWorld);
  host::World& world = fixture.world();
  fixture.content().SetExtraFile(kPrefabPath, std::string_view(reinterpret_cast<const char*>(data), size));
  auto loaded = fixture.loader().LoadPrefab(kPrefabPath);
  fixture.content().SetExtraFile("", {});
  if (!loaded) {
    if (loaded.error().code.empty() || loaded.error().message.empty()) std::abort();
    if (!world.rootObjects().empty()) std::abort();
    return 0;
  }
  host::GameObject* prefab = loaded.value();
  if (prefab == nullptr || !prefab->isTemplate()) std::abort();
  world.random().Seed(7);
  if (world.Instantiate(*prefab) == nullptr) std::abort();
  // A destroyed template leaves the loader's cache, so the next input's file is read afresh.
  world.DestroyImmediate(prefab);
  if (!fixture.DestroyRoots()) fixture.Renew();
  return 0;
}
