#pragma once
// 4x4 float matrices, stored column-major (m[col * 4 + row]) so `m` can go straight to GL.
// Points are column vectors: M * v; (A * B) * v == A * (B * v), so B applies first.
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/core/vector4.h"

namespace host {

struct Matrix4x4 {
  // A default-constructed matrix is the identity.
  float m[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};

  static constexpr Matrix4x4 Identity() { return {}; }
  static constexpr Matrix4x4 Zero() {
    Matrix4x4 r;
    for (float& e : r.m) e = 0.0f;
    return r;
  }

  // Element at (row, col), both 0..3.
  constexpr float& at(int row, int col) { return m[col * 4 + row]; }
  constexpr float at(int row, int col) const { return m[col * 4 + row]; }

  constexpr Vector4 GetColumn(int col) const {
    return {m[col * 4], m[col * 4 + 1], m[col * 4 + 2], m[col * 4 + 3]};
  }
  constexpr void SetColumn(int col, const Vector4& v) {
    m[col * 4] = v.x;
    m[col * 4 + 1] = v.y;
    m[col * 4 + 2] = v.z;
    m[col * 4 + 3] = v.w;
  }
  constexpr Vector4 GetRow(int row) const { return {m[row], m[4 + row], m[8 + row], m[12 + row]}; }
  constexpr void SetRow(int row, const Vector4& v) {
    m[row] = v.x;
    m[4 + row] = v.y;
    m[8 + row] = v.z;
    m[12 + row] = v.w;
  }
  // Translation part (the last column).
  constexpr Vector3 GetPosition() const { return {m[12], m[13], m[14]}; }

  // Matrix that applies o first, then this.
  Matrix4x4 operator*(const Matrix4x4& o) const;
  constexpr Vector4 operator*(const Vector4& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z + m[12] * v.w,
            m[1] * v.x + m[5] * v.y + m[9] * v.z + m[13] * v.w,
            m[2] * v.x + m[6] * v.y + m[10] * v.z + m[14] * v.w,
            m[3] * v.x + m[7] * v.y + m[11] * v.z + m[15] * v.w};
  }
  // Transforms a point with w = 1, dividing by the resulting w (for projections).
  Vector3 MultiplyPoint(const Vector3& p) const;
  // Transforms a point by the upper 3x4 only (affine matrices; no divide).
  constexpr Vector3 MultiplyPoint3x4(const Vector3& p) const {
    return {m[0] * p.x + m[4] * p.y + m[8] * p.z + m[12],
            m[1] * p.x + m[5] * p.y + m[9] * p.z + m[13],
            m[2] * p.x + m[6] * p.y + m[10] * p.z + m[14]};
  }
  // Transforms a direction (w = 0): no translation.
  constexpr Vector3 MultiplyVector(const Vector3& v) const {
    return {m[0] * v.x + m[4] * v.y + m[8] * v.z,
            m[1] * v.x + m[5] * v.y + m[9] * v.z,
            m[2] * v.x + m[6] * v.y + m[10] * v.z};
  }

  // General inverse. A singular matrix (determinant 0, or so small its reciprocal is not
  // finite) gives Zero().
  Matrix4x4 Inverse() const;
  Matrix4x4 Transpose() const;
  float Determinant() const;

  // Scale first, then rotate, then translate: TRS(p, r, s) * v == p + r * Scale(s, v).
  static Matrix4x4 TRS(const Vector3& position, const Quaternion& rotation, const Vector3& scale);
  static Matrix4x4 Translate(const Vector3& offset);
  static Matrix4x4 Rotate(const Quaternion& rotation);
  static Matrix4x4 Scale(const Vector3& scale);

  // GL-style projection for a left-handed view space where the camera looks down +z (x right,
  // y up). fovYDegrees is the full vertical field of view, aspect = width / height, near and
  // far (zNear, zFar) are positive distances along +z. Clip w equals view z; after the divide a
  // point at z = zNear lands at NDC z = -1 and z = zFar at +1; the frustum maps to [-1, 1]^3.
  static Matrix4x4 Perspective(float fovYDegrees, float aspect, float zNear, float zFar);
  // World-to-view matrix for the view space Perspective expects: the eye goes to the origin,
  // the direction to target to +z, and up (projected perpendicular to it) to +y, with +x to
  // the right. eye == target gives a view looking along world +z; up parallel to the view
  // direction picks the shortest rotation as Quaternion::LookRotation does.
  static Matrix4x4 LookAt(const Vector3& eye, const Vector3& target,
                          const Vector3& up = Vector3::Up());
};

// True when every element of a and b differs by at most eps.
bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps = 1e-5f);

}  // namespace host
