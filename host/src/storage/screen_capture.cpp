/*
 * Queues screenshot requests and writes them later in one batch. CaptureScreenshot only records a
 * path; WritePending passes each one to the writer given to SetWriter. Requests are accepted only
 * while there is a writer, and removing it drops the queue.
 */
#include "host/storage/screen_capture.h"

#include <algorithm>
#include <utility>

#include "host/core/log.h"

namespace host {

bool ScreenCapture::CaptureScreenshot(std::filesystem::path path) {
  if (path.empty()) {
    Log::Warning("screenshot.unavailable: no file name given; nothing captured");
    return false;
  }
  if (!writer_) {
    Log::Warning("screenshot.unavailable: nothing is drawn in this run; {} is not written", path.string());
    return false;
  }
  // Checked before the limit, so asking again for a queued path succeeds even when the queue is
  // full.
  if (std::find(pending_.begin(), pending_.end(), path) != pending_.end()) return true;
  if (pending_.size() >= kMaxPending) {
    Log::Warning("screenshot.busy: {} captures wait for this frame already; {} is not written", kMaxPending,
                 path.string());
    return false;
  }
  pending_.push_back(std::move(path));
  return true;
}

void ScreenCapture::SetWriter(Writer writer) {
  writer_ = std::move(writer);
  if (!writer_ && !pending_.empty()) {
    Log::Warning("screenshot.unavailable: drawing stopped before {} queued capture(s) were written", pending_.size());
    pending_.clear();
  }
}

int ScreenCapture::WritePending() {
  if (pending_.empty() || !writer_) return 0;
  // Taken first: a writer that asks for another capture queues it for the next frame.
  std::vector<std::filesystem::path> paths = std::move(pending_);
  // A moved-from vector has unspecified contents, so it is emptied explicitly.
  pending_.clear();
  int written = 0;
  for (const auto& path : paths) {
    if (Status s = writer_(path); !s) {
      Log::Error("screenshot.write: cannot write {}: {}", path.string(), s.error().message);
      // A failed capture is not queued again, and only successes are counted.
      continue;
    }
    Log::Info("screenshot.saved: {}", path.string());
    ++written;
  }
  return written;
}

}  // namespace host
