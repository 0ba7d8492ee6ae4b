#pragma once
// ScreenCapture: the world's screenshot service (reach it with world.OwnedService<ScreenCapture>()).
// Game code asks for the current frame to be written as a PNG file at the screen's resolution; the
// picture is taken after the frame has been drawn (the frame the player sees), by whoever draws.
// The drawer installs a writer while it draws (the render module on a window or an offscreen
// context); without one (headless runs that draw nothing, tests) a request is refused with the
// warning "screenshot.unavailable" and no file is written.
#include <cstddef>
#include <filesystem>
#include <functional>
#include <vector>

#include "host/core/result.h"

namespace host {

class ScreenCapture {
 public:
  // Writes the frame last drawn to the path (the drawer's side; replaces the file atomically).
  using Writer = std::function<Status(const std::filesystem::path&)>;
  // Requests one frame holds at most; more are refused ("screenshot.busy").
  static constexpr std::size_t kMaxPending = 8;

  // Queues a capture of this frame to `path`; false, with a warning, when nothing draws in this
  // run, the path is empty or kMaxPending requests wait already. The same path twice in one frame
  // is one capture.
  bool CaptureScreenshot(std::filesystem::path path);

  // The drawer's side: a writer while frames are drawn, nullptr when they stop (pending requests
  // are then dropped with a warning).
  void SetWriter(Writer writer);
  bool canCapture() const { return static_cast<bool>(writer_); }
  // Writes the queued captures, in request order, after the frame was drawn; one log line each
  // ("screenshot.saved" with the path, or "screenshot.write"). Returns how many were written.
  int WritePending();
  std::size_t pendingCount() const { return pending_.size(); }

 private:
  Writer writer_;
  std::vector<std::filesystem::path> pending_;
};

}  // namespace host
