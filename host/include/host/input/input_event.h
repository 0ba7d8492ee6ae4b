#pragma once
// InputEvent: one happening of the primary pointer or the keyboard, in the order a source saw it.
// Positions are pixels of the drawable area, origin at the lower left.
#include <cstdint>

#include "host/core/vector2.h"
#include "host/input/key_code.h"

namespace host {

struct InputEvent {
  enum class Kind : std::uint8_t {
    PointerDown,  // the primary pointer (left mouse button or first finger) goes down at `position`
    PointerMove,  // it moves to `position` (held or not)
    PointerUp,    // it goes up at `position`
    KeyDown,
    KeyUp,
    Scroll,  // the mouse wheel turned by `scroll` notches with the pointer at `position`
  };
  Kind kind = Kind::PointerMove;
  Vector2 position;             // pointer events
  KeyCode key = KeyCode::None;  // key events
  // Scroll: notches (fractions from precise wheels and touchpads); y > 0 turned away from the user
  // (content moves down, earlier rows come into view), x > 0 to the right.
  Vector2 scroll;

  static InputEvent Down(Vector2 p) { return {Kind::PointerDown, p, KeyCode::None, {}}; }
  static InputEvent Move(Vector2 p) { return {Kind::PointerMove, p, KeyCode::None, {}}; }
  static InputEvent Up(Vector2 p) { return {Kind::PointerUp, p, KeyCode::None, {}}; }
  static InputEvent KeyPress(KeyCode k) { return {Kind::KeyDown, {}, k, {}}; }
  static InputEvent KeyRelease(KeyCode k) { return {Kind::KeyUp, {}, k, {}}; }
  static InputEvent Wheel(Vector2 p, Vector2 notches) { return {Kind::Scroll, p, KeyCode::None, notches}; }

  bool operator==(const InputEvent& o) const {
    return kind == o.kind && key == o.key && position.x == o.position.x && position.y == o.position.y &&
           scroll.x == o.scroll.x && scroll.y == o.scroll.y;
  }
};

}  // namespace host
