#include "host/core/quaternion.h"

#include <cmath>

#include "host/core/mathf.h"
#include "host/core/vector3.h"

namespace host {

namespace {

// Rotation whose matrix has the given unit, orthogonal columns (the images of Right, Up and
// Forward), by Shepperd's method: the largest diagonal term picks the stable formula.
Quaternion FromBasis(const Vector3& right, const Vector3& up, const Vector3& forward) {
  const float m00 = right.x, m10 = right.y, m20 = right.z;
  const float m01 = up.x, m11 = up.y, m21 = up.z;
  const float m02 = forward.x, m12 = forward.y, m22 = forward.z;
  const float trace = m00 + m11 + m22;
  Quaternion q;
  if (trace > 0.0f) {
    const float s = std::sqrt(trace + 1.0f) * 2.0f;
    q = {(m21 - m12) / s, (m02 - m20) / s, (m10 - m01) / s, 0.25f * s};
  } else if (m00 > m11 && m00 > m22) {
    const float s = std::sqrt(1.0f + m00 - m11 - m22) * 2.0f;
    q = {0.25f * s, (m01 + m10) / s, (m02 + m20) / s, (m21 - m12) / s};
  } else if (m11 > m22) {
    const float s = std::sqrt(1.0f + m11 - m00 - m22) * 2.0f;
    q = {(m01 + m10) / s, 0.25f * s, (m12 + m21) / s, (m02 - m20) / s};
  } else {
    const float s = std::sqrt(1.0f + m22 - m00 - m11) * 2.0f;
    q = {(m02 + m20) / s, (m12 + m21) / s, 0.25f * s, (m10 - m01) / s};
  }
  return Quaternion::Normalized(q);
}

// Degrees wrapped into [0, 360).
float WrapDegrees(float degrees) {
  const float r = Repeat(degrees, 360.0f);
  return r >= 360.0f ? 0.0f : r;
}

}  // namespace

Quaternion Quaternion::AngleAxis(float degrees, const Vector3& axis) {
  const Vector3 n = axis.Normalized();
  if (n == Vector3::Zero()) return Identity();
  const float half = degrees * kDeg2Rad * 0.5f;
  const float s = std::sin(half);
  return {n.x * s, n.y * s, n.z * s, std::cos(half)};
}

void Quaternion::ToAngleAxis(float& degrees, Vector3& axis) const {
  const Quaternion q = Normalized(*this);
  const float w0 = Clamp(q.w, -1.0f, 1.0f);
  const float s = std::sqrt(std::fmax(0.0f, 1.0f - w0 * w0));
  degrees = 2.0f * std::acos(w0) * kRad2Deg;
  if (s < 1e-6f) {
    degrees = 0.0f;
    axis = Vector3::Right();
    return;
  }
  axis = Vector3{q.x, q.y, q.z} / s;
  degrees = WrapDegrees(degrees);
}

Quaternion Quaternion::Euler(float xDegrees, float yDegrees, float zDegrees) {
  const float hx = xDegrees * kDeg2Rad * 0.5f;
  const float hy = yDegrees * kDeg2Rad * 0.5f;
  const float hz = zDegrees * kDeg2Rad * 0.5f;
  const float sx = std::sin(hx), cx = std::cos(hx);
  const float sy = std::sin(hy), cy = std::cos(hy);
  const float sz = std::sin(hz), cz = std::cos(hz);
  // Expansion of Y * X * Z with each factor a rotation about one axis.
  return {cy * sx * cz + sy * cx * sz,
          sy * cx * cz - cy * sx * sz,
          cy * cx * sz - sy * sx * cz,
          cy * cx * cz + sy * sx * sz};
}

Vector3 Quaternion::EulerAngles() const {
  const Quaternion q = Normalized(*this);
  // Rotation matrix elements (row, col) needed below. With R = Ry * Rx * Rz:
  // m12 = -sin x, m10 = cos x sin z, m11 = cos x cos z, m02 = sin y cos x, m22 = cos y cos x.
  const float m00 = 1.0f - 2.0f * (q.y * q.y + q.z * q.z);
  const float m02 = 2.0f * (q.x * q.z + q.w * q.y);
  const float m10 = 2.0f * (q.x * q.y + q.w * q.z);
  const float m11 = 1.0f - 2.0f * (q.x * q.x + q.z * q.z);
  const float m12 = 2.0f * (q.y * q.z - q.w * q.x);
  const float m20 = 2.0f * (q.x * q.z - q.w * q.y);
  const float m22 = 1.0f - 2.0f * (q.x * q.x + q.y * q.y);
  const float cosX = std::sqrt(m10 * m10 + m11 * m11);
  const float ex = std::atan2(-m12, cosX) * kRad2Deg;
  if (cosX < 1e-5f) {
    // Gimbal lock: y and z turn about the same axis, so all of it goes in y. With z = 0 the
    // matrix has m00 = cos y and m20 = -sin y.
    return {WrapDegrees(ex), WrapDegrees(std::atan2(-m20, m00) * kRad2Deg), 0.0f};
  }
  // Near the lock m02 and m22 are small and y is imprecise, so z is taken from what is left
  // of the rotation once x and y are undone; that keeps the round trip exact.
  const float ey = std::atan2(m02, m22) * kRad2Deg;
  const Quaternion rest = Inverse(Euler(ex, ey, 0.0f)) * q;
  const float ez = 2.0f * std::atan2(rest.z, rest.w) * kRad2Deg;
  return {WrapDegrees(ex), WrapDegrees(ey), WrapDegrees(ez)};
}

Quaternion Quaternion::LookRotation(const Vector3& forward, const Vector3& up) {
  const Vector3 f = forward.Normalized();
  if (f == Vector3::Zero()) return Identity();
  const Vector3 side = Vector3::Cross(up, f);
  if (side.SqrMagnitude() < 1e-10f) return FromToRotation(Vector3::Forward(), f);
  const Vector3 right = side.Normalized();
  return FromBasis(right, Vector3::Cross(f, right), f);
}

Quaternion Quaternion::FromToRotation(const Vector3& from, const Vector3& to) {
  const Vector3 a = from.Normalized();
  const Vector3 b = to.Normalized();
  if (a == Vector3::Zero() || b == Vector3::Zero()) return Identity();
  const float d = Vector3::Dot(a, b);
  if (d < -1.0f + 1e-6f) {
    Vector3 axis = Vector3::Cross(Vector3::Right(), a);
    if (axis.SqrMagnitude() < 1e-6f) axis = Vector3::Cross(Vector3::Up(), a);
    return AngleAxis(180.0f, axis);
  }
  const Vector3 c = Vector3::Cross(a, b);
  return Normalized({c.x, c.y, c.z, 1.0f + d});
}

Quaternion Quaternion::Inverse(const Quaternion& q) {
  const float sq = Dot(q, q);
  if (sq < 1e-20f) return Identity();
  return {-q.x / sq, -q.y / sq, -q.z / sq, q.w / sq};
}

Quaternion Quaternion::Normalized(const Quaternion& q) {
  const float len = std::sqrt(Dot(q, q));
  if (len < kEpsilon) return Identity();
  return {q.x / len, q.y / len, q.z / len, q.w / len};
}

float Quaternion::Angle(const Quaternion& a, const Quaternion& b) {
  const float d = std::fabs(Dot(a, b));
  if (d > 1.0f - 1e-6f) return 0.0f;
  return 2.0f * std::acos(d) * kRad2Deg;
}

Quaternion Quaternion::Slerp(const Quaternion& a, const Quaternion& b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::SlerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  float d = Dot(a, b);
  Quaternion end = b;
  if (d < 0.0f) {
    d = -d;
    end = {-b.x, -b.y, -b.z, -b.w};
  }
  float wa = 1.0f - t;
  float wb = t;
  if (d < 0.9995f) {
    const float theta = std::acos(d);
    const float s = std::sin(theta);
    wa = std::sin((1.0f - t) * theta) / s;
    wb = std::sin(t * theta) / s;
  }
  return Normalized({wa * a.x + wb * end.x, wa * a.y + wb * end.y, wa * a.z + wb * end.z,
                     wa * a.w + wb * end.w});
}

Quaternion Quaternion::Lerp(const Quaternion& a, const Quaternion& b, float t) {
  return LerpUnclamped(a, b, Clamp01(t));
}

Quaternion Quaternion::LerpUnclamped(const Quaternion& a, const Quaternion& b, float t) {
  const float sb = Dot(a, b) < 0.0f ? -t : t;
  const float sa = 1.0f - t;
  return Normalized({sa * a.x + sb * b.x, sa * a.y + sb * b.y, sa * a.z + sb * b.z,
                     sa * a.w + sb * b.w});
}

Quaternion Quaternion::RotateTowards(const Quaternion& from, const Quaternion& to,
                                     float maxDegreesDelta) {
  const float angle = Angle(from, to);
  if (angle == 0.0f) return to;
  return SlerpUnclamped(from, to, std::fmin(1.0f, maxDegreesDelta / angle));
}

}  // namespace host
