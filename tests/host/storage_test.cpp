// Storage: atomic files, the data folder, the preference store and content paths.
#include <fcntl.h>
#include <fmt/format.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/storage/atomic_file.h"
#include "host/storage/data_folder.h"
#include "host/storage/preference_store.h"
#include "host/storage/write_failures.h"
#include "host/storage/resources.h"

namespace host {
namespace {

namespace fs = std::filesystem;

// A fresh folder per test, removed afterwards.
class TempFolder : public test::TempFolder {
 public:
  TempFolder() : test::TempFolder("host-storage") {}
};

// Collects log lines while alive.
class LogCapture {
 public:
  // The sink holds `this`, which is why the class cannot be copied. It keeps the text and ignores
  // the level, so tests tell lines apart by the code they start with.
  LogCapture() : token_(Log::AddSink([this](LogLevel, std::string_view text) { lines_.emplace_back(text); })) {}
  LogCapture(const LogCapture&) = delete;
  LogCapture& operator=(const LogCapture&) = delete;
  ~LogCapture() { Log::RemoveSink(token_); }
  int CountStartingWith(std::string_view code) const {
    return static_cast<int>(
        std::count_if(lines_.begin(), lines_.end(), [&](const std::string& line) { return line.starts_with(code); }));
  }

 private:
  int token_;
  std::vector<std::string> lines_;
};

// Clears any injected write fault when the test ends, even on a failed assertion.
struct FaultReset {
  // The fault is set for the whole process and would otherwise make writes in later tests fail.
  ~FaultReset() { SetAtomicWriteFaultForTests({}); }
};

// Names directly inside the folder, without descending. Comparing the whole set shows up a
// leftover temporary file whatever its name is.
std::set<std::string> Listing(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder)) names.insert(entry.path().filename().string());
  return names;
}

// A failed read marks the test as failed but lets it go on with an empty string.
std::string Read(const fs::path& file) {
  Result<std::string> bytes = ReadWholeFile(file);
  EXPECT_TRUE(bytes.ok()) << bytes.error().message;
  return bytes ? bytes.value() : std::string();
}

// The assertion leaves just this helper, not the calling test, which goes on after a failed write.
void Write(const fs::path& file, std::string_view bytes) {
  Status written = WriteFileAtomic(file, bytes);
  ASSERT_TRUE(written.ok()) << written.error().message;
}

// Runs `body` in a forked child and returns its exit code (-1 when it did not exit normally).
template <class F>
int RunInChild(F body) {
  const pid_t pid = ::fork();
  // `_exit` ends the child without running destructors, exit handlers or the rest of the test
  // program. Test assertions made in the child do not reach the parent, so `body` must report
  // through its return value.
  if (pid == 0) ::_exit(body());
  int status = 0;
  // A child killed by a signal, or one that could not be started, gives -1, which no normal exit
  // can produce because exit codes run from 0 to 255.
  if (pid < 0 || ::waitpid(pid, &status, 0) != pid || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

// What RunUnprivileged returns when it cannot leave root; bodies use other codes.
constexpr int kCannotDropRoot = 2;

// Root reads, writes and renames past permissions, so as root `body` runs in a forked child as an
// unprivileged user. Returns body's result (or kCannotDropRoot).
template <class F>
int RunUnprivileged(F body) {
  if (::geteuid() != 0) return body();
  // Giving up root cannot be undone, so it happens in a child and the parent keeps its rights for
  // the checks that follow. Without root, `body` runs directly in this process.
  return RunInChild([&]() -> int { return ::setuid(65534) != 0 ? kCannotDropRoot : body(); });
}

// Takes every write permission away from `folder`.
void MakeReadOnly(const fs::path& folder) {
  // Read and execute stay, so files inside can still be listed and opened. Creating, renaming or
  // deleting an entry needs write permission on the folder, and that is what is taken away.
  fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec | fs::perms::group_read |
                              fs::perms::group_exec | fs::perms::others_read | fs::perms::others_exec);
}

// ---------------------------------------------------------------------------------------------
// Atomic files

TEST(AtomicFileTest, RoundTripsAnyBytesAndLeavesNoTemporaries) {
  TempFolder dir;
  const fs::path file = dir / "data.bin";
  // The length is given because the text starts with a NUL byte, at which the constructor would
  // otherwise stop and leave an empty string.
  const std::string binary("\0\x01\xff\r\n\"{}", 8);
  // Each write replaces the previous one, including a long file by a shorter one.
  for (const std::string& bytes : {std::string(300'000, 'x'), binary, std::string(), std::string("short")}) {
    Write(file, bytes);
    EXPECT_EQ(Read(file), bytes);
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"data.bin"});
  }
}

TEST(AtomicFileTest, FailedWriteKeepsOldFileAndRemovesTemporary) {
  TempFolder dir;
  FaultReset reset;
  const fs::path file = dir / "save.json";
  const std::string newBytes = "new contents, longer than the old ones";
  Write(file, "old");

  // Faults before the first byte, partway, after the last byte and just before the rename: in each
  // the new contents are not yet visible under the real name.
  const AtomicWriteFault faults[] = {
      {AtomicWriteFault::Stage::AfterBytes, 0},
      {AtomicWriteFault::Stage::AfterBytes, 5},
      {AtomicWriteFault::Stage::AfterBytes, newBytes.size()},
      {AtomicWriteFault::Stage::BeforeRename, 0},
  };
  for (const AtomicWriteFault& fault : faults) {
    SCOPED_TRACE(fmt::format("stage {} after {} bytes", static_cast<int>(fault.stage), fault.afterBytes));
    SetAtomicWriteFaultForTests(fault);
    Status written = WriteFileAtomic(file, newBytes);
    ASSERT_FALSE(written.ok());
    EXPECT_EQ(written.error().code, "storage.write_failed");
    // The message must name the target file, since that is what a player's log has to show.
    EXPECT_NE(written.error().message.find(file.string()), std::string::npos) << written.error().message;
    // The old file is compared in full, so one that was truncated or partly overwritten would be
    // noticed.
    EXPECT_EQ(Read(file), "old");
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"save.json"});
  }

  // The same write now succeeds, which shows that the injected faults were the reason for the
  // failures and that they left nothing behind to block it.
  SetAtomicWriteFaultForTests({});
  Write(file, newBytes);
  EXPECT_EQ(Read(file), newBytes);
}

