/*
 * Whole-number 3D vectors with component-wise arithmetic in int, where ToVector3 leads out to
 * floats and FloorToInt and RoundToInt lead back, one component at a time.
 */
#pragma once
// Integer 3D vectors: grid cells and counts.
#include "host/core/mathf.h"
#include "host/core/vector3.h"

namespace host {

struct Vector3Int {
  int x = 0;
  int y = 0;
  int z = 0;

  constexpr Vector3Int() = default;
  constexpr Vector3Int(int x0, int y0, int z0 = 0) : x(x0), y(y0), z(z0) {}

  static constexpr Vector3Int Zero() { return {0, 0, 0}; }
  static constexpr Vector3Int One() { return {1, 1, 1}; }

  constexpr Vector3Int operator-() const { return {-x, -y, -z}; }
  constexpr Vector3Int operator+(Vector3Int o) const { return {x + o.x, y + o.y, z + o.z}; }
  constexpr Vector3Int operator-(Vector3Int o) const { return {x - o.x, y - o.y, z - o.z}; }
  constexpr Vector3Int operator*(int s) const { return {x * s, y * s, z * s}; }
  constexpr Vector3Int& operator+=(Vector3Int o) { x += o.x; y += o.y; z += o.z; return *this; }
  constexpr Vector3Int& operator-=(Vector3Int o) { x -= o.x; y -= o.y; z -= o.z; return *this; }
  constexpr Vector3Int& operator*=(int s) { x *= s; y *= s; z *= s; return *this; }
  // Exact match of all three components, unlike the tolerant comparison of the float vectors.
  constexpr bool operator==(const Vector3Int&) const = default;

  // A float holds every integer only up to 2^24 in magnitude; 16777217 becomes 16777216.
  constexpr Vector3 ToVector3() const {
    return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z)};
  }
  // Each component floored (towards -infinity).
  static Vector3Int FloorToInt(const Vector3& v) {
    // The host:: prefix is needed: inside the struct the plain name finds this member, which takes
    // a Vector3. -0.5 gives -1, not 0.
    return {host::FloorToInt(v.x), host::FloorToInt(v.y), host::FloorToInt(v.z)};
  }
  // Each component rounded to nearest, halves to even.
  static Vector3Int RoundToInt(const Vector3& v) {
    // 2.5 gives 2 and 3.5 gives 4.
    return {host::RoundToInt(v.x), host::RoundToInt(v.y), host::RoundToInt(v.z)};
  }
};

constexpr Vector3Int operator*(int s, Vector3Int v) { return v * s; }

}  // namespace host
