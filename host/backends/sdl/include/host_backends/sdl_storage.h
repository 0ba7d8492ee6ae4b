#pragma once
// Storage and content as SDL reaches them, for the platforms whose files are not plain files of the
// file system (Android: the packaged assets; the app's private folder). This header carries no SDL
// types.
#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

#include "host/app/main_loop.h"
#include "host/content/content_source.h"
#include "host/core/result.h"

namespace host::sdl {

// The content archive read whole through SDL_RWFromFile: a plain file on the desktop, a packaged
// asset on Android (a relative path there names an asset). Refused before reading when larger than
// kMaxContentArchiveBytes; "content.archive" when it cannot be read or is not a content archive.
Result<std::unique_ptr<ContentSource>> OpenSdlContentArchive(const std::string& file);

// SDL's preference folder for the app (on Android the app's private files folder, whatever the
// name), created by SDL; empty, with one logged line, when SDL has none.
std::filesystem::path SdlPrefPath(std::string_view appName);

// The content archive's name among an Android app's assets (android/app/build.gradle packs it).
inline constexpr const char* kAndroidContentAsset = "content.zip";

// What differs on the platform SDL runs on, set on an app's setup before RunApp. On Android: the
// content is the asset archive kAndroidContentAsset and the data folder is SDL's preference path.
// Elsewhere nothing changes (the desktop keeps its folders and $XDG_DATA_HOME/<app>).
void ConfigurePlatform(AppSetup& setup);

}  // namespace host::sdl
