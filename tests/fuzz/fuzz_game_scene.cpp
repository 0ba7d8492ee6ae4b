// Feeds arbitrary bytes to the content loader as a scene file with the game's types registered,
// over the shipped content (so prefab, material and level references resolve), then runs a few
// frames of what loaded. Bad content is refused with an error and leaves nothing in the scene;
// what loads must run.
//
// The world and loader are kept across inputs (fuzz_game_content.h), each input's objects destroyed
// after its frames, and each input starts from the same random seed. The world is made anew every
// few hundred inputs, which bounds what runs leave in it (game time, templates made at run time),
// and after a run that changed its settings.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "fuzz_game_content.h"

namespace {

constexpr int kInputsPerWorld = 500;
constexpr int kFrames = 3;

// World settings a run may change (a pause menu freezes time...) that the next input must not see.
bool Changed(const host::World& world) {
  const host::Time fresh;
  const host::Time& t = world.time();
  return world.paused() || world.quitRequested() || t.timeScale() != fresh.timeScale() ||
         t.fixedDeltaTime() != fresh.fixedDeltaTime() || t.maximumDeltaTime() != fresh.maximumDeltaTime() ||
         t.targetFrameRate != fresh.targetFrameRate || t.vSyncCount != fresh.vSyncCount;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  static fuzz::GameFixture fixture;
  fixture.BeginInput(kInputsPerWorld);
  host::World& world = fixture.world();
  world.random().Seed(7);
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  auto loaded = fixture.loader().LoadSceneText("fuzz.scene.json", text);
  if (!loaded) {
    if (loaded.error().code.empty() || loaded.error().message.empty()) std::abort();
    if (!world.rootObjects().empty()) std::abort();
    return 0;
  }
  for (int frame = 0; frame < kFrames; ++frame) world.Step(1.0 / 60.0);
  if (!fixture.DestroyRoots() || Changed(world)) fixture.Renew();
  return 0;
}
