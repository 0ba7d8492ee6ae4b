#pragma once
// NavGeometry: the triangles a navigation mesh is built from, world space. Collected from a
// world's static colliders (enabled, on active objects, not triggers, without a Rigidbody):
// boxes exactly, spheres and capsules as the boxes that enclose them (the mesh keeps clear of a
// little more than the round shape). Each triangle faces out of its shape (its normal, by the
// right-hand rule on the vertex order, points away from the shape), whatever the transform.
#include <cstddef>
#include <vector>

#include "host/core/result.h"
#include "host/core/vector3.h"

namespace host {

struct Matrix4x4;
class World;

struct NavGeometry {
  // Bounds of what one build takes in; more fails with "nav.too_much_geometry".
  static constexpr std::size_t kMaxColliders = 20000;
  static constexpr std::size_t kMaxTriangles = kMaxColliders * 12;

  std::vector<Vector3> vertices;
  std::vector<int> triangles;  // three vertex indices per triangle

  std::size_t triangleCount() const { return triangles.size() / 3; }
  // A box of `size` (full edge lengths) around local `center`, placed by `localToWorld`'s
  // transform (the 12 triangles of its six faces).
  void AddBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size);
  // Every static collider of `world` whose world bounds touch the box min..max.
  Status CollectStatic(const World& world, const Vector3& min, const Vector3& max);
};

}  // namespace host
