#pragma once
// The host's command line: the options every app run has. App modules add their own through
// AppModule::AddOptions (host/app/option_set.h). Unknown options and bad values are errors (exit
// status 2).
#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "host/app/option_set.h"

namespace host {

struct AppOptions {
  // The app's name (AppSetup::appName, not an option): the prefix of messages to the user.
  std::string appName;
  bool headless = false;
  std::string dataDir;       // empty: the platform's per-user data folder
  bool noSave = false;       // play on a throwaway data folder: nothing is read from or kept in dataDir
  std::string contentDir;    // a folder or an archive; empty: the installed or source-tree content folder
  std::string scene;         // empty: the app's default scene
  double seconds = -1;       // stop after this much game time
  std::int64_t frames = -1;  // stop after this many frames
  double frameDt = 0;        // > 0: every frame advances game time by exactly this
  std::uint64_t seed = 0;
  bool seedSet = false;
  std::string summary;  // "-" for stdout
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

// Parses the host's options and those `addOptions` declares (after the host's, in its order).
// `description` heads the help text.
ParsedCommandLine ParseCommandLine(int argc, const char* const* argv, const std::string& description,
                                   const std::function<void(OptionSet&)>& addOptions = {});

}  // namespace host
