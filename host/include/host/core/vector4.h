/*
 * Four-component float arithmetic that treats w like x, y and z in sums, scaling, length, dot
 * product and comparison, and leaves the caller to track whether a result is still a point or a
 * direction.
 */
#pragma once
// 4D vectors: homogeneous points (w = 1) and directions (w = 0) for matrix work.
#include <cmath>

#include "host/core/vector3.h"

namespace host {

struct Vector4 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 0.0f;

  constexpr Vector4() = default;
  constexpr Vector4(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}
  constexpr Vector4(const Vector3& v, float w0) : x(v.x), y(v.y), z(v.z), w(w0) {}
  // Drops w (no perspective divide).
  constexpr explicit operator Vector3() const { return {x, y, z}; }

  static constexpr Vector4 Zero() { return {0.0f, 0.0f, 0.0f, 0.0f}; }
  static constexpr Vector4 One() { return {1.0f, 1.0f, 1.0f, 1.0f}; }

  constexpr Vector4 operator-() const { return {-x, -y, -z, -w}; }
  // w is added too: point plus direction keeps w = 1, but point plus point gives w = 2.
  constexpr Vector4 operator+(const Vector4& o) const {
    return {x + o.x, y + o.y, z + o.z, w + o.w};
  }
  // The difference of two points has w = 0, so it is a direction.
  constexpr Vector4 operator-(const Vector4& o) const {
    return {x - o.x, y - o.y, z - o.z, w - o.w};
  }
  // Scales w as well, so a point times 2 ends with w = 2.
  constexpr Vector4 operator*(float s) const { return {x * s, y * s, z * s, w * s}; }
  constexpr Vector4 operator/(float s) const { return {x / s, y / s, z / s, w / s}; }
  // The full sum is built before the assignment, so v += v reads no half-updated component.
  constexpr Vector4& operator+=(const Vector4& o) { return *this = *this + o; }
  constexpr Vector4& operator-=(const Vector4& o) { return *this = *this - o; }
  constexpr Vector4& operator*=(float s) { return *this = *this * s; }
  constexpr Vector4& operator/=(float s) { return *this = *this / s; }

  // Approximate: true when the points are less than 1e-5 apart.
  constexpr bool operator==(const Vector4& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  constexpr bool operator!=(const Vector4& o) const { return !(*this == o); }

  // Includes w: the point (3, 4, 0, 1) gives 26, the direction (3, 4, 0, 0) gives 25.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }

  static constexpr float Dot(const Vector4& a, const Vector4& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }
};

constexpr Vector4 operator*(float s, const Vector4& v) { return v * s; }

}  // namespace host
