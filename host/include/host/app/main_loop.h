#pragma once
// The main loop: sets up storage and content, loads the start scene and runs frames until a stop
// condition, a quit request or a signal. Exit status: 0 done, 2 bad arguments, 3 bad content,
// 1 any other failure.
#include <filesystem>
#include <functional>
#include <string>

#include "host/app/app_module.h"
#include "host/app/command_line.h"
#include "host/app/platform.h"

namespace host {

inline constexpr int kExitOk = 0;
inline constexpr int kExitFailure = 1;
inline constexpr int kExitBadArguments = 2;
inline constexpr int kExitBadContent = 3;

struct AppSetup {
  std::string appName = "stampgame";
  // Registers every component and asset type of the layers above the host.
  std::function<void()> registerTypes;
  std::string defaultScene;
  // Tried in order when --content is not given; the first that exists wins.
  std::vector<std::filesystem::path> contentCandidates;
  // Made in this order before the world, attached before the start scene loads, destroyed after
  // the world.
  std::vector<AppModuleFactory> modules;
};

int RunApp(const AppOptions& options, const AppSetup& setup, Platform& platform);

}  // namespace host
