#pragma once
// 2D vectors: screen positions, UI sizes, ground-plane directions.
#include <cmath>

#include "host/core/mathf.h"

namespace host {

struct Vector2 {
  float x = 0.0f;
  float y = 0.0f;

  constexpr Vector2() = default;
  constexpr Vector2(float x0, float y0) : x(x0), y(y0) {}

  static constexpr Vector2 Zero() { return {0.0f, 0.0f}; }
  static constexpr Vector2 One() { return {1.0f, 1.0f}; }
  static constexpr Vector2 Up() { return {0.0f, 1.0f}; }
  static constexpr Vector2 Down() { return {0.0f, -1.0f}; }
  static constexpr Vector2 Left() { return {-1.0f, 0.0f}; }
  static constexpr Vector2 Right() { return {1.0f, 0.0f}; }

  constexpr Vector2 operator-() const { return {-x, -y}; }
  constexpr Vector2 operator+(Vector2 o) const { return {x + o.x, y + o.y}; }
  constexpr Vector2 operator-(Vector2 o) const { return {x - o.x, y - o.y}; }
  constexpr Vector2 operator*(float s) const { return {x * s, y * s}; }
  constexpr Vector2 operator/(float s) const { return {x / s, y / s}; }
  constexpr Vector2& operator+=(Vector2 o) { x += o.x; y += o.y; return *this; }
  constexpr Vector2& operator-=(Vector2 o) { x -= o.x; y -= o.y; return *this; }
  constexpr Vector2& operator*=(float s) { x *= s; y *= s; return *this; }
  constexpr Vector2& operator/=(float s) { x /= s; y /= s; return *this; }

  // Approximate: true when the points are less than 1e-5 apart.
  constexpr bool operator==(Vector2 o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  constexpr bool operator!=(Vector2 o) const { return !(*this == o); }

  // Squared length; cheaper than Magnitude for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y; }
  // Length.
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; the zero vector when the length is below kEpsilon.
  Vector2 Normalized() const {
    const float m = Magnitude();
    return m > kEpsilon ? *this / m : Zero();
  }
  // Makes this vector unit length (or zero, as Normalized).
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(Vector2 a, Vector2 b) { return a.x * b.x + a.y * b.y; }
  static float Distance(Vector2 a, Vector2 b) { return (a - b).Magnitude(); }
  // Component-wise product.
  static constexpr Vector2 Scale(Vector2 a, Vector2 b) { return {a.x * b.x, a.y * b.y}; }
  static constexpr Vector2 Min(Vector2 a, Vector2 b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y};
  }
  static constexpr Vector2 Max(Vector2 a, Vector2 b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y};
  }
  // a..b by t limited to [0, 1].
  static constexpr Vector2 Lerp(Vector2 a, Vector2 b, float t) { return a + (b - a) * Clamp01(t); }
  // a..b by t; t outside [0, 1] extrapolates.
  static constexpr Vector2 LerpUnclamped(Vector2 a, Vector2 b, float t) { return a + (b - a) * t; }
  // current moved towards target by at most maxDistanceDelta, never past it.
  static Vector2 MoveTowards(Vector2 current, Vector2 target, float maxDistanceDelta) {
    const Vector2 to = target - current;
    const float sq = to.SqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + to / std::sqrt(sq) * maxDistanceDelta;
  }
  // v shortened to at most maxLength, direction kept.
  static Vector2 ClampMagnitude(Vector2 v, float maxLength) {
    const float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  // Unsigned angle between the directions in degrees, [0, 180]; 0 if either is (near) zero.
  static float Angle(Vector2 from, Vector2 to) {
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }
  // Angle in degrees, positive when turning from -> to is counter-clockwise (x right, y up).
  static float SignedAngle(Vector2 from, Vector2 to) {
    return Angle(from, to) * Sign(from.x * to.y - from.y * to.x);
  }
};

constexpr Vector2 operator*(float s, Vector2 v) { return v * s; }

}  // namespace host