std::vector<AtomicWriteStep> StepsOfLastWrite() {
  const AtomicWriteSteps last = LastAtomicWriteStepsForTests();
  // The record is a fixed buffer with a count; entries past the count do not belong to the last
  // write.
  return {last.steps, last.steps + last.count};
}

// The durable order: the bytes are synced before the rename makes them visible, and the folder is
// synced after it. A step that fails stops the write there: before the rename the old file stays;
// after it the new one is in place; never a temporary.
TEST(AtomicFileTest, StepsRunInDurableOrderAndEachFailureStopsThere) {
  using S = AtomicWriteStep;
  const std::vector<S> order = {S::Create, S::Write, S::SyncFile, S::Close, S::Rename, S::SyncFolder};
  TempFolder dir;
  FaultReset reset;
  const fs::path file = dir / "save.json";
  Write(file, "old");
  EXPECT_EQ(StepsOfLastWrite(), order);

  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(fmt::format("step {} fails", i));
    // Each round starts from "old" again, because a failure in the folder sync leaves "new" in
    // place. The write also replaces the steps recorded in the round before.
    Write(file, "old");
    SetAtomicWriteFaultForTests({AtomicWriteFault::Stage::FailStep, 0, order[i]});
    Status written = WriteFileAtomic(file, "new");
    // Cleared before the first assertion, so the fault does not affect the next round's setup
    // write.
    SetAtomicWriteFaultForTests({});
    ASSERT_FALSE(written.ok());
    // The failing step is recorded too: for i = 2 the list is Create, Write, SyncFile. Closing the
    // file after a failed sync is not recorded as a step.
    EXPECT_EQ(StepsOfLastWrite(), std::vector<S>(order.begin(), order.begin() + static_cast<long>(i) + 1));
    // Once the rename is done the new contents are visible, so a failed folder sync has its own
    // code. Callers can tell from it that the old file has already been replaced.
    const bool renamed = order[i] == S::SyncFolder;
    EXPECT_EQ(written.error().code, renamed ? "storage.sync_failed" : "storage.write_failed");
    EXPECT_NE(written.error().message.find(file.string()), std::string::npos) << written.error().message;
    EXPECT_EQ(Read(file), renamed ? "new" : "old");
    EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"save.json"});
  }
}

TEST(AtomicFileTest, WriteWhereNoFileCanBeCreatedFailsCleanly) {
  TempFolder dir;
  Write(dir / "plain", "x");
  // One parent folder does not exist and the other is a plain file. The write creates no missing
  // folders; callers use EnsureFolder for that.
  for (const fs::path& target : {dir / "missing/file.json", dir / "plain/file.json"}) {
    Status written = WriteFileAtomic(target, "bytes");
    ASSERT_FALSE(written.ok()) << target;
    EXPECT_EQ(written.error().code, "storage.write_failed");
  }
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"plain"});
}

TEST(AtomicFileTest, WriteIntoReadOnlyFolderFailsAndKeepsOldFile) {
  TempFolder dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  Write(folder / "file", "old");
  MakeReadOnly(folder);

  // The result is a code rather than an assertion because this may run in a forked child.
  auto attempt = [&]() -> int {
    Status written = WriteFileAtomic(folder / "file", "new");
    if (written.ok() || written.error().code != "storage.write_failed") return 1;
    return 0;
  };
  const int outcome = RunUnprivileged(attempt);
  if (outcome == kCannotDropRoot) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(outcome, 0);
  // Checked from the parent, after the attempt, against the real folder rather than against what
  // the attempt reported.
  EXPECT_EQ(Read(folder / "file"), "old");
  EXPECT_EQ(Listing(folder), std::set<std::string>{"file"});
}

