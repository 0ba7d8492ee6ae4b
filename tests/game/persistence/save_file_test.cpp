// The save record on disk: atomic writes, the backup, unreadable files kept aside.
#include "game/persistence/save_file.h"

#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <vector>

#include "common/test_world.h"
#include "save_test_support.h"

namespace {

using savetest::Record;

SavedData WithIncome(int income) {
  SavedData d;
  d.SetIncome(income);
  return d;
}

TEST(SaveFileStore, BackupHoldsTheRecordBeforeTheLastChange) {
  savetest::Folders f("backup");
  SaveFile file(f.saveFile());
  SaveFile::Loaded first = file.Load();
  EXPECT_TRUE(first.firstRun);
  EXPECT_EQ(first.source, SaveFile::Source::None);

  ASSERT_TRUE(file.Write(WithIncome(1)));
  EXPECT_EQ(f.Read(f.saveFile()), Record(1));
  EXPECT_EQ(f.Read(f.backupFile()), "<none>");  // nothing came before
  ASSERT_TRUE(file.Write(WithIncome(2)));
  ASSERT_TRUE(file.Write(WithIncome(2)));  // an unchanged write keeps the older backup
  EXPECT_EQ(f.Read(f.saveFile()), Record(2));
  EXPECT_EQ(f.Read(f.backupFile()), Record(1));
  ASSERT_TRUE(file.Write(WithIncome(3)));
  EXPECT_EQ(f.Read(f.backupFile()), Record(2));

  // A later run continues from the file, and its first change refreshes the backup.
  SaveFile later(f.saveFile());
  SaveFile::Loaded again = later.Load();
  EXPECT_FALSE(again.firstRun);
  EXPECT_EQ(again.source, SaveFile::Source::File);
  EXPECT_EQ(again.data->Income(), 3);
  ASSERT_TRUE(later.Write(WithIncome(4)));
  EXPECT_EQ(f.Read(f.backupFile()), Record(3));
}

TEST(SaveFileStore, UnreadableFileIsKeptAsideAndTheBackupServes) {
  savetest::Folders f("corrupt");
  const std::string garbage = "{\"income\":12,\"savedUpg";  // cut off mid-write by a foreign tool
  f.Write(f.saveFile(), garbage);
  f.Write(f.backupFile(), Record(11));
  host::test::LogCapture log;

  SaveFile file(f.saveFile());
  SaveFile::Loaded loaded = file.Load();
  EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
  EXPECT_FALSE(loaded.firstRun);
  EXPECT_EQ(loaded.data->Income(), 11);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.corrupt"), 1U);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.from_backup"), 1U);
  const auto kept = f.Named("SavedData.json.corrupt-");
  ASSERT_EQ(kept.size(), 1U);
  EXPECT_EQ(f.Read(kept[0]), garbage);  // byte for byte, never rewritten

  // The next save makes the file again and keeps the backup.
  ASSERT_TRUE(file.Write(WithIncome(13)));
  EXPECT_EQ(f.Read(f.saveFile()), Record(13));
  EXPECT_EQ(f.Read(f.backupFile()), Record(11));
  EXPECT_EQ(f.Named("SavedData.json.corrupt-").size(), 1U);
}

TEST(SaveFileStore, BothUnreadableOrFileMissing) {
  {
    savetest::Folders f("both");
    f.Write(f.saveFile(), "[]");
    f.Write(f.backupFile(), R"({"income":1.5})");
    SaveFile::Loaded loaded = SaveFile(f.saveFile()).Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::None);
    EXPECT_FALSE(loaded.firstRun);  // a bad file is not a first run
    EXPECT_EQ(f.Named("SavedData.json.corrupt-").size(), 1U);
    EXPECT_EQ(f.Named("SavedData.json.bak.corrupt-").size(), 1U);
  }
  {
    savetest::Folders f("missing");
    f.Write(f.backupFile(), Record(5));
    SaveFile::Loaded loaded = SaveFile(f.saveFile()).Load();
    EXPECT_EQ(loaded.source, SaveFile::Source::Backup);
    EXPECT_FALSE(loaded.firstRun);
    EXPECT_EQ(loaded.data->Income(), 5);
  }
}

// Loaded from the backup, the file is missing or moved aside: the first write must make it again
// even when the record is the backup's, byte for byte, and the backup stays as it was.
TEST(SaveFileStore, FileIsRecreatedFromAnUnchangedBackupRecord) {
  for (const bool corrupt : {false, true}) {
    SCOPED_TRACE(corrupt ? "file unreadable" : "file missing");
    savetest::Folders f("recreate");
    if (corrupt) f.Write(f.saveFile(), "{\"income\":");
    f.Write(f.backupFile(), Record(7));
    host::test::LogCapture log;
    SaveFile file(f.saveFile());
    SaveFile::Loaded loaded = file.Load();
    ASSERT_EQ(loaded.source, SaveFile::Source::Backup);
    ASSERT_EQ(f.Read(f.saveFile()), "<none>");
    ASSERT_TRUE(file.Write(*loaded.data));
    EXPECT_EQ(f.Read(f.saveFile()), Record(7));
    EXPECT_EQ(f.Read(f.backupFile()), Record(7));
    // A second run now reads the file itself.
    EXPECT_EQ(SaveFile(f.saveFile()).Load().source, SaveFile::Source::File);
  }
}

