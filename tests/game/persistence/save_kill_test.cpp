// A process that saves in a loop is killed with SIGKILL at random moments; after every kill the
// save file must read back as the last or the one-before-last record, and the backup as the one
// before that. SAVE_KILL_ROUNDS and SAVE_KILL_MAX_DELAY_US make a longer run by hand.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "game/persistence/save_file.h"
#include "game/persistence/save_writer.h"
#include "host/core/log.h"
#include "save_test_support.h"

namespace {

int EnvInt(const char* name, int fallback) {
  const char* v = std::getenv(name);
  return v != nullptr ? std::atoi(v) : fallback;
}

// Record n: income n, upgrade level n, one zone with 32 copies of n; the parts must agree.
void Fill(SavedData& d, std::int32_t n) {
  d.SetIncome(n);
  d.SaveUpgrade("Speed", n);
  d.SaveStampingZone("Zone1", SavedData::IndexList(32, n));
}

::testing::AssertionResult Consistent(const SavedData& d) {
  const std::int32_t n = d.Income();
  const auto zone = d.GetStampedIndexes("Zone1");
  if (n == 0 && d.savedUpgrades().empty() && zone.empty()) return ::testing::AssertionSuccess();
  if (d.GetUpgradeLevel("Speed") != n || zone != SavedData::IndexList(32, n)) {
    return ::testing::AssertionFailure() << "record " << n << " is mixed: " << d.Serialize();
  }
  return ::testing::AssertionSuccess();
}

// The child: continue from the file, then write records n+1, n+2, ... reporting each one done.
[[noreturn]] void SaveForever(const std::filesystem::path& file, int reportFd) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  SaveFile save(file);
  SaveFile::Loaded loaded = save.Load();
  SavedData d = loaded.data ? *loaded.data : SavedData{};
  for (std::int32_t n = d.Income() + 1;; ++n) {
    Fill(d, n);
    if (!save.Write(d)) _exit(3);
    if (::write(reportFd, &n, sizeof n) != static_cast<ssize_t>(sizeof n)) _exit(4);
  }
}

std::vector<std::int32_t> ReadReports(int fd) {
  std::vector<std::int32_t> out;
  std::int32_t n = 0;
  for (;;) {
    const ssize_t got = ::read(fd, &n, sizeof n);
    if (got == static_cast<ssize_t>(sizeof n)) {
      out.push_back(n);
    } else if (got < 0 && errno == EINTR) {
      continue;
    } else {
      break;  // end of pipe (a report is written whole: 4 bytes are below the pipe's atomic size)
    }
  }
  return out;
}

// Forks a child that runs `child` with the write end of a pipe (it never returns), kills it with
// SIGKILL after `delayUs` microseconds and gives back the read end in `readFd`.
void KillChildAfter(const std::function<void(int)>& child, int delayUs, int& readFd) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  const pid_t pid = ::fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    ::close(fds[0]);
    child(fds[1]);
    _exit(0);
  }
  ::close(fds[1]);
  ::usleep(static_cast<useconds_t>(delayUs));
  ::kill(pid, SIGKILL);
  int status = 0;
  ASSERT_EQ(::waitpid(pid, &status, 0), pid);
  ASSERT_TRUE(WIFSIGNALED(status)) << "the child stopped on its own, status " << status;
  readFd = fds[0];
}

TEST(SaveFileKill, EveryKillLeavesTheLastOrOneBeforeLastRecord) {
  savetest::Folders f("kill");
  const int rounds = EnvInt("SAVE_KILL_ROUNDS", 40);
  const int maxDelayUs = EnvInt("SAVE_KILL_MAX_DELAY_US", 6000);
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay(0, maxDelayUs);
  SCOPED_TRACE("seed " + std::to_string(seed));

  std::int32_t onDisk = 0;  // the record the file held after the previous kill
  int newest = 0;
  int previous = 0;
  long writes = 0;
  for (int round = 0; round < rounds; ++round) {
    int fds[2] = {-1, -1};
    ASSERT_NO_FATAL_FAILURE(
        KillChildAfter([&](int reportFd) { SaveForever(f.saveFile(), reportFd); }, delay(rng), fds[0]));
    const std::vector<std::int32_t> done = ReadReports(fds[0]);
    ::close(fds[0]);
    writes += static_cast<long>(done.size());

    // The last record known complete; the one after it may have completed unreported.
    const std::int32_t last = done.empty() ? onDisk : done.back();
    SaveFile check(f.saveFile());
    SaveFile::Loaded loaded = check.Load();
    if (loaded.source == SaveFile::Source::None) {
      ASSERT_TRUE(loaded.firstRun) << "round " << round;
      ASSERT_EQ(last, 0) << "round " << round << ": a completed record is gone";
      continue;
    }
    ASSERT_EQ(loaded.source, SaveFile::Source::File) << "round " << round;
    const std::int32_t got = loaded.data->Income();
    ASSERT_TRUE(got == last || got == last + 1)
        << "round " << round << ": file holds " << got << ", last done " << last;
    ASSERT_TRUE(Consistent(*loaded.data));
    (got == last + 1 ? newest : previous)++;
    if (auto backup = host::ReadWholeFile(f.backupFile())) {
      auto b = SavedData::Parse(backup.value());
      ASSERT_TRUE(b) << "round " << round << ": backup " << b.error().message;
      ASSERT_TRUE(Consistent(b.value()));
      // The record before the file's last change, or the file's own when a kill fell between
      // refreshing the backup and replacing the file.
      const std::int32_t held = b.value().Income();
      ASSERT_TRUE(held == got - 1 || held == got) << "round " << round << ": backup " << held << ", file " << got;
    }
    onDisk = got;
  }
  EXPECT_TRUE(f.Named("SavedData.json.corrupt").empty());
  EXPECT_TRUE(f.Named("SavedData.json.bak.corrupt").empty());
  std::printf(
      "kill test: %d kills, %ld completed writes, file held the unreported newest record %d times and the "
      "last reported one %d times, %zu temporaries left by killed writes\n",
      rounds, writes, newest, previous,
      f.Named("SavedData.json.tmp").size() + f.Named("SavedData.json.bak.tmp").size());
}