TEST(AtomicFileTest, ReadReportsMissingAndUnreadableApart) {
  TempFolder dir;
  fs::create_directory(dir / "folder");
  ASSERT_EQ(::mkfifo((dir / "fifo").c_str(), 0600), 0);  // must be refused, not block the read
  Write(dir / "plain", "x");

  // "Not found" means there is nothing to read, also where a parent is a plain file. Something
  // that exists but is not a regular file is a read failure, so callers do not take it for a first
  // start.
  const struct {
    const char* name;
    const char* code;
  } cases[] = {
      {"nothing", "storage.not_found"},
      {"plain/below", "storage.not_found"},
      {"folder", "storage.read_failed"},
      {"fifo", "storage.read_failed"},
  };
  for (const auto& c : cases) {
    Result<std::string> bytes = ReadWholeFile(dir / c.name);
    ASSERT_FALSE(bytes.ok()) << c.name;
    EXPECT_EQ(bytes.error().code, c.code) << c.name;
    // False for the folder and the FIFO as well, although both exist: FileExists asks for a file
    // whose contents can be read.
    EXPECT_FALSE(FileExists(dir / c.name)) << c.name;
  }
  EXPECT_TRUE(FileExists(dir / "plain"));
}

TEST(AtomicFileTest, DeleteAndEnsureFolder) {
  TempFolder dir;
  Write(dir / "plain", "x");
  EXPECT_TRUE(DeleteFile(dir / "plain").ok());
  EXPECT_FALSE(FileExists(dir / "plain"));
  EXPECT_TRUE(DeleteFile(dir / "plain").ok()) << "a missing file is already deleted";
  // A folder is refused even when empty, as this one is by now.
  EXPECT_EQ(DeleteFile(dir.path()).error().code, "storage.delete_failed");

  EXPECT_TRUE(EnsureFolder(dir / "a/b/c").ok());
  EXPECT_TRUE(fs::is_directory(dir / "a/b/c"));
  // An existing folder counts as success, so callers may ask for it each time.
  EXPECT_TRUE(EnsureFolder(dir / "a/b/c").ok());
  Write(dir / "file", "x");
  // A file in the way is an error and is not replaced, whether it stands at the end of the path or
  // in the middle.
  EXPECT_EQ(EnsureFolder(dir / "file").error().code, "storage.folder_failed");
  EXPECT_EQ(EnsureFolder(dir / "file/below").error().code, "storage.folder_failed");
}

// ---------------------------------------------------------------------------------------------
// Data folder

// Sets or unsets an environment variable for one scope.
class ScopedEnv {
 public:
  // A null `value` unsets the variable, which is not the same as setting it to an empty string.
  // `name` is kept as a pointer and must outlive the object, as the string literals used here do.
  ScopedEnv(const char* name, const char* value) : name_(name) {
    // The old value is copied, since the pointer from getenv may become invalid once the variable
    // is changed.
    if (const char* old = std::getenv(name)) old_ = old;
    if (value != nullptr) {
      ::setenv(name, value, 1);
    } else {
      ::unsetenv(name);
    }
  }
  ScopedEnv(const ScopedEnv&) = delete;
  ScopedEnv& operator=(const ScopedEnv&) = delete;
  ~ScopedEnv() {
    if (old_) {
      ::setenv(name_, old_->c_str(), 1);
    } else {
      ::unsetenv(name_);
    }
  }

 private:
  const char* name_;
  // Empty when the variable was not set before, so the destructor unsets it instead of leaving an
  // empty value.
  std::optional<std::string> old_;
};

TEST(DataFolderTest, DesktopDefaultFollowsXdgThenHome) {
  // An empty or relative XDG value is passed over in favour of HOME. With neither set, the result
  // is a folder relative to the working directory, and it does not contain the app name.
  const struct {
    const char* xdg;
    const char* home;
    const char* expected;
  } cases[] = {
      {"/xdg", "/home/u", "/xdg/game"},
      {"", "/home/u", "/home/u/.local/share/game"},
      {"relative/xdg", "/home/u", "/home/u/.local/share/game"},  // XDG ignores relative values
      {nullptr, "/home/u", "/home/u/.local/share/game"},
      {nullptr, nullptr, "game-data"},
  };
  for (const auto& c : cases) {
    // Both variables are set for one round and put back at its end, HOME first, as locals are
    // destroyed in reverse order.
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    EXPECT_EQ(DataFolder::DefaultForApp("game"), fs::path(c.expected)) << (c.xdg ? c.xdg : "(unset)");
  }
}

