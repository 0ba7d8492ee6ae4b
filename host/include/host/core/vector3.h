#pragma once
// 3D vectors. World axes: x right, y up, z forward (left-handed). Angles in degrees.
#include <cmath>

#include "host/core/mathf.h"
#include "host/core/vector2.h"

namespace host {

struct Vector3 {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;

  constexpr Vector3() = default;
  constexpr Vector3(float x0, float y0, float z0 = 0.0f) : x(x0), y(y0), z(z0) {}
  // From a 2D vector with z = 0.
  constexpr Vector3(Vector2 v) : x(v.x), y(v.y), z(0.0f) {}  // NOLINT(google-explicit-constructor)
  // Drops z.
  constexpr explicit operator Vector2() const { return {x, y}; }

  static constexpr Vector3 Zero() { return {0.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 One() { return {1.0f, 1.0f, 1.0f}; }
  static constexpr Vector3 Up() { return {0.0f, 1.0f, 0.0f}; }
  static constexpr Vector3 Down() { return {0.0f, -1.0f, 0.0f}; }
  static constexpr Vector3 Left() { return {-1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Right() { return {1.0f, 0.0f, 0.0f}; }
  static constexpr Vector3 Forward() { return {0.0f, 0.0f, 1.0f}; }
  static constexpr Vector3 Back() { return {0.0f, 0.0f, -1.0f}; }

  constexpr Vector3 operator-() const { return {-x, -y, -z}; }
  constexpr Vector3 operator+(const Vector3& o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3 operator-(const Vector3& o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3 operator*(float s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3 operator/(float s) const { return {x / s, y / s, z / s}; }
  constexpr Vector3& operator+=(const Vector3& o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3& operator-=(const Vector3& o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3& operator*=(float s) { x *= s; y *= s; z *= s; return *this; }
  constexpr Vector3& operator/=(float s) { x /= s; y /= s; z /= s; return *this; }

  // Approximate: true when the points are less than 1e-5 apart.
  constexpr bool operator==(const Vector3& o) const { return (*this - o).SqrMagnitude() < 1e-10f; }
  constexpr bool operator!=(const Vector3& o) const { return !(*this == o); }

  // Squared length; cheaper than Magnitude for comparisons.
  constexpr float SqrMagnitude() const { return x * x + y * y + z * z; }
  // Length.
  float Magnitude() const { return std::sqrt(SqrMagnitude()); }
  // Unit vector in the same direction; the zero vector when the length is below kEpsilon.
  Vector3 Normalized() const {
    const float m = Magnitude();
    return m > kEpsilon ? *this / m : Zero();
  }
  // Makes this vector unit length (or zero, as Normalized).
  void Normalize() { *this = Normalized(); }

  static constexpr float Dot(const Vector3& a, const Vector3& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z;
  }
  // Usual cross product; with x right, y up, z forward, Cross(Right, Up) == Forward.
  static constexpr Vector3 Cross(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
  }
  static float Distance(const Vector3& a, const Vector3& b) { return (a - b).Magnitude(); }
  // Component-wise product.
  static constexpr Vector3 Scale(const Vector3& a, const Vector3& b) {
    return {a.x * b.x, a.y * b.y, a.z * b.z};
  }
  // Component-wise minimum.
  static constexpr Vector3 Min(const Vector3& a, const Vector3& b) {
    return {a.x < b.x ? a.x : b.x, a.y < b.y ? a.y : b.y, a.z < b.z ? a.z : b.z};
  }
  // Component-wise maximum.
  static constexpr Vector3 Max(const Vector3& a, const Vector3& b) {
    return {a.x > b.x ? a.x : b.x, a.y > b.y ? a.y : b.y, a.z > b.z ? a.z : b.z};
  }
  // a..b by t limited to [0, 1].
  static constexpr Vector3 Lerp(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * Clamp01(t);
  }
  // a..b by t; t outside [0, 1] extrapolates.
  static constexpr Vector3 LerpUnclamped(const Vector3& a, const Vector3& b, float t) {
    return a + (b - a) * t;
  }
  // current moved towards target by at most maxDistanceDelta, never past it.
  static Vector3 MoveTowards(const Vector3& current, const Vector3& target,
                             float maxDistanceDelta) {
    const Vector3 to = target - current;
    const float sq = to.SqrMagnitude();
    if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) {
      return target;
    }
    return current + to / std::sqrt(sq) * maxDistanceDelta;
  }
  // v shortened to at most maxLength, direction kept.
  static Vector3 ClampMagnitude(const Vector3& v, float maxLength) {
    const float sq = v.SqrMagnitude();
    if (sq > maxLength * maxLength) return v / std::sqrt(sq) * maxLength;
    return v;
  }
  // v's component along onNormal (any length); zero when onNormal is (near) zero.
  static constexpr Vector3 Project(const Vector3& v, const Vector3& onNormal) {
    const float sq = Dot(onNormal, onNormal);
    if (sq < 1e-15f) return Zero();
    return onNormal * (Dot(v, onNormal) / sq);
  }
  // v with its component along planeNormal removed.
  static constexpr Vector3 ProjectOnPlane(const Vector3& v, const Vector3& planeNormal) {
    return v - Project(v, planeNormal);
  }
  // direction mirrored off a surface with unit normal `normal`.
  static constexpr Vector3 Reflect(const Vector3& direction, const Vector3& normal) {
    return direction - normal * (2.0f * Dot(normal, direction));
  }
  // Unsigned angle between the directions in degrees, [0, 180]; 0 if either is (near) zero.
  static float Angle(const Vector3& from, const Vector3& to) {
    const float denom = std::sqrt(from.SqrMagnitude() * to.SqrMagnitude());
    if (denom < 1e-15f) return 0.0f;
    return std::acos(Clamp(Dot(from, to) / denom, -1.0f, 1.0f)) * kRad2Deg;
  }
  // Angle in degrees, positive when from -> to turns clockwise looking along axis (the
  // left-handed sense: SignedAngle(Forward, Right, Up) == 90).
  static float SignedAngle(const Vector3& from, const Vector3& to, const Vector3& axis) {
    return Angle(from, to) * Sign(Dot(axis, Cross(from, to)));
  }

  // Critically damped spring towards target: arrives in about smoothTime seconds, never
  // faster than maxSpeed (units/s; kInfinity for none), never past target. velocity is the
  // caller's state (units/s); deltaTime in seconds.
  static Vector3 SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime);
  // current turned towards target by at most maxDegreesDelta, its length moved towards
  // target's by at most maxMagnitudeDelta; never past target. A negative maxDegreesDelta turns
  // away. If either vector is zero it just moves towards target like MoveTowards.
  static Vector3 RotateTowards(const Vector3& current, const Vector3& target,
                               float maxDegreesDelta, float maxMagnitudeDelta);
  // Spherical interpolation by t limited to [0, 1]: direction turns along the great circle,
  // length interpolates linearly.
  static Vector3 Slerp(const Vector3& a, const Vector3& b, float t);
  // As Slerp with t unclamped.
  static Vector3 SlerpUnclamped(const Vector3& a, const Vector3& b, float t);
};

constexpr Vector3 operator*(float s, const Vector3& v) { return v * s; }

// True when a and b are less than eps apart.
constexpr bool ApproxEqual(const Vector3& a, const Vector3& b, float eps = 1e-5f) {
  return (a - b).SqrMagnitude() < eps * eps;
}

}  // namespace host
