#pragma once
// ScriptedInputSource: a timeline of pointer and key events by frame, for tests, a scripted player
// and replayed recordings.
//
//   host::ScriptedInputSource script;
//   script.Press(2, {100, 200}).Move(3, {120, 200}).Release(5, {120, 200});
//   script.Drag(10, {0, 0}, {0, 300}, 6);     // down at 10, moves over 6 frames, up at 16
//   script.Scroll(20, {100, 200}, {0, -1});   // one wheel notch towards the user at frame 20
//   input.SetSource(&script);
//
// Frame numbers are Input's: 0 is the first frame it samples, and Input::frameCount() is the
// number of the next one (a source set mid-run schedules from there). Events of one frame keep
// the order they were added in; events of frames already past come with the next poll. `Queue`
// adds events to the next frame polled, whatever its number (a bot reacting to what it sees).
#include <cstdint>
#include <map>
#include <vector>

#include "host/input/input_source.h"

namespace host {

class ScriptedInputSource : public InputSource {
 public:
  ScriptedInputSource& Add(std::int64_t frame, const InputEvent& e);
  ScriptedInputSource& Press(std::int64_t frame, Vector2 position) { return Add(frame, InputEvent::Down(position)); }
  ScriptedInputSource& Move(std::int64_t frame, Vector2 position) { return Add(frame, InputEvent::Move(position)); }
  ScriptedInputSource& Release(std::int64_t frame, Vector2 position) { return Add(frame, InputEvent::Up(position)); }
  // The wheel turned by `notches` (y > 0 away from the user) with the pointer at `position`.
  ScriptedInputSource& Scroll(std::int64_t frame, Vector2 position, Vector2 notches) {
    return Add(frame, InputEvent::Wheel(position, notches));
  }
  ScriptedInputSource& KeyDown(std::int64_t frame, KeyCode key) { return Add(frame, InputEvent::KeyPress(key)); }
  ScriptedInputSource& KeyUp(std::int64_t frame, KeyCode key) { return Add(frame, InputEvent::KeyRelease(key)); }
  // Key down at `frame`, up `frames` later (at least one frame later).
  ScriptedInputSource& Tap(std::int64_t frame, KeyCode key, std::int64_t frames = 1);
  // Press at `from` on `frame`, one move per frame in a straight line, the last at `to` on
  // frame + `frames`, where it is released.
  ScriptedInputSource& Drag(std::int64_t frame, Vector2 from, Vector2 to, std::int64_t frames);
  // Delivered with the next frame polled.
  void Queue(const InputEvent& e) { queued_.push_back(e); }

  void Poll(std::int64_t frame, std::vector<InputEvent>& out) override;

  // The frame of the last event not delivered yet (-1 when none: the timeline is over).
  std::int64_t lastFrame() const { return timeline_.empty() ? -1 : timeline_.rbegin()->first; }
  // Events not delivered yet, by frame.
  const std::map<std::int64_t, std::vector<InputEvent>>& timeline() const { return timeline_; }

 private:
  std::map<std::int64_t, std::vector<InputEvent>> timeline_;
  std::vector<InputEvent> queued_;
};

}  // namespace host
