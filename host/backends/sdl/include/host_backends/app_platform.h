#pragma once
// MakeAppPlatform: the platform of an app run (AppSetup::makePlatform). The SDL window unless
// --headless; without a display the app says so in one line and plays headless. A headless run
// that must draw (`drawReason` names what asks for it, such as an option) gets SDL's offscreen
// driver instead; when that fails the app says why and the result is null. Messages start with
// the app's name (AppOptions::appName).
#include <memory>
#include <string>

#include "host/app/command_line.h"
#include "host/app/platform.h"

namespace host {

std::unique_ptr<Platform> MakeAppPlatform(const AppOptions& options, const std::string& title,
                                          const std::string& drawReason = {});

}  // namespace host
