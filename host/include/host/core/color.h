#pragma once
// Linear RGBA colours with float channels in 0..1, and their 8-bit form.
#include <cstdint>
#include <string>
#include <string_view>

#include "host/core/mathf.h"

namespace host {

struct Color {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;  // A default-constructed Color is opaque black.

  constexpr Color() = default;
  constexpr Color(float r0, float g0, float b0, float a0 = 1.0f) : r(r0), g(g0), b(b0), a(a0) {}

  static constexpr Color White() { return {1.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Black() { return {0.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Red() { return {1.0f, 0.0f, 0.0f, 1.0f}; }
  static constexpr Color Green() { return {0.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Blue() { return {0.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Yellow() { return {1.0f, 1.0f, 0.0f, 1.0f}; }
  static constexpr Color Cyan() { return {0.0f, 1.0f, 1.0f, 1.0f}; }
  static constexpr Color Magenta() { return {1.0f, 0.0f, 1.0f, 1.0f}; }
  static constexpr Color Gray() { return {0.5f, 0.5f, 0.5f, 1.0f}; }
  static constexpr Color Clear() { return {0.0f, 0.0f, 0.0f, 0.0f}; }

  // All operators act on every channel, alpha included; results are not clamped.
  constexpr Color operator+(const Color& o) const { return {r + o.r, g + o.g, b + o.b, a + o.a}; }
  constexpr Color operator-(const Color& o) const { return {r - o.r, g - o.g, b - o.b, a - o.a}; }
  // Component-wise product (tinting).
  constexpr Color operator*(const Color& o) const { return {r * o.r, g * o.g, b * o.b, a * o.a}; }
  constexpr Color operator*(float s) const { return {r * s, g * s, b * s, a * s}; }
  constexpr Color operator/(float s) const { return {r / s, g / s, b / s, a / s}; }
  constexpr Color& operator+=(const Color& o) { return *this = *this + o; }
  constexpr Color& operator-=(const Color& o) { return *this = *this - o; }
  constexpr Color& operator*=(const Color& o) { return *this = *this * o; }
  constexpr Color& operator*=(float s) { return *this = *this * s; }

  // Approximate: true when the four channels differ by less than 1e-5 in RGBA distance.
  constexpr bool operator==(const Color& o) const {
    const Color d = *this - o;
    return d.r * d.r + d.g * d.g + d.b * d.b + d.a * d.a < 1e-10f;
  }
  constexpr bool operator!=(const Color& o) const { return !(*this == o); }

  // a..b by t limited to [0, 1], alpha included.
  static constexpr Color Lerp(const Color& x, const Color& y, float t) {
    return x + (y - x) * Clamp01(t);
  }
  // a..b by t; t outside [0, 1] extrapolates.
  static constexpr Color LerpUnclamped(const Color& x, const Color& y, float t) {
    return x + (y - x) * t;
  }

  // Perceived brightness (Rec. 601 weights), 0..1.
  constexpr float Grayscale() const { return 0.299f * r + 0.587f * g + 0.114f * b; }
  // The same colour with alpha replaced.
  constexpr Color WithAlpha(float alpha) const { return {r, g, b, alpha}; }

  // Parses "#RRGGBB" (alpha 1) or "#RRGGBBAA", hex digits in either case. On failure returns
  // false and leaves out unchanged.
  static bool ParseHtml(std::string_view text, Color& out);
  // "#RRGGBB", or "#RRGGBBAA" with withAlpha; upper-case hex, channels clamped to 0..1 and
  // rounded to 8 bits.
  std::string ToHtml(bool withAlpha = false) const;
};

constexpr Color operator*(float s, const Color& c) { return c * s; }

// 8-bit RGBA colour (0..255 per channel), e.g. for vertex colours and image pixels.
struct Color32 {
  std::uint8_t r = 0;
  std::uint8_t g = 0;
  std::uint8_t b = 0;
  std::uint8_t a = 255;

  constexpr Color32() = default;
  constexpr Color32(std::uint8_t r0, std::uint8_t g0, std::uint8_t b0, std::uint8_t a0 = 255)
      : r(r0), g(g0), b(b0), a(a0) {}
  // Each channel clamped to 0..1 and rounded to the nearest of 0..255.
  constexpr explicit Color32(const Color& c)
      : r(ToByte(c.r)), g(ToByte(c.g)), b(ToByte(c.b)), a(ToByte(c.a)) {}

  // Channels divided by 255.
  constexpr Color ToColor() const {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f,
            static_cast<float>(b) / 255.0f, static_cast<float>(a) / 255.0f};
  }
  constexpr bool operator==(const Color32&) const = default;

  // Channel 0..1 to 0..255, clamped and rounded to nearest.
  static constexpr std::uint8_t ToByte(float v) {
    return static_cast<std::uint8_t>(Clamp01(v) * 255.0f + 0.5f);
  }
};

inline bool Color::ParseHtml(std::string_view text, Color& out) {
  if (text.size() != 7 && text.size() != 9) return false;
  if (text[0] != '#') return false;
  float channels[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
    int byte = 0;
    for (std::size_t k = 1; k <= 2; ++k) {
      const char c = text[i + k];
      int digit = 0;
      if (c >= '0' && c <= '9') {
        digit = c - '0';
      } else if (c >= 'a' && c <= 'f') {
        digit = c - 'a' + 10;
      } else if (c >= 'A' && c <= 'F') {
        digit = c - 'A' + 10;
      } else {
        return false;
      }
      byte = byte * 16 + digit;
    }
    channels[i / 2] = static_cast<float>(byte) / 255.0f;
  }
  out = {channels[0], channels[1], channels[2], channels[3]};
  return true;
}

inline std::string Color::ToHtml(bool withAlpha) const {
  static constexpr char kHex[] = "0123456789ABCDEF";
  const Color32 c(*this);
  const std::uint8_t bytes[4] = {c.r, c.g, c.b, c.a};
  std::string s = "#";
  for (int i = 0; i < (withAlpha ? 4 : 3); ++i) {
    s += kHex[bytes[i] >> 4];
    s += kHex[bytes[i] & 0xF];
  }
  return s;
}

}  // namespace host
