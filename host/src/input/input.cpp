#include "host/input/input.h"

#include "host/input/input_recorder.h"

namespace host {

void Input::BeginFrame() {
  events_.clear();
  pointerDown_ = false;
  pointerUp_ = false;
  keyDown_.fill(false);
  keyUp_.fill(false);
  anyKeyDown_ = false;
  scrollDelta_ = {};
  previousPosition_ = pointerPosition_;
}

void Input::SampleInput() {
  BeginFrame();
  if (source_ != nullptr) source_->Poll(frame_, events_);
  ApplyEvents();
}

void Input::ApplyFrame(const std::vector<InputEvent>& events) {
  BeginFrame();
  events_ = events;
  ApplyEvents();
}

void Input::ApplyEvents() {
  for (const InputEvent& e : events_) Apply(e);
  pointerDelta_ = pointerPosition_ - previousPosition_;
  if (recorder_ != nullptr) recorder_->Record(frame_, events_);
  ++frame_;
}

void Input::Apply(const InputEvent& e) {
  switch (e.kind) {
    case InputEvent::Kind::PointerDown:
      // A second down without an up between (a lost event) still reads as one press.
      if (!pointerHeld_) {
        pointerDown_ = true;
        pointerDownPosition_ = e.position;
      }
      pointerHeld_ = true;
      pointerPosition_ = e.position;
      break;
    case InputEvent::Kind::PointerMove:
      pointerPosition_ = e.position;
      break;
    case InputEvent::Kind::PointerUp:
      if (pointerHeld_) {
        pointerUp_ = true;
        pointerUpPosition_ = e.position;
      }
      pointerHeld_ = false;
      pointerPosition_ = e.position;
      break;
    case InputEvent::Kind::Scroll:
      // The wheel does not move the pointer: its position is where the pointer already is.
      scrollDelta_ = scrollDelta_ + e.scroll;
      break;
    case InputEvent::Kind::KeyDown:
    case InputEvent::Kind::KeyUp: {
      const int i = static_cast<int>(e.key);
      if (i <= 0 || i >= kKeyCodeCount) break;
      const auto k = static_cast<std::size_t>(i);
      if (e.kind == InputEvent::Kind::KeyDown) {
        // Key repeat sends more downs while held: only the first counts.
        if (!keyHeld_[k]) {
          keyDown_[k] = true;
          anyKeyDown_ = true;
        }
        keyHeld_[k] = true;
      } else {
        if (keyHeld_[k]) keyUp_[k] = true;
        keyHeld_[k] = false;
      }
      break;
    }
  }
}

}  // namespace host