TEST(DataFolderTest, GetCreatesChosenOrDefaultFolder) {
  TempFolder dir;
  // Get creates the folder it returns, so the default is pointed into the temporary folder to keep
  // the test out of the user's home.
  ScopedEnv xdg("XDG_DATA_HOME", (dir / "xdg").c_str());

  // A chosen folder is used exactly as given, with its missing parents created and no app name
  // added.
  DataFolder::Set(dir / "chosen/deeper");
  EXPECT_EQ(DataFolder::Get(), dir / "chosen/deeper");
  EXPECT_TRUE(fs::is_directory(dir / "chosen/deeper"));
  EXPECT_EQ(DataFolder::PathFor("prefs.json"), dir / "chosen/deeper/prefs.json");

  // An empty path withdraws the choice and brings the default back, which does end in the app
  // name.
  DataFolder::Set({});
  DataFolder::SetAppName("someapp");
  EXPECT_EQ(DataFolder::Get(), dir / "xdg/someapp");
  EXPECT_TRUE(fs::is_directory(dir / "xdg/someapp"));

  // A backend's provider replaces the desktop default, for DefaultForApp and Get alike.
  DataFolder::SetDefaultProvider([&](std::string_view app) { return dir / "provided" / app; });
  EXPECT_EQ(DataFolder::DefaultForApp("x"), dir / "provided/x");
  EXPECT_EQ(DataFolder::Get(), dir / "provided/someapp");
  EXPECT_TRUE(fs::is_directory(dir / "provided/someapp"));

  // The provider refers to the local `dir`, so it must be removed before this test returns.
  DataFolder::SetDefaultProvider({});
  EXPECT_EQ(DataFolder::DefaultForApp("x"), dir / "xdg/x");
  DataFolder::SetAppName({});  // back to unset
}

// ---------------------------------------------------------------------------------------------
// Preference store

TEST(PreferenceStoreTest, RoundTripsValuesExactly) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  {
    // The store goes out of scope without a Save: the second store below can find the values only
    // because they were written without an explicit request.
    PreferenceStore prefs(file);
    ASSERT_TRUE(prefs.Load().ok()) << "a missing file is an empty store";
    EXPECT_TRUE(prefs.values().empty());
    prefs.SetInt("max", std::numeric_limits<std::int32_t>::max());
    prefs.SetInt("min", std::numeric_limits<std::int32_t>::min());
    prefs.SetFloat("tenth", 0.1f);
    prefs.SetFloat("negzero", -0.0f);
    prefs.SetFloat("big", FLT_MAX);
    prefs.SetFloat("tiny", std::numeric_limits<float>::denorm_min());
    prefs.SetString("text", "Grüße \"quoted\"\n\\");
    prefs.SetString("empty", "");
    prefs.SetInt("", 5);
  }
  PreferenceStore again(file);
  ASSERT_TRUE(again.Load().ok());
  EXPECT_EQ(again.GetInt("max"), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(again.GetInt("min"), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(again.GetFloat("tenth"), 0.1f);
  // -0.0f equals 0.0f, so the sign bit is tested instead. The default 1.0f is positive, so a
  // missing key would fail as well.
  EXPECT_TRUE(std::signbit(again.GetFloat("negzero", 1.0f)));
  EXPECT_EQ(again.GetFloat("big"), FLT_MAX);
  EXPECT_EQ(again.GetFloat("tiny"), std::numeric_limits<float>::denorm_min());
  EXPECT_EQ(again.GetString("text"), "Grüße \"quoted\"\n\\");
  EXPECT_TRUE(again.HasKey("empty"));
  // A stored empty string is returned as such; the default is for missing keys and for values of
  // another type.
  EXPECT_EQ(again.GetString("empty", "default"), "");
  EXPECT_EQ(again.GetInt(""), 5);
  EXPECT_EQ(again.values().size(), 9u);

  // The file is written in one stable order, so an unchanged store gives identical bytes.
  const std::string text = Read(file);
  EXPECT_EQ(text, PreferenceStore::Serialize(again.values()));
  // Keys are sorted, not kept in the order of the calls: "max" was set first but follows "big".
  EXPECT_LT(text.find("\"big\""), text.find("\"max\""));
  EXPECT_LT(text.find("\"max\""), text.find("\"tiny\""));
}

TEST(PreferenceStoreTest, TypesAreKeptAndChangesPersist) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  PreferenceStore prefs(file);
  ASSERT_TRUE(prefs.Load().ok());
  prefs.SetFloat("volume", 0.5f);
  prefs.SetString("name", "3");
  prefs.SetInt("level", 3);
  prefs.SetInt("coins", 10);

  // A getter does not convert: a float read as an int, or the text "3" read as an int, gives the
  // caller's default just as a missing key does.
  EXPECT_EQ(prefs.GetInt("volume", -1), -1);
  EXPECT_EQ(prefs.GetString("volume", "d"), "d");
  EXPECT_EQ(prefs.GetInt("name", -1), -1);
  EXPECT_EQ(prefs.GetFloat("level", -1.0f), -1.0f);
  EXPECT_EQ(prefs.GetInt("missing", 42), 42);
  EXPECT_FALSE(prefs.HasKey("missing"));

  prefs.SetInt("volume", 7);  // a set replaces a value of any type
  prefs.DeleteKey("name");
  prefs.DeleteKey("never there");
  {
    // A second store reads the file while the first is still alive and no Save was called, so each
    // change above must already be on disk.
    PreferenceStore reread(file);
    ASSERT_TRUE(reread.Load().ok());
    EXPECT_EQ(reread.GetInt("volume"), 7);
    EXPECT_FALSE(reread.HasKey("name"));
    EXPECT_EQ(reread.GetInt("level"), 3);
  }
  prefs.DeleteAll();
  PreferenceStore reread(file);
  ASSERT_TRUE(reread.Load().ok());
  EXPECT_TRUE(reread.values().empty());
}

