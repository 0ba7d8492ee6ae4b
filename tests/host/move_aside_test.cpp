// Keeping unusable files aside: never replacing, never losing their bytes.
#include "host/storage/move_aside.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "host/storage/atomic_file.h"

namespace host {
namespace {

namespace fs = std::filesystem;

TEST(StorageMoveAside, KeepsEveryVersionUnderItsOwnName) {
  // The process id keeps parallel runs apart, and clearing first drops what an earlier run with
  // the same id left behind when a failed ASSERT skipped the cleanup at the end.
  const fs::path dir = fs::temp_directory_path() / fmt::format("host-move-aside-{}", ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  const fs::path file = dir / "a.json";

  // Two bad files within the same second must not land on the same name.
  std::vector<fs::path> kept;
  for (const char* bytes : {"first", "second"}) {
    ASSERT_TRUE(WriteFileAtomic(file, bytes));
    auto aside = MoveFileAside(file, "corrupt");
    ASSERT_TRUE(aside) << aside.error().message;
    EXPECT_FALSE(fs::exists(file));
    EXPECT_EQ(aside.value().parent_path(), dir);
    EXPECT_TRUE(aside.value().filename().string().starts_with("a.json.corrupt-"));
    kept.push_back(aside.value());
  }
  ASSERT_NE(kept[0], kept[1]);
  // Distinct names are not enough: had the second move overwritten the first file's bytes, this
  // would read "second".
  EXPECT_EQ(ReadWholeFile(kept[0]).value(), "first");
  EXPECT_EQ(ReadWholeFile(kept[1]).value(), "second");

  auto missing = MoveFileAside(dir / "none.json", "corrupt");
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error().code, "storage.move_failed");
  fs::remove_all(dir);
}

TEST(StorageMoveAside, StaleTemporariesOfDeadWritersOnlyAreRemoved) {
  const fs::path dir = fs::temp_directory_path() / fmt::format("host-stale-tmp-{}", ::getpid());
  fs::remove_all(dir);
  fs::create_directories(dir);
  // A child that has exited and been reaped supplies an id that was real but no longer names a
  // process; without the waitpid it would linger as a zombie and still count as existing.
  const pid_t dead = ::fork();
  // _exit skips the atexit handlers and stdio buffers the child copied from the test program.
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const std::vector<std::string> names = {
      fmt::format("a.json.tmp.{}.0", dead),        // a killed writer's: removed
      fmt::format("a.json.tmp.{}.7", ::getpid()),  // this process's own: kept
      fmt::format("b.json.tmp.{}.0", dead),        // another file's: kept
      "a.json.tmp.notes",
      "a.json",
  };
  for (const std::string& n : names) ASSERT_TRUE(WriteFileAtomic(dir / n, "x"));
  // Only names[0] has both this file's prefix and a dead writer's id; names[3] carries no id at
  // all.
  EXPECT_EQ(RemoveStaleTemporaries(dir / "a.json"), 1);
  EXPECT_FALSE(fs::exists(dir / names[0]));
  for (std::size_t i = 1; i < names.size(); ++i) EXPECT_TRUE(fs::exists(dir / names[i])) << names[i];
  fs::remove_all(dir);
}

}  // namespace
}  // namespace host
