#pragma once
// KeyCode: keyboard keys by code. Printable keys use their ASCII code (lower-case letters:
// 'a' = 97, 's' = 115, backslash = 92), so content can name keys by number or by name.
#include <array>
#include <string_view>
#include <utility>

#include "host/content/field.h"

namespace host {

enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Quote = 39,
  Comma = 44,
  Minus = 45,
  Period = 46,
  Slash = 47,
  Alpha0 = 48,
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  Semicolon = 59,
  Equals = 61,
  LeftBracket = 91,
  Backslash = 92,
  RightBracket = 93,
  BackQuote = 96,
  A = 97,
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  // Keys without a printable character: codes of our own from 256 up.
  UpArrow = 256,
  DownArrow,
  LeftArrow,
  RightArrow,
  Home,
  End,
  PageUp,
  PageDown,
  Insert,
  F1,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift,
  RightShift,
  LeftControl,
  RightControl,
  LeftAlt,
  RightAlt,
  Back,  // the phone's back button
  Last,  // one past the highest code
};

inline constexpr int kKeyCodeCount = static_cast<int>(KeyCode::Last);

// The key's name ("S", "Backslash"); empty for codes that name no key.
std::string_view KeyName(KeyCode key);

template <>
struct EnumNames<KeyCode> {
  static const std::vector<std::pair<std::string, int>>& Get();
};

}  // namespace host