TEST(PreferenceStoreTest, FailedWriteKeepsValueInMemoryAndRetries) {
  TempFolder dir;
  FaultReset reset;
  LogCapture log;
  const fs::path file = dir / "prefs.json";
  PreferenceStore prefs(file);
  ASSERT_TRUE(prefs.Load().ok());
  prefs.SetInt("level", 1);

  SetAtomicWriteFaultForTests({AtomicWriteFault::Stage::BeforeRename, 0});
  prefs.SetInt("level", 2);
  // Memory has 2 while the file, checked next, still has 1: a failed write loses neither the new
  // value nor the old file.
  EXPECT_EQ(prefs.GetInt("level"), 2);
  EXPECT_EQ(log.CountStartingWith("prefs.write_failed"), 1);
  EXPECT_EQ(PreferenceStore::Parse(Read(file)).value().count("level"), 1u);
  EXPECT_EQ(std::get<std::int32_t>(PreferenceStore::Parse(Read(file)).value().at("level")), 1);

  // Setting the same value again must still reach the file once writing works.
  SetAtomicWriteFaultForTests({});
  // A shortcut that skips a set because the value is unchanged in memory must also check for
  // unsaved changes, or the file would stay at 1.
  prefs.SetInt("level", 2);
  PreferenceStore reread(file);
  ASSERT_TRUE(reread.Load().ok());
  EXPECT_EQ(reread.GetInt("level"), 2);
}

// A disk that fails every attempt alike is reported once per kind of fault, and once more when
// a write succeeds again; the same fault met at another step of the write is the same kind.
TEST(PreferenceStoreTest, RepeatedFailuresWarnOncePerKindAndTheRecoveryOnce) {
  TempFolder dir;
  FaultReset reset;
  const fs::path folder = dir / "sub";
  fs::create_directories(folder);
  PreferenceStore prefs(folder / "prefs.json");
  ASSERT_TRUE(prefs.Load().ok());
  LogCapture log;
  SetAtomicWriteFaultForTests({AtomicWriteFault::Stage::BeforeRename, 0});
  prefs.SetInt("level", 1);
  SetAtomicWriteFaultForTests({AtomicWriteFault::Stage::AfterBytes, 3});
  prefs.SetInt("level", 2);
  EXPECT_FALSE(prefs.Save().ok());
  // Three writes failed, two by setting and one by Save, at two different steps of the write. They
  // share one kind and so give one warning.
  EXPECT_EQ(log.CountStartingWith("prefs.write_failed"), 1);
  SetAtomicWriteFaultForTests({});
  fs::remove_all(folder);  // another kind: the folder is gone
  prefs.SetInt("level", 3);
  // The store does not create its missing folder when writing, so both attempts fail until the
  // folder is made again below.
  EXPECT_FALSE(prefs.Save().ok());
  EXPECT_EQ(log.CountStartingWith("prefs.write_failed"), 2);
  EXPECT_TRUE(prefs.HasUnsavedChanges());
  fs::create_directories(folder);
  EXPECT_TRUE(prefs.Save().ok());
  EXPECT_FALSE(prefs.HasUnsavedChanges());
  // A second successful write; the recovery must still be logged just once.
  prefs.SetInt("level", 4);
  EXPECT_EQ(log.CountStartingWith("prefs.write_recovered"), 1);
  // The kind is the reason after the colon. Path and step are dropped, which is why faults at
  // different steps compare equal.
  EXPECT_EQ(WriteFailures::KindOf("cannot write x (sync): No space left on device"), "No space left on device");
}

TEST(PreferenceStoreTest, RefusesValuesTheFileCannotHold) {
  TempFolder dir;
  LogCapture log;
  PreferenceStore prefs(dir / "prefs.json");
  ASSERT_TRUE(prefs.Load().ok());
  prefs.SetFloat("x", 1.0f);
  prefs.SetFloat("x", std::numeric_limits<float>::quiet_NaN());
  prefs.SetFloat("x", std::numeric_limits<float>::infinity());
  prefs.SetString("s", "\xff\xfe");
  prefs.SetInt("\xc0\xaf", 1);  // overlong encoding of '/'
  // The refused NaN and infinity leave the earlier value in place instead of removing the key.
  EXPECT_EQ(prefs.GetFloat("x"), 1.0f);
  EXPECT_FALSE(prefs.HasKey("s"));
  EXPECT_EQ(prefs.values().size(), 1u);
  // Two floats, one string value and one key: each refusal is logged, unlike repeated write
  // failures.
  EXPECT_EQ(log.CountStartingWith("prefs.bad_value"), 4);
}

