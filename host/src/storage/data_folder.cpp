/*
 * Works out which folder the program saves into and hands out paths below it. An explicitly set
 * folder wins; otherwise a provider, or the desktop rules when there is none, derives one from the
 * app name. The setters only mark the cached answer as stale, and the next Get resolves it and
 * creates the folder. One mutex guards the shared state.
 */
#include "host/storage/data_folder.h"

#include <cstdlib>
#include <mutex>
#include <utility>

#include "host/core/log.h"
#include "host/storage/atomic_file.h"

namespace host {
namespace {

struct DataFolderState {
  std::mutex mutex;
  std::filesystem::path chosen;  // empty: platform default
  std::filesystem::path current;
  bool resolved = false;
  std::string appName;  // set by the app (AppSetup::appName); empty: kNeutralAppName
  DataFolder::DefaultProvider provider;
};

DataFolderState& State() {
  static DataFolderState state;
  return state;
}

// XDG says relative values are to be ignored.
const char* AbsoluteEnv(const char* name) {
  const char* value = std::getenv(name);
  return (value != nullptr && value[0] == '/') ? value : nullptr;
}

// With HOME=/home/u and the name "app" this gives /home/u/.local/share/app. With neither variable
// usable the result is the relative "app-data", so it depends on the working directory.
std::filesystem::path DesktopDefault(std::string_view appName) {
  if (const char* xdg = AbsoluteEnv("XDG_DATA_HOME")) return std::filesystem::path(xdg) / appName;
  if (const char* home = AbsoluteEnv("HOME")) {
    return std::filesystem::path(home) / ".local" / "share" / appName;
  }
  return std::filesystem::path(std::string(appName) + "-data");
}

}  // namespace

void DataFolder::Set(std::filesystem::path folder) {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.chosen = std::move(folder);
  s.resolved = false;
}

const std::filesystem::path& DataFolder::Get() {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  if (!s.resolved) {
    if (s.chosen.empty()) {
      if (s.appName.empty()) {
        Log::Warning("storage.no_app_name: no app name set; the default data folder is named {}",
                     DataFolder::kNeutralAppName);
      }
      const std::string_view app = s.appName.empty() ? std::string_view(DataFolder::kNeutralAppName) : s.appName;
      // The provider runs with the mutex held, so it must not call back into DataFolder:
      // std::mutex is not recursive.
      s.current = s.provider ? s.provider(app) : DesktopDefault(app);
    } else {
      s.current = s.chosen;
    }
    // Set even if the folder cannot be made, so the warning appears once per resolution and not on
    // each Get.
    s.resolved = true;
    if (Status made = EnsureFolder(s.current); !made) {
      Log::Warning("storage.folder_failed: data folder unusable, files will not be saved: {}", made.error().message);
    }
  }
  return s.current;
}

std::filesystem::path DataFolder::PathFor(std::string_view fileName) { return Get() / fileName; }

std::filesystem::path DataFolder::DefaultForApp(std::string_view appName) {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  return s.provider ? s.provider(appName) : DesktopDefault(appName);
}

void DataFolder::SetDefaultProvider(DefaultProvider provider) {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.provider = std::move(provider);
  // A chosen folder does not depend on the default, so its cached result stays valid.
  if (s.chosen.empty()) s.resolved = false;
}

void DataFolder::SetAppName(std::string appName) {
  DataFolderState& s = State();
  std::lock_guard lock(s.mutex);
  s.appName = std::move(appName);
  if (s.chosen.empty()) s.resolved = false;
}

}  // namespace host