// Start-up clean-up removes the temporaries of writes whose process is gone, and keeps those of a
// process still running (another instance may be mid-write), for the file and its backup alike.
TEST(SaveFileStore, LoadKeepsTheTemporariesOfALiveProcess) {
  savetest::Folders f("temporaries");
  f.Write(f.saveFile(), Record(3));
  int gate[2];
  ASSERT_EQ(::pipe(gate), 0);
  const pid_t live = ::fork();
  if (live == 0) {
    char c;
    ::close(gate[1]);
    (void)::read(gate[0], &c, 1);  // until the parent closes its end
    _exit(0);
  }
  ASSERT_GT(live, 0);
  ::close(gate[0]);
  const pid_t dead = ::fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  std::vector<std::filesystem::path> kept;
  std::vector<std::filesystem::path> stale;
  for (const std::filesystem::path& target : {f.saveFile(), f.backupFile()}) {
    kept.push_back(target.string() + fmt::format(".tmp.{}.0", live));
    stale.push_back(target.string() + fmt::format(".tmp.{}.1", dead));
  }
  for (const auto& p : kept) f.Write(p, "{\"half");
  for (const auto& p : stale) f.Write(p, "{\"half");

  SaveFile file(f.saveFile());
  EXPECT_EQ(file.Load().data->Income(), 3);
  for (const auto& p : kept) EXPECT_TRUE(std::filesystem::exists(p)) << p;
  for (const auto& p : stale) EXPECT_FALSE(std::filesystem::exists(p)) << p;
  ::close(gate[1]);
  ASSERT_EQ(::waitpid(live, nullptr, 0), live);
}

TEST(SaveFileStore, FailedWriteKeepsTheOldFileAndSaysSo) {
  savetest::Folders f("fail");
  SaveFile file(f.saveFile());
  (void)file.Load();
  ASSERT_TRUE(file.Write(WithIncome(1)));
  host::test::LogCapture log;
  host::SetAtomicWriteFaultForTests({host::AtomicWriteFault::Stage::AfterBytes, 10});
  host::Status s = file.Write(WithIncome(2));
  host::SetAtomicWriteFaultForTests({});
  EXPECT_FALSE(s);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.write_failed"), 1U);
  EXPECT_EQ(f.Read(f.saveFile()), Record(1));
  // The next moment retries, and the backup still ends up with the previous good record.
  ASSERT_TRUE(file.Write(WithIncome(2)));
  EXPECT_EQ(f.Read(f.saveFile()), Record(2));
  EXPECT_EQ(f.Read(f.backupFile()), Record(1));
}

// A folder sync that fails after the rename leaves the new text in place but maybe not durable:
// the same record is written again at the next moment (the backup keeps the record before), and a
// record that went back to the older text replaces the file's.
TEST(SaveFileStore, RecordWhoseFolderSyncFailedIsWrittenAgain) {
  for (const int next : {2, 1}) {
    SCOPED_TRACE(fmt::format("next record {}", next));
    savetest::Folders f("unsynced");
    SaveFile file(f.saveFile());
    (void)file.Load();
    ASSERT_TRUE(file.Write(WithIncome(1)));
    host::test::LogCapture log;
    host::SetAtomicWriteFaultForTests({host::AtomicWriteFault::Stage::FailStep, 0, host::AtomicWriteStep::SyncFolder});
    EXPECT_FALSE(file.Write(WithIncome(2)));
    EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.write_failed"), 1U);
    EXPECT_EQ(f.Read(f.saveFile()), Record(2));
    // A write that stops at once marks the step record, so the one below shows whether it wrote.
    host::SetAtomicWriteFaultForTests({host::AtomicWriteFault::Stage::FailStep, 0, host::AtomicWriteStep::Create});
    (void)host::WriteFileAtomic(f.data() / "other", "x");
    host::SetAtomicWriteFaultForTests({});

    ASSERT_TRUE(file.Write(WithIncome(next)));
    EXPECT_EQ(host::LastAtomicWriteStepsForTests().count, 6);
    EXPECT_EQ(f.Read(f.saveFile()), Record(next));
    EXPECT_EQ(f.Read(f.backupFile()), Record(next == 2 ? 1 : 2));
  }
}

}  // namespace
