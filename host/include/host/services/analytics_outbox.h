#pragma once
// AnalyticsOutbox: appends lines to a file from a background thread so the frame never waits on
// the disk. Enqueue only queues; the writer appends and flushes each batch. Past `maxBytes` the
// file is rotated once (the old contents move to "<path>.1", replacing an older ".1"), so the
// outbox never takes more than about twice that. A failed open or write is reported once per run
// of failures through TakeWarning (the host log is not thread-safe, so the owner logs it on the
// main thread); the lines of a failed batch are lost, later batches are tried again. A torn last
// line left by a killed run is ended before new lines are appended. At most `maxQueuedLines` wait
// for the writer: while it is stalled (a hung disk) further lines are dropped and counted rather
// than held without bound.
#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <filesystem>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

namespace host {

class AnalyticsOutbox {
 public:
  // About a few MB of typical event lines: hours of play at the game's event rate.
  static constexpr std::size_t kDefaultMaxQueuedLines = 16384;

  AnalyticsOutbox(std::filesystem::path path, std::size_t maxBytes,
                  std::size_t maxQueuedLines = kDefaultMaxQueuedLines);
  ~AnalyticsOutbox();  // Stop()
  AnalyticsOutbox(const AnalyticsOutbox&) = delete;
  AnalyticsOutbox& operator=(const AnalyticsOutbox&) = delete;

  // Starts the writer thread (once; later calls do nothing).
  void Start();
  // Queues one line (without its newline). Lines queued before Start wait for it. False when the
  // line is dropped: after Stop, or with `maxQueuedLines` already waiting (counted in droppedLines).
  bool Enqueue(std::string line);
  // Blocks until every line queued so far has been written (or failed). For shutdown and tests.
  void Flush();
  // Writes what is queued (on the calling thread when Start was never called), then ends the
  // writer thread. Idempotent; Enqueue afterwards is ignored.
  void Stop();

  // The first failure since the last successful write, once; nullopt otherwise.
  std::optional<std::string> TakeWarning();

  const std::filesystem::path& path() const { return path_; }
  // Lines that reached the file (flushed), over the outbox's life.
  std::uint64_t writtenLines() const;
  // Lines queued but not yet written or given up on (queued or in the writer's hands).
  std::uint64_t pendingLines() const;
  // Lines refused because the queue was full, over the outbox's life.
  std::uint64_t droppedLines() const;
  std::size_t maxQueuedLines() const { return maxQueuedLines_; }

 private:
  void Run();
  void WriteBatch(std::deque<std::string>& batch);
  bool EnsureOpen();
  bool EndsWithNewline() const;
  void Rotate();
  void Fail(std::string message);
  void CloseFile();

  const std::filesystem::path path_;
  const std::size_t maxBytes_;
  const std::size_t maxQueuedLines_;

  mutable std::mutex mutex_;
  std::condition_variable wake_;
  std::condition_variable drained_;
  std::deque<std::string> queue_;
  std::uint64_t enqueued_ = 0;  // lines queued over the outbox's life
  std::uint64_t handled_ = 0;   // lines written or given up on
  std::uint64_t written_ = 0;
  std::uint64_t dropped_ = 0;
  bool stopping_ = false;
  bool stopped_ = false;
  std::optional<std::string> warning_;
  std::thread thread_;

  // Writer thread only.
  std::FILE* file_ = nullptr;
  std::size_t fileBytes_ = 0;
  bool failing_ = false;  // inside a run of failures: report none until a write succeeds
};

}  // namespace host