TEST(PreferenceStoreTest, CorruptFileIsMovedAsideAndStoreStartsEmpty) {
  // The well-formed text that several cases damage in one place. Cutting 3 characters removes its
  // three closing braces, and 2147483648 below is one more than the largest 32-bit int.
  const std::string valid = R"({"version":1,"values":{"a":{"t":"int","v":1}}})";
  const struct {
    const char* name;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"not json", "hello"},
      {"truncated", valid.substr(0, valid.size() - 3)},
      {"trailing bytes", valid + "x"},
      {"array", "[]"},
      {"no version", R"({"values":{}})"},
      {"newer version", R"({"version":2,"values":{}})"},
      {"version as text", R"({"version":"1","values":{}})"},
      {"unknown field", R"({"version":1,"values":{},"extra":0})"},
      {"values not object", R"({"version":1,"values":[]})"},
      {"entry not object", R"({"version":1,"values":{"a":1}})"},
      {"entry extra field", R"({"version":1,"values":{"a":{"t":"int","v":1,"w":2}}})"},
      {"unknown type", R"({"version":1,"values":{"a":{"t":"bool","v":true}}})"},
      {"int as text", R"({"version":1,"values":{"a":{"t":"int","v":"1"}}})"},
      {"int with fraction", R"({"version":1,"values":{"a":{"t":"int","v":1.5}}})"},
      {"int too big", R"({"version":1,"values":{"a":{"t":"int","v":2147483648}}})"},
      {"int too small", R"({"version":1,"values":{"a":{"t":"int","v":-2147483649}}})"},
      {"int huge", R"({"version":1,"values":{"a":{"t":"int","v":18446744073709551616}}})"},
      {"float too big", R"({"version":1,"values":{"a":{"t":"float","v":1e39}}})"},
      {"float null (NaN)", R"({"version":1,"values":{"a":{"t":"float","v":null}}})"},
      {"float NaN literal", R"({"version":1,"values":{"a":{"t":"float","v":NaN}}})"},
      {"string as number", R"({"version":1,"values":{"a":{"t":"string","v":3}}})"},
      {"invalid utf-8", "{\"version\":1,\"values\":{\"a\":{\"t\":\"string\",\"v\":\"\xff\"}}}"},
      {"deep nesting", std::string(100'000, '[')},
  };

  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  PreferenceStore prefs(file);  // reused: each Load must also drop what the last case set
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LogCapture log;
    ASSERT_TRUE(WriteFileAtomic(file, c.bytes).ok());
    // Copies moved aside in earlier rounds stay in the folder, so the new one is found by
    // comparing with this listing. The rounds follow each other quickly, which puts several copies
    // in the same second.
    const std::set<std::string> before = Listing(dir.path());

    Status loaded = prefs.Load();
    ASSERT_FALSE(loaded.ok());
    EXPECT_EQ(loaded.error().code, "prefs.corrupt");
    EXPECT_EQ(log.CountStartingWith("prefs.corrupt"), 1);
    // From the second round on this also shows that "fresh", set at the end of the previous round,
    // was dropped.
    EXPECT_TRUE(prefs.values().empty());

    // Exactly one new file beside the old ones (same-second names must not collide), with the bytes.
    EXPECT_FALSE(FileExists(file));
    std::vector<std::string> added;
    for (const std::string& name : Listing(dir.path())) {
      if (before.count(name) == 0) added.push_back(name);
    }
    ASSERT_EQ(added.size(), 1u);
    EXPECT_TRUE(added[0].starts_with("prefs.json.corrupt-")) << added[0];
    // The copy must have the damaged bytes unchanged, so that the contents can still be recovered
    // by hand.
    EXPECT_EQ(Read(dir / added[0]), c.bytes);

    // With the damaged file out of the way the store may write again, and the new file contains
    // just this key.
    prefs.SetInt("fresh", 2);
    EXPECT_EQ(Read(file), PreferenceStore::Serialize(prefs.values()));
  }
}

TEST(PreferenceStoreTest, CorruptFileThatCannotBeMovedAsideIsNeverWrittenOver) {
  TempFolder dir;
  const fs::path folder = dir / "locked";
  fs::create_directory(folder);
  Write(folder / "prefs.json", "{broken");
  MakeReadOnly(folder);

  // Each failing check has its own code from 10 up, so the reported number tells which one it was
  // and none is mistaken for kCannotDropRoot.
  auto attempt = [&]() -> int {
    // Created inside the body, because a forked child has its own copy of memory and its log lines
    // never reach the parent.
    LogCapture log;
    PreferenceStore prefs(folder / "prefs.json");
    Status loaded = prefs.Load();
    if (loaded.ok() || loaded.error().code != "prefs.corrupt") return 10;
    if (log.CountStartingWith("prefs.corrupt") != 1) return 11;
    prefs.SetInt("level", 3);  // kept in memory only
    if (prefs.GetInt("level") != 3) return 12;
    Status saved = prefs.Save();
    if (saved.ok() || saved.error().code != "prefs.write_failed") return 13;  // refused, not attempted
    return 0;
  };
  const int outcome = RunUnprivileged(attempt);
  if (outcome == kCannotDropRoot) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(Read(folder / "prefs.json"), "{broken");
  EXPECT_EQ(Listing(folder), std::set<std::string>{"prefs.json"});
}

// A file that cannot be read (here: no read permission) may be perfectly good: it stays where it
// is, untouched, and the store keeps its values in memory instead of saving over it.
TEST(PreferenceStoreTest, UnreadableFileIsKeptAndNeverSavedOver) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  // Valid contents with level 7, so any change made by the store would show in the comparison at
  // the end.
  Write(file, R"({"values":{"level":{"t":"int","v":7}},"version":1})");
  fs::permissions(file, fs::perms::none);
  auto attempt = [&]() -> int {
    LogCapture log;
    PreferenceStore prefs(file);
    Status loaded = prefs.Load();
    if (loaded.ok() || loaded.error().code != "prefs.unreadable") return 10;
    if (log.CountStartingWith("prefs.unreadable") != 1) return 11;
    // Replacing a file by a rename needs write permission on its folder, not on the file. Where
    // the user owns the folder, the missing file permission would not prevent an overwrite, so the
    // store itself has to hold back.
    prefs.SetInt("level", 0);
    if (prefs.GetInt("level") != 0) return 12;
    return 0;
  };
  const int outcome = RunUnprivileged(attempt);
  // Restored before the skip and the checks: without root this process could not read the file
  // either.
  fs::permissions(file, fs::perms::owner_read | fs::perms::owner_write);
  if (outcome == kCannotDropRoot) GTEST_SKIP() << "cannot drop root privileges here";
  EXPECT_EQ(outcome, 0);
  EXPECT_EQ(Read(file), R"({"values":{"level":{"t":"int","v":7}},"version":1})");
  EXPECT_EQ(Listing(dir.path()), std::set<std::string>{"prefs.json"});
}

