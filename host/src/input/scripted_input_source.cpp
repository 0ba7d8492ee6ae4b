/*
 * Holds input events under the frame they are due and hands them over, once each, when that frame
 * is polled.
 */
#include "host/input/scripted_input_source.h"

#include <algorithm>

namespace host {

ScriptedInputSource& ScriptedInputSource::Add(std::int64_t frame, const InputEvent& e) {
  timeline_[frame].push_back(e);
  return *this;
}

ScriptedInputSource& ScriptedInputSource::Tap(std::int64_t frame, KeyCode key, std::int64_t frames) {
  KeyDown(frame, key);
  // At least one frame separates down and up: a tap at frame 10 with frames 0 is released at 11.
  return KeyUp(frame + std::max<std::int64_t>(frames, 1), key);
}

ScriptedInputSource& ScriptedInputSource::Drag(std::int64_t frame, Vector2 from, Vector2 to, std::int64_t frames) {
  frames = std::max<std::int64_t>(frames, 1);
  Press(frame, from);
  for (std::int64_t i = 1; i <= frames; ++i) {
    const float t = static_cast<float>(i) / static_cast<float>(frames);
    // Four frames from x = 0 to 8 give 2, 4, 6, 8. The last step uses the end point itself, so
    // rounding cannot miss it.
    Move(frame + i, i == frames ? to : from + (to - from) * t);
  }
  return Release(frame + frames, to);
}

void ScriptedInputSource::Poll(std::int64_t frame, std::vector<InputEvent>& out) {
  // Frames skipped since the last poll (a source set mid-run) are delivered now, in order.
  while (!timeline_.empty() && timeline_.begin()->first <= frame) {
    // Extracting removes the frame from the timeline, which ends the loop and prevents a second
    // delivery.
    auto node = timeline_.extract(timeline_.begin());
    out.insert(out.end(), node.mapped().begin(), node.mapped().end());
  }
  out.insert(out.end(), queued_.begin(), queued_.end());
  queued_.clear();
}

}  // namespace host
