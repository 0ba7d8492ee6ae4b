// The backend-free half of NavGeometry: box triangles. Collecting colliders needs the physics
// components' types and lives beside the Recast code (host/backends/detour/nav_collect.cpp).
#include "host/nav/nav_geometry.h"

#include "host/core/matrix4x4.h"

namespace host {

void NavGeometry::AddBox(const Matrix4x4& localToWorld, const Vector3& center, const Vector3& size) {
  const Vector3 h = size * 0.5f;
  const int base = static_cast<int>(vertices.size());
  for (int i = 0; i < 8; ++i) {
    const Vector3 local{center.x + ((i & 1) != 0 ? h.x : -h.x), center.y + ((i & 2) != 0 ? h.y : -h.y),
                        center.z + ((i & 4) != 0 ? h.z : -h.z)};
    vertices.push_back(localToWorld.MultiplyPoint3x4(local));
  }
  const Vector3 boxCentre = localToWorld.MultiplyPoint3x4(center);
  // Each face by its four corners (bit 0: +x, bit 1: +y, bit 2: +z), split into two triangles.
  static constexpr int kFaces[6][4] = {{0, 2, 6, 4}, {1, 3, 7, 5}, {0, 1, 5, 4},
                                       {2, 3, 7, 6}, {0, 1, 3, 2}, {4, 5, 7, 6}};
  for (const auto& f : kFaces) {
    const int q[4] = {base + f[0], base + f[1], base + f[2], base + f[3]};
    for (int t = 0; t < 2; ++t) {
      int a = q[0];
      int b = q[1 + t];
      int c = q[2 + t];
      const Vector3& va = vertices[static_cast<std::size_t>(a)];
      const Vector3& vb = vertices[static_cast<std::size_t>(b)];
      const Vector3& vc = vertices[static_cast<std::size_t>(c)];
      const Vector3 n = Vector3::Cross(vb - va, vc - va);
      const Vector3 out = (va + vb + vc) / 3.0f - boxCentre;
      if (Vector3::Dot(n, out) < 0.0f) std::swap(b, c);  // face away from the box
      triangles.insert(triangles.end(), {a, b, c});
    }
  }
}

}  // namespace host
