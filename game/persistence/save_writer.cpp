#include "game/persistence/save_writer.h"

#include <utility>

#include "host/core/log.h"
#include "host/core/threads.h"

SaveWriter::SaveWriter(SaveFile file) : file_(std::move(file)) {}

SaveWriter::~SaveWriter() {
  if (thread_.joinable()) {
    {
      std::lock_guard lock(mutex_);
      stop_ = true;
    }
    wake_.notify_one();
    thread_.join();  // the thread writes what still waits before it ends
  }
  Poll();
}

std::uint64_t SaveWriter::Submit(const SavedData& data) {
  Poll();
  // The copy is made outside the lock, so the writer never waits on it. Copy-assignment into the
  // spare record keeps its buffers; under the lock only moves happen.
  std::optional<SavedData> snapshot;
  {
    std::lock_guard lock(mutex_);
    snapshot.swap(spare_);
  }
  if (snapshot) {
    *snapshot = data;
  } else {
    snapshot.emplace(data);
  }
  const std::uint64_t sequence = ++submitted_;
  {
    std::lock_guard lock(mutex_);
    waiting_.swap(snapshot);
    waitingSequence_ = sequence;
    if (snapshot && !spare_) spare_.swap(snapshot);  // the replaced snapshot becomes the spare
  }
  if constexpr (!host::kThreadsAvailable) {
    Run(/*untilIdle=*/true);  // no writer thread: the write happens now, on the owner's thread
    return sequence;
  }
  if (!thread_.joinable()) thread_ = std::thread([this] { Run(false); });
  wake_.notify_one();
  return sequence;
}

host::Status SaveWriter::Flush() {
  host::Status status;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !inFlight_; });
    status = lastStatus_;
  }
  Poll();
  return status;
}

void SaveWriter::Poll() {
  if (!hasReports_.load(std::memory_order_acquire)) return;
  std::vector<SaveFile::ReportLine> lines;
  {
    std::lock_guard lock(mutex_);
    lines.swap(reports_);
    hasReports_.store(false, std::memory_order_release);
  }
  for (const SaveFile::ReportLine& l : lines) host::Log::Write(l.level, l.error.code + ": " + l.error.message);
}

host::Status SaveWriter::Delete() {
  host::Status status;
  {
    std::unique_lock lock(mutex_);
    idle_.wait(lock, [this] { return !waiting_ && !inFlight_; });
    // Idle and holding the lock: the writer cannot start on the file meanwhile.
    status = file_.Delete();
  }
  Poll();
  return status;
}

void SaveWriter::Run(bool untilIdle) {
  std::unique_lock lock(mutex_);
  for (;;) {
    if (!untilIdle) wake_.wait(lock, [this] { return waiting_.has_value() || stop_; });
    if (!waiting_) return;  // stopping with nothing left to write
    SavedData snapshot = std::move(*waiting_);
    waiting_.reset();
    const std::uint64_t sequence = waitingSequence_;
    inFlight_ = true;
    lock.unlock();

    SaveFile::WriteReport report = file_.WriteQuietly(snapshot);
    if (report.status) written_.store(sequence, std::memory_order_release);

    lock.lock();
    inFlight_ = false;
    if (!spare_) spare_.emplace(std::move(snapshot));
    lastStatus_ = std::move(report.status);
    if (!report.lines.empty()) {
      for (SaveFile::ReportLine& l : report.lines) reports_.push_back(std::move(l));
      hasReports_.store(true, std::memory_order_release);
    }
    if (!waiting_) idle_.notify_all();
  }
}
