/*
 * Reads a content archive whole into memory through SDL's file layer and finds a per-user save
 * folder through SDL. On Android, ConfigurePlatform hooks both into the host: the archive reader
 * becomes the setup's content opener, and the folder lookup the data folder's default provider. On
 * other platforms it changes nothing.
 */
#include "host_backends/sdl_storage.h"

#include <fmt/format.h>

#include <string>
#include <utility>

#include "host/core/log.h"
#include "host/storage/data_folder.h"
#include "host_backends/sdl_core.h"

namespace host::sdl {

Result<std::unique_ptr<ContentSource>> OpenSdlContentArchive(const std::string& file) {
  SDL_RWops* rw = SDL_RWFromFile(file.c_str(), "rb");
  if (rw == nullptr) {
    return Error{"content.archive", fmt::format("{}: cannot open ({})", file, SDL_GetError())};
  }
  const Sint64 size = SDL_RWsize(rw);
  // The sign is tested before the cast, which would turn -1 into a huge unsigned value. The limit
  // is checked before the buffer is allocated, so an oversized file costs no memory.
  if (size < 0 || static_cast<std::uint64_t>(size) > kMaxContentArchiveBytes) {
    SDL_RWclose(rw);
    return Error{"content.archive", size < 0 ? fmt::format("{}: size unknown ({})", file, SDL_GetError())
                                             : fmt::format("{}: {} bytes, more than the {} a content archive may hold",
                                                           file, size, kMaxContentArchiveBytes)};
  }
  std::string bytes(static_cast<std::size_t>(size), '\0');
  std::size_t got = 0;
  // SDL_RWread may return fewer bytes than asked, so each pass continues at `got`. Zero means end
  // of file or an error; the count check after the loop turns a short read into a failure.
  while (got < bytes.size()) {
    const std::size_t n = SDL_RWread(rw, bytes.data() + got, 1, bytes.size() - got);
    if (n == 0) break;
    got += n;
  }
  SDL_RWclose(rw);
  if (got != bytes.size()) {
    return Error{"content.archive", fmt::format("{}: read {} of {} bytes", file, got, bytes.size())};
  }
  return OpenContentArchiveBytes(std::move(bytes), file);
}

// Returns an empty path on failure, which callers must test for.
std::filesystem::path SdlPrefPath(std::string_view appName) {
  const std::string app(appName);
  char* path = SDL_GetPrefPath("", app.c_str());
  if (path == nullptr) {
    Log::Warning("storage.no_pref_path: SDL has no preference folder for {} ({})", app, SDL_GetError());
    return {};
  }
  // SDL's string is ours to free: copy it first.
  std::filesystem::path out(path);
  SDL_free(path);
  return out;
}

void ConfigurePlatform([[maybe_unused]] AppSetup& setup) {
#if defined(__ANDROID__)
  setup.openContent = [] { return OpenSdlContentArchive(kAndroidContentAsset); };
  DataFolder::SetDefaultProvider([](std::string_view app) {
    std::filesystem::path path = SdlPrefPath(app);
    // Without SDL's folder the app's current folder is all there is; the data folder warns if unusable.
    return path.empty() ? std::filesystem::path(std::string(app) + "-data") : path;
  });
#endif
}

}  // namespace host::sdl
