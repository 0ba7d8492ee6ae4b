#pragma once
// Rotations as unit quaternions. Angles in degrees. World axes x right, y up, z forward
// (left-handed): a positive angle about an axis turns clockwise when looking along the axis,
// so AngleAxis(90, Up) * Forward == Right.
//
// Composition: (a * b) applies b first, then a; (a * b) * v == a * (b * v).
// Euler angles (x, y, z) apply z about Forward, then x about Right, then y about Up:
//   Euler(x, y, z) == AngleAxis(y, Up) * AngleAxis(x, Right) * AngleAxis(z, Forward).
#include <cmath>

#include "host/core/mathf.h"
#include "host/core/vector3.h"

namespace host {

struct Quaternion {
  float x = 0.0f;
  float y = 0.0f;
  float z = 0.0f;
  float w = 1.0f;  // A default-constructed Quaternion is the identity rotation.

  constexpr Quaternion() = default;
  constexpr Quaternion(float x0, float y0, float z0, float w0) : x(x0), y(y0), z(z0), w(w0) {}

  static constexpr Quaternion Identity() { return {0.0f, 0.0f, 0.0f, 1.0f}; }

  // Rotation that applies o first, then this.
  constexpr Quaternion operator*(const Quaternion& o) const {
    return {w * o.x + x * o.w + y * o.z - z * o.y,
            w * o.y + y * o.w + z * o.x - x * o.z,
            w * o.z + z * o.w + x * o.y - y * o.x,
            w * o.w - x * o.x - y * o.y - z * o.z};
  }
  constexpr Quaternion& operator*=(const Quaternion& o) { return *this = *this * o; }
  // v rotated by this (which must be unit length).
  constexpr Vector3 operator*(const Vector3& v) const {
    const Vector3 q{x, y, z};
    const Vector3 t = Vector3::Cross(q, v) * 2.0f;
    return v + t * w + Vector3::Cross(q, t);
  }
  // Approximate: true when both describe the same rotation (|Dot| > 1 - 1e-6), so q and -q
  // are equal.
  constexpr bool operator==(const Quaternion& o) const {
    const float d = Dot(*this, o);
    return (d < 0.0f ? -d : d) > 1.0f - 1e-6f;
  }
  constexpr bool operator!=(const Quaternion& o) const { return !(*this == o); }

  // 4D dot product; for unit quaternions, cos of half the angle between them (up to sign).
  static constexpr float Dot(const Quaternion& a, const Quaternion& b) {
    return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w;
  }

  // Rotation of `degrees` about `axis` (any non-zero length); identity for a zero axis.
  static Quaternion AngleAxis(float degrees, const Vector3& axis);
  // Angle (degrees, [0, 360)) and unit axis of this rotation; axis is Right for the identity.
  void ToAngleAxis(float& degrees, Vector3& axis) const;

  // Rotation from Euler angles in degrees; order z, then x, then y (see top of file).
  static Quaternion Euler(float xDegrees, float yDegrees, float zDegrees);
  static Quaternion Euler(const Vector3& degrees) { return Euler(degrees.x, degrees.y, degrees.z); }
  // Euler angles in degrees, each in [0, 360), with Euler(EulerAngles()) == *this. When x is
  // at +-90 (gimbal lock) z is reported as 0 and y carries the whole turn.
  Vector3 EulerAngles() const;

  // Rotation whose Forward is `forward` and whose Up is as close to `up` as possible.
  // Zero forward gives the identity. When forward is parallel to up the result is the
  // shortest rotation taking Forward onto forward.
  static Quaternion LookRotation(const Vector3& forward, const Vector3& up = Vector3::Up());
  // Shortest rotation taking direction `from` onto direction `to` (any lengths). Opposite
  // directions give a half turn about some axis perpendicular to `from`.
  static Quaternion FromToRotation(const Vector3& from, const Vector3& to);

  // The reverse rotation (conjugate over squared length).
  static Quaternion Inverse(const Quaternion& q);
  // Unit-length copy; identity if q is (near) zero.
  static Quaternion Normalized(const Quaternion& q);
  Quaternion Normalized() const { return Normalized(*this); }
  void Normalize() { *this = Normalized(*this); }

  // Angle in degrees between two rotations, [0, 180].
  static float Angle(const Quaternion& a, const Quaternion& b);
  // Spherical interpolation along the shortest path, t limited to [0, 1].
  static Quaternion Slerp(const Quaternion& a, const Quaternion& b, float t);
  // Spherical interpolation along the shortest path; t outside [0, 1] extrapolates.
  static Quaternion SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation along the shortest path, t limited to [0, 1]; cheaper than
  // Slerp, not constant speed.
  static Quaternion Lerp(const Quaternion& a, const Quaternion& b, float t);
  // Normalised linear interpolation, t unclamped.
  static Quaternion LerpUnclamped(const Quaternion& a, const Quaternion& b, float t);
  // `from` turned towards `to` by at most maxDegreesDelta, never past `to`. A negative
  // maxDegreesDelta turns away from `to` (without limit).
  static Quaternion RotateTowards(const Quaternion& from, const Quaternion& to,
                                  float maxDegreesDelta);

  // The rotated world axes.
  constexpr Vector3 Forward() const { return *this * Vector3::Forward(); }
  constexpr Vector3 Up() const { return *this * Vector3::Up(); }
  constexpr Vector3 Right() const { return *this * Vector3::Right(); }
};

}  // namespace host
