#pragma once
// Input: the primary pointer and the keyboard as the game reads them in a frame. A world system
// and a world service: it samples its source in SampleInput (phase 3 of the frame, before
// pointer dispatch and Update), so every component sees the same state all frame.
//
//   auto* input = world.GetService<host::Input>();     // in Awake
//   if (input->GetPointerDown()) firstPos = input->pointerPosition();
//
// The pointer is the left mouse button or the first finger; positions are pixels of the drawable
// area, origin at the lower left. A press and release inside one frame reads as pressed and
// released this frame and not held.
#include <array>
#include <cstdint>
#include <vector>

#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/input/input_event.h"
#include "host/input/input_source.h"
#include "host/input/key_code.h"
#include "host/scene/world.h"

namespace host {

class InputRecorder;

class Input : public WorldSystem {
 public:
  explicit Input(InputSource* source = nullptr) : source_(source) {}

  // The source sampled from the next frame on (not owned; nullptr: no input at all).
  void SetSource(InputSource* source) { source_ = source; }
  InputSource* source() const { return source_; }
  // Receives every frame's sampled events (not owned; nullptr to stop).
  void SetRecorder(InputRecorder* recorder) { recorder_ = recorder; }

  void SampleInput() override;

  // The pointer went down this frame.
  bool GetPointerDown() const { return pointerDown_; }
  // The pointer is down at the end of this frame's events.
  bool GetPointer() const { return pointerHeld_; }
  // The pointer went up this frame.
  bool GetPointerUp() const { return pointerUp_; }
  // Pixels, origin lower left; the last known position (kept while the pointer is up).
  Vector2 pointerPosition() const { return pointerPosition_; }
  // The same as a 3D vector with z = 0, as screen positions are passed to cameras.
  Vector3 pointerPosition3() const { return {pointerPosition_.x, pointerPosition_.y, 0.0f}; }
  // Pixels the pointer moved since the previous frame.
  Vector2 pointerDelta() const { return pointerDelta_; }
  // Where the pointer went down this frame (valid when GetPointerDown()) and where it went up.
  Vector2 pointerDownPosition() const { return pointerDownPosition_; }
  Vector2 pointerUpPosition() const { return pointerUpPosition_; }

  // Wheel notches turned this frame, added up (y > 0 away from the user); see InputEvent::scroll.
  Vector2 scrollDelta() const { return scrollDelta_; }

  // The key went down this frame / is held / went up this frame.
  bool GetKeyDown(KeyCode key) const { return Bit(keyDown_, key); }
  bool GetKey(KeyCode key) const { return Bit(keyHeld_, key); }
  bool GetKeyUp(KeyCode key) const { return Bit(keyUp_, key); }
  bool anyKeyDown() const { return anyKeyDown_; }

  // This frame's events in arrival order (user-interface dispatch reads them).
  const std::vector<InputEvent>& frameEvents() const { return events_; }
  // Frames sampled so far; the current frame's index is frameCount() - 1.
  std::int64_t frameCount() const { return frame_; }

  // Applies events as a frame of their own, without a source (tests, tools).
  void ApplyFrame(const std::vector<InputEvent>& events);

 private:
  using KeyBits = std::array<bool, kKeyCodeCount>;
  static bool Bit(const KeyBits& bits, KeyCode key) {
    const int i = static_cast<int>(key);
    return i > 0 && i < kKeyCodeCount && bits[static_cast<std::size_t>(i)];
  }
  void BeginFrame();
  // Applies this frame's events_, records them and ends the frame.
  void ApplyEvents();
  void Apply(const InputEvent& e);

  InputSource* source_ = nullptr;
  InputRecorder* recorder_ = nullptr;
  std::int64_t frame_ = 0;
  std::vector<InputEvent> events_;

  bool pointerDown_ = false;
  bool pointerHeld_ = false;
  bool pointerUp_ = false;
  Vector2 pointerPosition_;
  Vector2 previousPosition_;
  Vector2 pointerDelta_;
  Vector2 pointerDownPosition_;
  Vector2 pointerUpPosition_;
  Vector2 scrollDelta_;
  KeyBits keyDown_{};
  KeyBits keyHeld_{};
  KeyBits keyUp_{};
  bool anyKeyDown_ = false;
};

}  // namespace host
