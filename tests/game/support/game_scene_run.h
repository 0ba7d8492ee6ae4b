#pragma once
// The game scene as the executable runs it, headless: the shipped content from the source tree,
// the executable's types and modules (without a window, sound device or haptics motor) and a
// probe called after every frame. For tests of what the shipped scene does as a whole.
#include <cstdint>
#include <filesystem>
#include <functional>

#include "host/app/main_loop.h"  // the exit statuses RunGameScene returns
#include "host/scene/world.h"

namespace game_test {

// What the executable registers, without its demo components.
void RegisterGameSceneTypes();

struct GameSceneRun {
  std::filesystem::path dataDir;  // the save file and the preferences; made when missing
  double seconds = -1;            // stop after this much game time (or)
  std::int64_t frames = -1;       // this many frames
  std::uint64_t seed = 7;
  std::filesystem::path replayInput;  // an input recording to play (host/input/input_recorder.h); empty: none
};

// Called after every frame with the frame's number (from 1).
using FrameProbe = std::function<void(host::World& world, int frame)>;

// Runs the game scene at 60 frames a second of game time; returns the app's exit status.
int RunGameScene(const GameSceneRun& run, FrameProbe probe);

}  // namespace game_test
