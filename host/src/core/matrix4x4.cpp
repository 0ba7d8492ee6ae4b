/*
 * Builds and combines 4x4 float matrices that act on column vectors: a point stands on the right
 * of the product and the translation sits in column 3. Translate, Rotate and Scale all go through
 * TRS, while LookAt and Perspective fill the elements for a camera that looks along +z. Inverse
 * and Determinant share one cofactor routine.
 */
#include "host/core/matrix4x4.h"

#include <cmath>

#include "host/core/mathf.h"

namespace host {

namespace {

// Cofactor expansion shared by Inverse and Determinant: fills `inv` with the adjugate
// (column-major, like m) and returns the determinant.
float Adjugate(const float* m, float* inv) {
  inv[0] = m[5] * m[10] * m[15] - m[5] * m[11] * m[14] - m[9] * m[6] * m[15] +
           m[9] * m[7] * m[14] + m[13] * m[6] * m[11] - m[13] * m[7] * m[10];
  inv[4] = -m[4] * m[10] * m[15] + m[4] * m[11] * m[14] + m[8] * m[6] * m[15] -
           m[8] * m[7] * m[14] - m[12] * m[6] * m[11] + m[12] * m[7] * m[10];
  inv[8] = m[4] * m[9] * m[15] - m[4] * m[11] * m[13] - m[8] * m[5] * m[15] +
           m[8] * m[7] * m[13] + m[12] * m[5] * m[11] - m[12] * m[7] * m[9];
  inv[12] = -m[4] * m[9] * m[14] + m[4] * m[10] * m[13] + m[8] * m[5] * m[14] -
            m[8] * m[6] * m[13] - m[12] * m[5] * m[10] + m[12] * m[6] * m[9];
  inv[1] = -m[1] * m[10] * m[15] + m[1] * m[11] * m[14] + m[9] * m[2] * m[15] -
           m[9] * m[3] * m[14] - m[13] * m[2] * m[11] + m[13] * m[3] * m[10];
  inv[5] = m[0] * m[10] * m[15] - m[0] * m[11] * m[14] - m[8] * m[2] * m[15] +
           m[8] * m[3] * m[14] + m[12] * m[2] * m[11] - m[12] * m[3] * m[10];
  inv[9] = -m[0] * m[9] * m[15] + m[0] * m[11] * m[13] + m[8] * m[1] * m[15] -
           m[8] * m[3] * m[13] - m[12] * m[1] * m[11] + m[12] * m[3] * m[9];
  inv[13] = m[0] * m[9] * m[14] - m[0] * m[10] * m[13] - m[8] * m[1] * m[14] +
            m[8] * m[2] * m[13] + m[12] * m[1] * m[10] - m[12] * m[2] * m[9];
  inv[2] = m[1] * m[6] * m[15] - m[1] * m[7] * m[14] - m[5] * m[2] * m[15] +
           m[5] * m[3] * m[14] + m[13] * m[2] * m[7] - m[13] * m[3] * m[6];
  inv[6] = -m[0] * m[6] * m[15] + m[0] * m[7] * m[14] + m[4] * m[2] * m[15] -
           m[4] * m[3] * m[14] - m[12] * m[2] * m[7] + m[12] * m[3] * m[6];
  inv[10] = m[0] * m[5] * m[15] - m[0] * m[7] * m[13] - m[4] * m[1] * m[15] +
            m[4] * m[3] * m[13] + m[12] * m[1] * m[7] - m[12] * m[3] * m[5];
  inv[14] = -m[0] * m[5] * m[14] + m[0] * m[6] * m[13] + m[4] * m[1] * m[14] -
            m[4] * m[2] * m[13] - m[12] * m[1] * m[6] + m[12] * m[2] * m[5];
  inv[3] = -m[1] * m[6] * m[11] + m[1] * m[7] * m[10] + m[5] * m[2] * m[11] -
           m[5] * m[3] * m[10] - m[9] * m[2] * m[7] + m[9] * m[3] * m[6];
  inv[7] = m[0] * m[6] * m[11] - m[0] * m[7] * m[10] - m[4] * m[2] * m[11] +
           m[4] * m[3] * m[10] + m[8] * m[2] * m[7] - m[8] * m[3] * m[6];
  inv[11] = -m[0] * m[5] * m[11] + m[0] * m[7] * m[9] + m[4] * m[1] * m[11] -
            m[4] * m[3] * m[9] - m[8] * m[1] * m[7] + m[8] * m[3] * m[5];
  inv[15] = m[0] * m[5] * m[10] - m[0] * m[6] * m[9] - m[4] * m[1] * m[10] +
            m[4] * m[2] * m[9] + m[8] * m[1] * m[6] - m[8] * m[2] * m[5];
  // Row 0 of the adjugate times column 0 of m; in column-major order that row is at 0, 4, 8 and
  // 12. inv must not overlap m, whose original elements are read to the end.
  return m[0] * inv[0] + m[1] * inv[4] + m[2] * inv[8] + m[3] * inv[12];
}

}  // namespace

// The product applies o first and this matrix second, so TRS(p, r, s) matches Translate(p) *
// Rotate(r) * Scale(s).
Matrix4x4 Matrix4x4::operator*(const Matrix4x4& o) const {
  Matrix4x4 r = Zero();
  for (int col = 0; col < 4; ++col) {
    for (int row = 0; row < 4; ++row) {
      float sum = 0.0f;
      for (int k = 0; k < 4; ++k) sum += at(row, k) * o.at(k, col);
      r.at(row, col) = sum;
    }
  }
  return r;
}

Vector3 Matrix4x4::MultiplyPoint(const Vector3& p) const {
  const Vector4 v = *this * Vector4(p, 1.0f);
  // After an affine matrix such as one from TRS, v.w is 1 and this changes nothing; after
  // Perspective it is the point's z, and the division shrinks what is farther away.
  const float invW = 1.0f / v.w;
  return {v.x * invW, v.y * invW, v.z * invW};
}

Matrix4x4 Matrix4x4::Inverse() const {
  Matrix4x4 r;
  const float det = Adjugate(m, r.m);
  const float invDet = 1.0f / det;
  // A tiny det can make 1 / det infinite without being zero, and a NaN det fails isfinite too.
  // Each case returns the zero matrix, the only sign of failure a caller gets.
  if (det == 0.0f || !std::isfinite(invDet)) return Zero();
  for (float& e : r.m) e *= invDet;
  return r;
}

Matrix4x4 Matrix4x4::Transpose() const {
  Matrix4x4 r;
  for (int row = 0; row < 4; ++row) {
    for (int col = 0; col < 4; ++col) r.at(row, col) = at(col, row);
  }
  return r;
}

float Matrix4x4::Determinant() const {
  float adj[16];
  return Adjugate(m, adj);
}

Matrix4x4 Matrix4x4::TRS(const Vector3& position, const Quaternion& rotation,
                         const Vector3& scale) {
  // Each column is the image of one axis, so a point is scaled, then turned, then moved. With no
  // rotation, scale.x 2 and position.x 5, a point at x 1 lands at 1 * 2 + 5 = 7.
  const Vector3 right = rotation * Vector3::Right() * scale.x;
  const Vector3 up = rotation * Vector3::Up() * scale.y;
  const Vector3 forward = rotation * Vector3::Forward() * scale.z;
  Matrix4x4 r;
  r.SetColumn(0, Vector4(right, 0.0f));
  r.SetColumn(1, Vector4(up, 0.0f));
  r.SetColumn(2, Vector4(forward, 0.0f));
  r.SetColumn(3, Vector4(position, 1.0f));
  return r;
}

Matrix4x4 Matrix4x4::Translate(const Vector3& offset) {
  return TRS(offset, Quaternion::Identity(), Vector3::One());
}

Matrix4x4 Matrix4x4::Rotate(const Quaternion& rotation) {
  return TRS(Vector3::Zero(), rotation, Vector3::One());
}

Matrix4x4 Matrix4x4::Scale(const Vector3& scale) {
  return TRS(Vector3::Zero(), Quaternion::Identity(), scale);
}

Matrix4x4 Matrix4x4::Perspective(float fovYDegrees, float aspect, float zNear, float zFar) {
  const float f = 1.0f / std::tan(fovYDegrees * kDeg2Rad * 0.5f);
  Matrix4x4 r = Zero();
  r.at(0, 0) = f / aspect;
  r.at(1, 1) = f;
  // With the next element this maps zNear..zFar to -1..1 once w is divided out. For planes 1 and 3
  // the two elements are 2 and -3: z 1 gives (2 - 3) / 1 = -1, z 3 gives (6 - 3) / 3 = 1. The
  // planes must differ.
  r.at(2, 2) = (zFar + zNear) / (zFar - zNear);
  r.at(2, 3) = -2.0f * zFar * zNear / (zFar - zNear);
  r.at(3, 2) = 1.0f;
  return r;
}

Matrix4x4 Matrix4x4::LookAt(const Vector3& eye, const Vector3& target, const Vector3& up) {
  // The camera's world matrix is a rotation then a move to eye; the view matrix undoes it:
  // rotation rows are the camera axes, translation is -axis . eye.
  const Quaternion rotation = Quaternion::LookRotation(target - eye, up);
  const Vector3 axes[3] = {rotation.Right(), rotation.Up(), rotation.Forward()};
  // Only rows 0 to 2 are set below; the view matrix relies on the default constructor for a last
  // row of 0, 0, 0, 1.
  Matrix4x4 r;
  for (int row = 0; row < 3; ++row) {
    r.SetRow(row, Vector4(axes[row], -Vector3::Dot(axes[row], eye)));
  }
  return r;
}

bool ApproxEqual(const Matrix4x4& a, const Matrix4x4& b, float eps) {
  for (int i = 0; i < 16; ++i) {
    if (std::fabs(a.m[i] - b.m[i]) > eps) return false;
  }
  return true;
}

}  // namespace host
