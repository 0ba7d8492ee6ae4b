// The save writer: the newest record wins, failures reach the owner's log, nothing handed over is
// dropped.
#include "game/persistence/save_writer.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "common/test_world.h"
#include "host/core/log.h"
#include "save_test_support.h"

namespace {

using savetest::Record;

SavedData WithIncome(int income) {
  SavedData d;
  d.SetIncome(income);
  return d;
}

// Load runs before the store is moved into the writer, so the writer starts from a store that has
// already looked at the folder. The writer then owns the store, and the tests reach the files only
// through the paths of Folders.
SaveWriter LoadedWriter(const savetest::Folders& f) {
  SaveFile file(f.saveFile());
  (void)file.Load();
  return SaveWriter(std::move(file));
}

// Threads that wrote a log line while alive.
class LogThreads {
 public:
  // The sink captures this, so the object must stay where it was built; that is why copying is
  // deleted below. A copy would also remove the same token a second time.
  LogThreads()
      : token_(host::Log::AddSink(
            [this](host::LogLevel, std::string_view) { threads_.push_back(std::this_thread::get_id()); })) {}
  ~LogThreads() { host::Log::RemoveSink(token_); }
  LogThreads(const LogThreads&) = delete;
  LogThreads& operator=(const LogThreads&) = delete;
  const std::vector<std::thread::id>& threads() const { return threads_; }

 private:
  std::vector<std::thread::id> threads_;  // written only on the logging thread under test
  // Declared after the vector because its initializer registers the sink: a line logged straight
  // away must find the vector already constructed.
  int token_;
};

TEST(SaveWriterTest, FlushLeavesTheNewestRecordAndTheBackupAnOlderOne) {
  savetest::Folders f("writer-newest");
  SaveWriter writer = LoadedWriter(f);
  (void)writer.Submit(WithIncome(1));
  // Waiting here puts record 1 on disk before the burst, so the later replacements have an earlier
  // record to back up.
  ASSERT_TRUE(writer.Flush());
  std::uint64_t last = 0;
  for (int n = 2; n <= 200; ++n) last = writer.Submit(WithIncome(n));
  // Income 1 took sequence 1, so in the loop sequence and income match: income 200 is submission
  // 200.
  EXPECT_EQ(last, 200U);
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(writer.writtenSequence(), 200U);
  EXPECT_EQ(f.Read(f.saveFile()), Record(200));
  const auto backup = SavedData::Parse(f.Read(f.backupFile()));
  ASSERT_TRUE(backup) << f.Read(f.backupFile());
  // Records of the burst may be skipped, so which one came before 200 depends on timing. Only the
  // range 1 to 199 is certain.
  EXPECT_LT(backup.value().Income(), 200);
  EXPECT_GE(backup.value().Income(), 1);
}

// The writer copies each record into one it wrote before: a record with fewer zones, shorter
// names or shorter cell lists than the one reused is written as it is, with nothing left over.
TEST(SaveWriterTest, EachRecordIsWrittenExactlyWhateverTheRecordItsCopyReuses) {
  savetest::Folders f("writer-reuse");
  SaveWriter writer = LoadedWriter(f);
  SavedData big = WithIncome(7);
  big.SaveUpgrade("Stampers", 3);
  big.SaveUpgrade("Speed", 2);
  big.SaveStampingZone("Zone_with_a_long_name_0", {0, 1, 2, 3, 4, 5, 6, 7});
  big.SaveStampingZone("Zone_1", {4, 2});
  SavedData small = WithIncome(9);
  small.SaveStampingZone("Z", {5});
  // The order covers big to small, small to small, small to big and big to big. It ends with big,
  // which the queued pass below relies on.
  const std::vector<const SavedData*> turns{&big, &small, &small, &big, &small, &big, &big};
  for (const SavedData* record : turns) {
    (void)writer.Submit(*record);
    ASSERT_TRUE(writer.Flush());
    EXPECT_EQ(f.Read(f.saveFile()), record->Serialize());
  }
  // Queued without waiting: the newest wins, whichever records the copies went into.
  for (const SavedData* record : turns) (void)writer.Submit(*record);
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(f.Read(f.saveFile()), big.Serialize());
}

TEST(SaveWriterTest, DestructionWritesWhatWaits) {
  savetest::Folders f("writer-destroy");
  {
    // No Flush here: the end of this scope destroys the writer, and that alone must bring record 2
    // to disk before the file is read.
    SaveWriter writer = LoadedWriter(f);
    (void)writer.Submit(WithIncome(1));
    (void)writer.Submit(WithIncome(2));
  }
  EXPECT_EQ(f.Read(f.saveFile()), Record(2));
}

TEST(SaveWriterTest, FailuresAreLoggedOnTheOwnersThreadAndTheNextRecordRetries) {
  savetest::Folders f("writer-fail");
  SaveWriter writer = LoadedWriter(f);
  (void)writer.Submit(WithIncome(1));
  ASSERT_TRUE(writer.Flush());

  host::test::LogCapture log;
  LogThreads threads;
  host::SetAtomicWriteFaultForTests({host::AtomicWriteFault::Stage::FailStep, 0, host::AtomicWriteStep::SyncFile});
  (void)writer.Submit(WithIncome(2));
  // Flush returns once the attempt is over, so the fault may be cleared only after it. Clearing it
  // earlier could let the write succeed.
  host::Status s = writer.Flush();
  host::SetAtomicWriteFaultForTests({});
  EXPECT_FALSE(s);
  // Submission 2 failed, so the count stays at the last record that reached the disk.
  EXPECT_EQ(writer.writtenSequence(), 1U);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.write_failed"), 1U);
  for (std::thread::id id : threads.threads()) EXPECT_EQ(id, std::this_thread::get_id());
  EXPECT_EQ(f.Read(f.saveFile()), Record(1));

  (void)writer.Submit(WithIncome(2));
  ASSERT_TRUE(writer.Flush());
  EXPECT_EQ(f.Read(f.saveFile()), Record(2));
  EXPECT_EQ(f.Read(f.backupFile()), Record(1));
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "save.write_failed"), 1U);
}

TEST(SaveWriterTest, DeleteWaitsForTheWriteInFlight) {
  savetest::Folders f("writer-delete");
  SaveWriter writer = LoadedWriter(f);
  (void)writer.Submit(WithIncome(1));
  (void)writer.Submit(WithIncome(2));
  // Called without a Flush, so a record may still be waiting or being written. A write that
  // finished after the removal would bring the files back.
  ASSERT_TRUE(writer.Delete());
  EXPECT_EQ(f.Read(f.saveFile()), "<none>");
  EXPECT_EQ(f.Read(f.backupFile()), "<none>");
}

}  // namespace