// The same through the writer thread, as the game saves. The child hands records n = 1, 2, ... to
// the writer as fast as it can and reports after each hand-over the newest one submitted and the
// newest one the writer has on disk. After a kill the file must hold the one on disk at the last
// report or a newer one the writer took since (never a record replaced before it was written
// and nothing older); the backup an older whole record.
struct WriterReport {
  std::int32_t submitted;
  std::int32_t written;
};

[[noreturn]] void SubmitForever(const std::filesystem::path& file, int reportFd) {
  host::Log::SetStderrLevel(host::LogLevel::Error);
  SaveFile save(file);
  SaveFile::Loaded loaded = save.Load();
  SavedData d = loaded.data ? *loaded.data : SavedData{};
  const std::int32_t base = d.Income();
  SaveWriter writer(std::move(save));
  for (std::int32_t n = base + 1;; ++n) {
    Fill(d, n);
    const std::uint64_t sequence = writer.Submit(d);
    const WriterReport report{base + static_cast<std::int32_t>(sequence),
                              base + static_cast<std::int32_t>(writer.writtenSequence())};
    if (::write(reportFd, &report, sizeof report) != static_cast<ssize_t>(sizeof report)) _exit(4);
    ::usleep(static_cast<useconds_t>(n % 5) * 100);
  }
}

TEST(SaveFileKill, EveryKillOfTheWriterLeavesTheRecordOnDiskOrTheOneInFlight) {
  savetest::Folders f("kill-writer");
  const int rounds = EnvInt("SAVE_KILL_ROUNDS", 40);
  const int maxDelayUs = EnvInt("SAVE_KILL_MAX_DELAY_US", 6000);
  const unsigned seed = std::random_device{}();
  std::mt19937 rng(seed);
  std::uniform_int_distribution<int> delay(0, maxDelayUs);
  SCOPED_TRACE("seed " + std::to_string(seed));

  std::int32_t onDisk = 0;
  int inFlight = 0;
  int written = 0;
  for (int round = 0; round < rounds; ++round) {
    int fds[2] = {-1, -1};
    ASSERT_NO_FATAL_FAILURE(
        KillChildAfter([&](int reportFd) { SubmitForever(f.saveFile(), reportFd); }, delay(rng), fds[0]));
    WriterReport last{onDisk, onDisk};
    WriterReport r{};
    for (;;) {
      const ssize_t got = ::read(fds[0], &r, sizeof r);
      if (got == static_cast<ssize_t>(sizeof r)) {
        last = r;
      } else if (got < 0 && errno == EINTR) {
        continue;
      } else {
        break;
      }
    }
    ::close(fds[0]);

    SaveFile check(f.saveFile());
    SaveFile::Loaded loaded = check.Load();
    if (loaded.source == SaveFile::Source::None) {
      ASSERT_TRUE(loaded.firstRun) << "round " << round;
      ASSERT_EQ(last.written, 0) << "round " << round << ": a written record is gone";
      continue;
    }
    ASSERT_EQ(loaded.source, SaveFile::Source::File) << "round " << round;
    const std::int32_t got = loaded.data->Income();
    // One more record than reported may have been handed over before the kill.
    ASSERT_TRUE(got >= last.written && got <= last.submitted + 1)
        << "round " << round << ": file holds " << got << ", written " << last.written << ", submitted "
        << last.submitted;
    ASSERT_TRUE(Consistent(*loaded.data));
    (got == last.written ? written : inFlight)++;
    if (auto backup = host::ReadWholeFile(f.backupFile())) {
      auto b = SavedData::Parse(backup.value());
      ASSERT_TRUE(b) << "round " << round << ": backup " << b.error().message;
      ASSERT_TRUE(Consistent(b.value()));
      ASSERT_LE(b.value().Income(), got) << "round " << round;
    }
    onDisk = got;
  }
  EXPECT_TRUE(f.Named("SavedData.json.corrupt").empty());
  EXPECT_TRUE(f.Named("SavedData.json.bak.corrupt").empty());
  std::printf(
      "writer kill test: %d kills, file held the record reported written %d times and a newer one in flight "
      "%d times\n",
      rounds, written, inFlight);
}

}  // namespace
