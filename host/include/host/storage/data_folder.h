#pragma once
// The app's persistent data folder: save file, preference store, log file. Chosen once at start-up
// (--data-dir, or the platform default) and created on first use.
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace host {

class DataFolder {
 public:
  // Gives the platform's default folder for an app name. A backend installs one at start-up (the
  // SDL backend: SDL's preference path); without one the desktop Linux default applies.
  using DefaultProvider = std::function<std::filesystem::path(std::string_view appName)>;

  // Uses this folder from now on; an empty path goes back to the platform default. Call before
  // anything opens files in the folder (the preference store keeps the path it was bound to).
  static void Set(std::filesystem::path folder);

  // The folder in use, created (with a logged warning when that fails) on first use after each
  // Set. The reference stays valid until the next Set.
  static const std::filesystem::path& Get();

  // A file directly inside the data folder ("prefs.json" -> <folder>/prefs.json).
  static std::filesystem::path PathFor(std::string_view fileName);

  // The platform default for an app: the installed provider's answer, else $XDG_DATA_HOME/<app>,
  // else $HOME/.local/share/<app>, else ./<app>-data. Creates nothing.
  static std::filesystem::path DefaultForApp(std::string_view appName);

  // Replaces the desktop default; an empty provider restores it.
  static void SetDefaultProvider(DefaultProvider provider);

  // The app name Get() passes to DefaultForApp when no folder was set. The app sets it at start-up
  // (the main loop: AppSetup::appName); unset, Get() warns and uses kNeutralAppName.
  static void SetAppName(std::string appName);
  static constexpr const char* kNeutralAppName = "host-app";
};

}  // namespace host
