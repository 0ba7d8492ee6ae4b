// Feeds arbitrary bytes to the save file's reader and plays every record it accepts in the shipped
// game scene, headless, for a few frames: a record of the right shape may still hold values the
// game must bound (upgrade levels that size the rig, zone cell indexes, money). The game must
// start and run; whatever the record holds, it neither crashes, allocates without bound nor exits
// with a failure status.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>

#include "game/persistence/saved_data.h"
#include "support/game_scene_run.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view bytes(reinterpret_cast<const char*>(data), size);
  if (!SavedData::Parse(bytes)) return 0;  // the reader alone is fuzz_save_file's
  // Removed at exit with the static's destructor.
  static const struct Folder {
    std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("fuzz_save_in_game_" + std::to_string(::getpid()));
    ~Folder() {
      std::error_code ignored;
      std::filesystem::remove_all(path, ignored);
    }
  } folder;
  const std::filesystem::path& dir = folder.path;
  // A fresh data folder per record: nothing the previous run saved reaches this one.
  std::error_code ec;
  std::filesystem::remove_all(dir, ec);
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "SavedData.json", std::ios::binary | std::ios::trunc)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  game_test::GameSceneRun run;
  run.dataDir = dir;
  run.frames = 4;
  if (game_test::RunGameScene(run, nullptr) != 0) std::abort();
  return 0;
}
