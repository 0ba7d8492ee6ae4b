#include "host/services/analytics_outbox.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "host/core/threads.h"

namespace host {

AnalyticsOutbox::AnalyticsOutbox(std::filesystem::path path, std::size_t maxBytes, std::size_t maxQueuedLines)
    : path_(std::move(path)), maxBytes_(maxBytes), maxQueuedLines_(maxQueuedLines) {}

AnalyticsOutbox::~AnalyticsOutbox() { Stop(); }

void AnalyticsOutbox::Start() {
  std::lock_guard lock(mutex_);
  if (thread_.joinable() || stopping_ || stopped_) return;
  if constexpr (!kThreadsAvailable) return;  // Enqueue writes inline
  thread_ = std::thread([this] { Run(); });
}

bool AnalyticsOutbox::Enqueue(std::string line) {
  {
    std::lock_guard lock(mutex_);
    if (stopping_ || stopped_) return false;
    if (queue_.size() >= maxQueuedLines_) {
      ++dropped_;
      return false;
    }
    queue_.push_back(std::move(line));
    ++enqueued_;
  }
  if constexpr (!kThreadsAvailable) {
    // No writer thread: the line goes to the file now, on the caller's thread.
    std::deque<std::string> batch;
    {
      std::lock_guard lock(mutex_);
      batch.swap(queue_);
    }
    WriteBatch(batch);
    return true;
  }
  wake_.notify_one();
  return true;
}

void AnalyticsOutbox::Flush() {
  std::unique_lock lock(mutex_);
  if (!thread_.joinable()) return;  // not started: nothing can drain the queue
  const std::uint64_t target = enqueued_;
  drained_.wait(lock, [&] { return handled_ >= target; });
}

void AnalyticsOutbox::Stop() {
  std::thread writer;
  {
    std::lock_guard lock(mutex_);
    if (stopped_) return;
    stopping_ = true;
    writer = std::move(thread_);
  }
  wake_.notify_one();
  if (writer.joinable()) {
    writer.join();
  } else {
    Run();  // never started: the lines queued so far would otherwise be lost; stopping_ ends it
  }
  std::lock_guard lock(mutex_);
  stopped_ = true;
}

std::optional<std::string> AnalyticsOutbox::TakeWarning() {
  std::lock_guard lock(mutex_);
  return std::exchange(warning_, std::nullopt);
}

std::uint64_t AnalyticsOutbox::writtenLines() const {
  std::lock_guard lock(mutex_);
  return written_;
}

std::uint64_t AnalyticsOutbox::pendingLines() const {
  std::lock_guard lock(mutex_);
  return enqueued_ - handled_;
}

std::uint64_t AnalyticsOutbox::droppedLines() const {
  std::lock_guard lock(mutex_);
  return dropped_;
}

void AnalyticsOutbox::Run() {
  std::deque<std::string> batch;
  while (true) {
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [&] { return stopping_ || !queue_.empty(); });
      if (queue_.empty()) break;  // stopping, and everything queued is written
      batch.swap(queue_);
    }
    WriteBatch(batch);
    batch.clear();
  }
  CloseFile();
}

void AnalyticsOutbox::WriteBatch(std::deque<std::string>& batch) {
  std::uint64_t written = 0;
  bool ok = EnsureOpen();
  for (std::string& line : batch) {
    if (!ok) break;
    line.push_back('\n');
    if (fileBytes_ > 0 && fileBytes_ + line.size() > maxBytes_) {
      Rotate();
      if (!(ok = EnsureOpen())) break;
    }
    if (std::fwrite(line.data(), 1, line.size(), file_) != line.size()) {
      Fail(fmt::format("cannot write {}: {}", path_.string(), std::strerror(errno)));
      ok = false;
      break;
    }
    fileBytes_ += line.size();
    ++written;
  }
  if (ok && std::fflush(file_) != 0) {
    Fail(fmt::format("cannot flush {}: {}", path_.string(), std::strerror(errno)));
    ok = false;
  }
  // Lines buffered before a failed flush may or may not have reached the file; count none.
  if (!ok) written = 0;
  if (ok) failing_ = false;
  {
    std::lock_guard lock(mutex_);
    handled_ += batch.size();
    written_ += written;
  }
  drained_.notify_all();
}

bool AnalyticsOutbox::EnsureOpen() {
  if (file_ != nullptr) return true;
  file_ = std::fopen(path_.c_str(), "ab");
  if (file_ == nullptr) {
    Fail(fmt::format("cannot open {}: {}", path_.string(), std::strerror(errno)));
    return false;
  }
  std::error_code ec;
  const auto size = std::filesystem::file_size(path_, ec);
  fileBytes_ = ec ? 0 : static_cast<std::size_t>(size);
  // A run killed mid-line leaves a torn last line: end it, so the lines appended now stay whole.
  if (fileBytes_ > 0 && !EndsWithNewline()) {
    if (std::fputc('\n', file_) == EOF) {
      Fail(fmt::format("cannot write {}: {}", path_.string(), std::strerror(errno)));
      return false;
    }
    ++fileBytes_;
  }
  return true;
}

bool AnalyticsOutbox::EndsWithNewline() const {
  std::FILE* in = std::fopen(path_.c_str(), "rb");
  if (in == nullptr) return true;  // unreadable: nothing to repair that we could see
  int last = '\n';
  if (std::fseek(in, -1, SEEK_END) == 0) last = std::fgetc(in);
  std::fclose(in);
  return last == '\n' || last == EOF;
}

void AnalyticsOutbox::Rotate() {
  CloseFile();
  std::filesystem::path older = path_;
  older += ".1";
  std::error_code ec;
  std::filesystem::rename(path_, older, ec);
  if (ec) {
    // Keeping the full file would let it grow without bound: start it afresh instead.
    Fail(fmt::format("cannot rotate {} to {}: {}; starting it afresh", path_.string(), older.string(), ec.message()));
    failing_ = false;  // the fresh file below may well work; report its own failure too
    std::filesystem::remove(path_, ec);
  }
}

void AnalyticsOutbox::Fail(std::string message) {
  CloseFile();
  if (failing_) return;
  failing_ = true;
  std::lock_guard lock(mutex_);
  if (!warning_) warning_ = std::move(message);
}

void AnalyticsOutbox::CloseFile() {
  if (file_ != nullptr) std::fclose(file_);
  file_ = nullptr;
  fileBytes_ = 0;
}

}  // namespace host
