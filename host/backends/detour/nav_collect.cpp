// NavGeometry::CollectStatic: the world's static colliders as triangles. It needs the physics
// components' types, so it lives with the backend rather than in the backend-free core.
#include <fmt/format.h>

#include <algorithm>

#include "host/core/matrix4x4.h"
#include "host/nav/nav_geometry.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/scene/world.h"

namespace host {

namespace {

// The world-axis bounds of a box placed by `m`.
void BoxBounds(const Matrix4x4& m, const Vector3& center, const Vector3& size, Vector3& lo, Vector3& hi) {
  const Vector3 h = size * 0.5f;
  lo = Vector3{1e30f, 1e30f, 1e30f};
  hi = -lo;
  for (int i = 0; i < 8; ++i) {
    const Vector3 p =
        m.MultiplyPoint3x4({center.x + ((i & 1) != 0 ? h.x : -h.x), center.y + ((i & 2) != 0 ? h.y : -h.y),
                            center.z + ((i & 4) != 0 ? h.z : -h.z)});
    lo = {std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z)};
    hi = {std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z)};
  }
}

}  // namespace

Status NavGeometry::CollectStatic(const World& world, const Vector3& min, const Vector3& max) {
  std::size_t colliders = 0;
  Status status = Status::Ok();
  world.ForEachObjectOfType<Collider>(false, [&](Collider* c) {
    if (!status || !c->enabled() || c->isTrigger() || c->gameObject().GetComponent<Rigidbody>() != nullptr) return;
    const Transform& t = c->transform();
    const Matrix4x4& m = t.localToWorldMatrix();
    Vector3 size;
    if (const auto* box = dynamic_cast<const BoxCollider*>(c)) {
      size = box->size();
    } else if (const auto* sphere = dynamic_cast<const SphereCollider*>(c)) {
      // The sphere's radius scales by the largest scale axis: undo each axis's own scale.
      const Vector3 s = t.lossyScale();
      const float r = sphere->radius() * std::max({std::abs(s.x), std::abs(s.y), std::abs(s.z)});
      auto axis = [r](float k) { return std::abs(k) > 1e-6f ? 2.0f * r / std::abs(k) : 0.0f; };
      size = {axis(s.x), axis(s.y), axis(s.z)};
    } else if (const auto* capsule = dynamic_cast<const CapsuleCollider*>(c)) {
      const float d = 2.0f * capsule->radius();
      const float len = std::max(capsule->height(), d);
      switch (capsule->direction()) {
        case CapsuleCollider::Axis::X:
          size = {len, d, d};
          break;
        case CapsuleCollider::Axis::Y:
          size = {d, len, d};
          break;
        case CapsuleCollider::Axis::Z:
          size = {d, d, len};
          break;
      }
    } else {
      return;  // a shape this builder does not know
    }
    Vector3 lo;
    Vector3 hi;
    BoxBounds(m, c->center(), size, lo, hi);
    if (hi.x < min.x || lo.x > max.x || hi.y < min.y || lo.y > max.y || hi.z < min.z || lo.z > max.z) return;
    if (++colliders > kMaxColliders) {
      status = Status::Fail(
          "nav.too_much_geometry",
          fmt::format("nav.too_much_geometry: more than {} static colliders in the volume", kMaxColliders));
      return;
    }
    AddBox(m, c->center(), size);
  });
  return status;
}

}  // namespace host
