#pragma once
// The game's command line. Unknown options and bad values are errors (exit status 2).
#include <cstdint>
#include <optional>
#include <string>

namespace host {

struct AppOptions {
  bool headless = false;
  std::string dataDir;     // empty: the platform's per-user data folder
  std::string contentDir;  // a folder or an archive; empty: the installed or source-tree content folder
  std::string scene;       // empty: the game's default scene
  bool autoplay = false;
  int levels = -1;        // stop after this many finished levels (-1: no limit)
  std::string autoplayShots;  // folder the bot writes its four screenshots into (with --autoplay)
  double seconds = -1;    // stop after this much game time
  std::int64_t frames = -1;  // stop after this many frames
  double frameDt = 0;     // > 0: every frame advances game time by exactly this
  std::uint64_t seed = 0;
  bool seedSet = false;
  std::string summary;    // "-" for stdout
  std::string screenshot;
  double screenshotAt = -1;
  std::string recordInput;  // write the sampled input to this file at exit
  std::string replayInput;  // play input from this recording instead of the window
};

struct ParsedCommandLine {
  AppOptions options;
  // Set when the program should end at once (help printed, or a bad argument) with this status.
  std::optional<int> exitCode;
};

ParsedCommandLine ParseCommandLine(int argc, const char* const* argv);

}  // namespace host