TEST(PreferenceStoreTest, AcceptsBoundaryValuesWrittenByHand) {
  Result<PreferenceStore::Values> parsed = PreferenceStore::Parse(R"({"values":{
      "lo":{"t":"int","v":-2147483648}, "hi":{"v":2147483647,"t":"int"},
      "whole":{"t":"float","v":3}, "u":{"t":"string","v":"\u00e9"}}, "version":1})");
  ASSERT_TRUE(parsed.ok()) << parsed.error().message;
  const PreferenceStore::Values& v = parsed.value();
  EXPECT_EQ(std::get<std::int32_t>(v.at("lo")), std::numeric_limits<std::int32_t>::min());
  EXPECT_EQ(std::get<std::int32_t>(v.at("hi")), std::numeric_limits<std::int32_t>::max());
  EXPECT_EQ(std::get<float>(v.at("whole")), 3.0f);
  EXPECT_EQ(std::get<std::string>(v.at("u")), "\xc3\xa9");
}

TEST(PreferenceStoreTest, SurvivesProcessRestart) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  Write(file, PreferenceStore::Serialize({{"old", 1}, {"gone", 2}}));

  // The child exits without destructors or exit handlers: only what each call wrote is kept.
  const int exitCode = RunInChild([&] {
    // Bound inside the child, so the process-wide store of the parent is not touched.
    SetPreferencesFileForTests(file);
    Preferences().SetInt("level", 12);
    Preferences().SetFloat("volume", 0.25f);
    Preferences().SetString("name", "Ada");
    Preferences().DeleteKey("gone");
    return 0;
  });
  ASSERT_EQ(exitCode, 0);

  PreferenceStore fresh(file);
  ASSERT_TRUE(fresh.Load().ok());
  // The child never mentioned "old". That it is still there shows the store loaded the file before
  // its first write instead of starting empty.
  EXPECT_EQ(fresh.GetInt("old"), 1);
  EXPECT_EQ(fresh.GetInt("level"), 12);
  EXPECT_EQ(fresh.GetFloat("volume"), 0.25f);
  EXPECT_EQ(fresh.GetString("name"), "Ada");
  EXPECT_FALSE(fresh.HasKey("gone"));
}

TEST(PreferenceStoreTest, LoadRemovesTemporariesOfKilledWritesOnly) {
  TempFolder dir;
  const fs::path file = dir / "prefs.json";
  Write(file, PreferenceStore::Serialize({{"level", 3}}));
  // This child supplies the id of a process that has certainly ended. It must be waited for, since
  // an ended child that was not collected still counts as an existing process.
  const pid_t dead = ::fork();
  if (dead == 0) _exit(0);
  ASSERT_GT(dead, 0);
  ASSERT_EQ(::waitpid(dead, nullptr, 0), dead);
  const fs::path stale = dir / fmt::format("prefs.json.tmp.{}.0", dead);
  // Temporary names contain the writer's process id. This one belongs to the running test process,
  // so Load must take it for a write still in progress and leave it.
  const fs::path live = dir / fmt::format("prefs.json.tmp.{}.9", ::getpid());
  Write(stale, "{\"half");
  Write(live, "{}");

  PreferenceStore store(file);
  ASSERT_TRUE(store.Load().ok());
  EXPECT_EQ(store.GetInt("level"), 3);
  EXPECT_FALSE(fs::exists(stale));
  EXPECT_TRUE(fs::exists(live));
}

