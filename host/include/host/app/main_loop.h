#pragma once
// The main loop: sets up storage and content, loads the start scene and runs frames until a stop
// condition, a quit request or a signal. Exit status: 0 done, 2 bad arguments, 3 bad content,
// 1 any other failure.
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/app/app_module.h"
#include "host/app/command_line.h"
#include "host/app/platform.h"
#include "host/content/content_source.h"
#include "host/core/result.h"

namespace host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitBadContent = 3;

// What the executable tells the host about itself; the host names no app of its own.
struct AppSetup {
  // Required: the data folder's default name, the log file's name, the prefix of messages.
  std::string appName;
  // The window's caption.
  std::string title;
  // The first line of --help.
  std::string description;
  // Registers every component and asset type of the layers above the host.
  std::function<void()> registerTypes;
  std::string defaultScene;
  // Tried in order when --content is not given; the first that exists wins.
  std::vector<std::filesystem::path> contentCandidates;
  // Optional: opens the run's content when --content is not given, in place of the candidates
  // (on Android: the archive among the app's packaged assets, which are no files of the file system).
  std::function<Result<std::unique_ptr<ContentSource>>()> openContent;
  // Made in this order before the command line is parsed (each adds its options), attached in
  // this order before the start scene loads, destroyed after the world.
  std::vector<AppModuleFactory> modules;
  // Required by the argv form of RunApp; called after the parse: the platform of the run. Null
  // ends the app with exit status 1 (the factory has said why).
  std::function<std::unique_ptr<Platform>(const AppOptions&)> makePlatform;
};

// The executable's main: makes the modules, parses the command line (the host's options, then the
// modules' in their order), makes the platform and runs.
int RunApp(int argc, const char* const* argv, const AppSetup& setup);
// A run with options already known (tests, tools): makes the modules (their options keep their
// defaults) and runs on `platform`.
int RunApp(const AppOptions& options, const AppSetup& setup, Platform& platform);

}  // namespace host
