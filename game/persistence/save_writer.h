#pragma once
// SaveWriter: does a SaveFile's writes on a thread of its own, so that a save moment costs the
// main thread one copy of the record and no disk work.
//
// - Submit hands over a copy of the record (the snapshot). The writer serialises it and does the
//   durable write (backup, temporary, fsync, rename, fsync of the folder; see SaveFile). Two
//   records take turns as snapshots: the copy goes into the one written before.
// - Writes coalesce: while one is in flight, a newer snapshot replaces the one waiting, so the
//   file goes from the record being written straight to the newest.
// - Flush waits for the write in flight and the one waiting: a quit or a pause ends with the
//   newest record on disk.
// - The writer never logs. What it reports (the save file's warnings) is logged on the thread that
//   calls Poll, Submit or Flush: the main thread.
// - A kill leaves the record last written or the one being written (SaveFile's atomic replacement).
//
// Every operation is for one owning thread (the main thread); only the writer's own thread runs
// beside it. The thread starts with the first Submit; destruction writes what waits, then ends it.
// Where the build has no threads (host::kThreadsAvailable), Submit does the write itself.
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "game/persistence/save_file.h"
#include "game/persistence/saved_data.h"
#include "host/core/result.h"

class SaveWriter {
 public:
  // Takes over a loaded file: from here on only the writer touches it.
  explicit SaveWriter(SaveFile file);
  ~SaveWriter();
  SaveWriter(const SaveWriter&) = delete;
  SaveWriter& operator=(const SaveWriter&) = delete;

  // Queues a copy of `data` for writing, replacing one still waiting. Returns its sequence number
  // (1 for the first record handed over, then one more each call).
  std::uint64_t Submit(const SavedData& data);

  // Waits until every record handed over is written or has failed; the last write's status.
  host::Status Flush();

  // Logs what the writer reported since the last call; costs one atomic load when nothing is new.
  void Poll();

  // Deletes the file and its backup once the writer is idle (maintenance; see SaveFile::Delete).
  host::Status Delete();

  // The sequence number of the newest record known to be on disk (written, or already held); 0
  // before any. Readable from any thread.
  std::uint64_t writtenSequence() const { return written_.load(std::memory_order_acquire); }

 private:
  // The writer's loop; with `untilIdle` (builds without threads) it writes what waits and returns.
  void Run(bool untilIdle);

  SaveFile file_;  // the writer thread's once started; the owner's only while the writer is idle
  std::thread thread_;
  std::mutex mutex_;
  std::condition_variable wake_;  // a snapshot waits, or stop_
  std::condition_variable idle_;  // nothing waits and nothing is in flight
  // Guarded by mutex_:
  std::optional<SavedData> waiting_;
  // A record the writer is done with (written or replaced): the next Submit copies into it, so
  // its strings and lists are reused and a save moment allocates only where the record grew.
  std::optional<SavedData> spare_;
  std::uint64_t waitingSequence_ = 0;
  bool inFlight_ = false;
  bool stop_ = false;
  host::Status lastStatus_ = host::Status::Ok();
  std::vector<SaveFile::ReportLine> reports_;

  std::uint64_t submitted_ = 0;  // owner thread only
  std::atomic<std::uint64_t> written_{0};
  std::atomic<bool> hasReports_{false};
};