TEST(PreferenceStoreTest, ProcessWideStoreRebindsInPlace) {
  TempFolder dir;
  Write(dir / "a.json", PreferenceStore::Serialize({{"k", 1}}));
  Write(dir / "b.json", PreferenceStore::Serialize({{"k", 2}}));

  SetPreferencesFileForTests(dir / "a.json");
  PreferenceStore& first = Preferences();
  EXPECT_EQ(first.GetInt("k"), 1);
  SetPreferencesFileForTests(dir / "b.json");
  // Rebinding changes the store in place, so references that code obtained earlier stay valid and
  // see the values of the new file.
  EXPECT_EQ(&Preferences(), &first);
  EXPECT_EQ(first.GetInt("k"), 2);

  // Unbound from a test file, it lives in the data folder.
  DataFolder::Set(dir / "data");
  // An empty path ends the binding to a test file. The data folder is set first, so the write that
  // follows goes there and not to the user's own folder.
  SetPreferencesFileForTests({});
  Preferences().SetInt("k", 3);
  EXPECT_EQ(Preferences().file(), dir / "data/prefs.json");
  EXPECT_TRUE(FileExists(dir / "data/prefs.json"));

  DataFolder::Set({});
  // Leaves the process-wide store bound to a path in the temporary folder, so that it does not
  // fall back to the default data folder after this test.
  SetPreferencesFileForTests(dir / "unused.json");
}

// ---------------------------------------------------------------------------------------------
// Resources

class ResourcesTest : public ::testing::Test {
 protected:
  // Creates the parent folders first, because an atomic write fails where they are missing.
  void Put(std::string_view resource, std::string_view text) {
    const fs::path file = dir_ / "resources" / resource;
    fs::create_directories(file.parent_path());
    Write(file, text);
  }

  TempFolder dir_;
  // Initialised from `dir_`, which must therefore be declared before it. Its root is the folder
  // above "resources", where Put places the files.
  FolderContentSource content_{dir_.path()};
};

TEST_F(ResourcesTest, PathsThatCouldLeaveTheContentFolderAreRefusedAndLogged) {
  // This file exists, so "levels/../secret" would lead to something real once resolved: it has to
  // be refused for its form, not because nothing is there.
  Put("secret", "no");
  // The last path contains a NUL byte and needs its length of 11 (6 + 1 + 4). Passed on as a C
  // string it would end at the NUL and name the existing "secret".
  const std::string refused[] = {
      "",
      "/etc/passwd",
      "..",
      "../secret",
      "a/../../secret",
      "levels/..",
      "levels/../secret",
      "a\\..\\secret",
      std::string("secret\0.txt", 11),
  };
  for (const std::string& path : refused) {
    SCOPED_TRACE(path);
    LogCapture log;
    Result<std::string> text = Resources::LoadText(content_, path);
    ASSERT_FALSE(text.ok());
    EXPECT_EQ(text.error().code, "resources.bad_path");
    EXPECT_EQ(log.CountStartingWith("resources.bad_path"), 1);
  }
}

TEST_F(ResourcesTest, LoadTextTriesExactThenTxtThenJson) {
  Put("levels/one", "exact");
  Put("levels/one.txt", "txt");
  Put("levels/two.txt", "txt");
  Put("levels/two.json", "json");
  Put("levels/three.json", "json");
  // Makes "levels/dir" a folder, so the exact name exists but has no text to load. The search must
  // then go on to "levels/dir.txt".
  Put("levels/dir/inside", "");
  Put("levels/dir.txt", "txt beside a folder");

  // "levels/one" has both an exact file and a .txt, and "levels/two" both a .txt and a .json, so
  // the order of the search decides the result. A name that already ends in .json is found as an
  // exact match.
  const struct {
    const char* path;
    const char* text;
  } cases[] = {
      {"levels/one", "exact"},
      {"levels/two", "txt"},
      {"levels/three", "json"},
      {"levels/three.json", "json"},
      {"levels/dir", "txt beside a folder"},
  };
  for (const auto& c : cases) {
    Result<std::string> text = Resources::LoadText(content_, c.path);
    ASSERT_TRUE(text.ok()) << c.path << ": " << text.error().message;
    EXPECT_EQ(text.value(), c.text) << c.path;
  }
  // Not found is reported only after all three names have failed, and with a different code from a
  // refused path.
  EXPECT_EQ(Resources::LoadText(content_, "levels/four").error().code, "resources.not_found");
}

}  // namespace
}  // namespace host
