#pragma once
// Whole-file reads and crash-safe whole-file writes. Every file the game writes goes through
// WriteFileAtomic, so a kill at any moment leaves either the old or the new contents, never a mix.
//
// These primitives return errors and do not log: the caller knows what a failure means for the
// player and writes the one log line.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

#include "host/core/result.h"

namespace host {

// Replaces `path` with `bytes` durably: temporary file in the same folder, write, fsync, rename
// over the target, fsync the folder. On failure before the rename the old file is untouched and no
// temporary is left ("storage.write_failed"). When only the folder's fsync fails, the new contents
// are in place but may not survive a power cut ("storage.sync_failed"). Does not create missing
// folders.
Status WriteFileAtomic(const std::filesystem::path& path, std::string_view bytes);

// Called on the writing thread after every WriteFileAtomic that put its new contents in place. The
// browser build persists its in-memory file system from here (host/backends/web); by default none.
using DurableWriteObserver = void (*)();
void SetDurableWriteObserver(DurableWriteObserver observer);

// The whole file as bytes. "storage.not_found" when it does not exist, "storage.read_failed" when
// it exists but cannot be read (permissions, not a regular file, I/O error), "storage.too_large"
// when it holds more than `maxBytes`.
Result<std::string> ReadWholeFile(const std::filesystem::path& path, std::size_t maxBytes = SIZE_MAX);

// True when `path` names a regular file (after following symbolic links).
bool FileExists(const std::filesystem::path& path);

// Removes a file; a missing file is success. "storage.delete_failed" otherwise.
Status DeleteFile(const std::filesystem::path& path);

// Creates the folder and its parents when missing. "storage.folder_failed" when it cannot, or
// when something other than a folder is in the way.
Status EnsureFolder(const std::filesystem::path& path);

// Removes the temporary files that WriteFileAtomic calls for `path` left behind when their process
// was killed mid-write; those of live processes are kept. Returns how many were removed.
int RemoveStaleTemporaries(const std::filesystem::path& path);

// The steps of one WriteFileAtomic call, in the order it takes them.
enum class AtomicWriteStep {
  Create,      // the temporary file beside the target
  Write,       // the bytes into the temporary
  SyncFile,    // fsync of the temporary
  Close,       // close of the temporary (where a deferred I/O error can show)
  Rename,      // the temporary over the target
  SyncFolder,  // fsync of the folder, which makes the rename durable
};

// Test seam: makes WriteFileAtomic fail on purpose at a chosen stage, cleaning up exactly as a real
// failure would. The fault stays in force until it is set back to Stage::None.
struct AtomicWriteFault {
  enum class Stage {
    None,
    AfterBytes,    // `afterBytes` bytes reach the temporary file, then the next write fails
    BeforeRename,  // everything is written and synced, then the rename fails
    FailStep,      // `step` fails when its turn comes, as if the system call had returned EIO
  };
  Stage stage = Stage::None;
  std::size_t afterBytes = 0;
  AtomicWriteStep step = AtomicWriteStep::Create;
};
void SetAtomicWriteFaultForTests(AtomicWriteFault fault);

// Test seam: the steps the process's last WriteFileAtomic call started, in order, the failed one
// last. At most 8 steps are kept.
struct AtomicWriteSteps {
  AtomicWriteStep steps[8] = {};
  int count = 0;
};
AtomicWriteSteps LastAtomicWriteStepsForTests();

}  // namespace host
