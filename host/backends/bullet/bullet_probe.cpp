/*
 * Runs ray tests with Bullet's own routines, either through the dynamics world's rayTest or
 * against one box whose frame comes from its ColliderState. Each ray becomes a from-to segment,
 * and the hit fraction along it is scaled by maxDistance to give a distance. The box checks read
 * the pose physics last placed, so a transform moved since then does not count until it is synced.
 */
#include "host_backends/bullet_probe.h"

#include <LinearMath/btAabbUtil2.h>
#include <LinearMath/btAlignedAllocator.h>

#include <cmath>

#include "bullet_engine.h"

namespace host::bullet_probe {

using physics_detail::ColliderState;
using physics_detail::FromBt;
using physics_detail::ToBt;

bool RawRaycast(PhysicsWorld& physics, const Vector3& origin, const Vector3& direction, float maxDistance,
                std::uint32_t layerMask, RaycastHit& hit) {
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction.Normalized() * maxDistance);
  btCollisionWorld::ClosestRayResultCallback cb(from, to);
  // All group bits set passes any proxy with a nonzero mask, so the proxy's own group, tested
  // against layerMask, decides alone.
  cb.m_collisionFilterGroup = -1;
  cb.m_collisionFilterMask = static_cast<int>(layerMask);
  physics.engine().dynamics.rayTest(from, to, cb);
  if (!cb.hasHit()) return false;
  const auto* s = static_cast<const ColliderState*>(cb.m_collisionObject->getUserPointer());
  hit.collider = s != nullptr ? s->collider : nullptr;
  // The fraction runs from 0 to 1 along the segment: 0.25 with maxDistance 40 is a distance of 10.
  hit.distance = cb.m_closestHitFraction * maxDistance;
  hit.point = FromBt(cb.m_hitPointWorld);
  hit.normal = FromBt(cb.m_hitNormalWorld);
  return true;
}

namespace {
bool BoxFrame(const Collider& box, btTransform& world, btVector3& half) {
  const ColliderState* s = box.state();
  if (s == nullptr || s->kind != physics_detail::ShapeKind::Box) return false;
  world = s->WorldTransform();
  half = s->halfExtents;
  return true;
}
}  // namespace

bool ExactBoxRaycast(const Collider& box, const Vector3& origin, const Vector3& direction, float maxDistance,
                     RaycastHit& hit) {
  btTransform w;
  btVector3 half;
  if (!BoxFrame(box, w, half)) return false;
  const btVector3 from = ToBt(origin);
  const btVector3 to = ToBt(origin + direction.Normalized() * maxDistance);
  const btVector3 a = w.invXform(from);
  const btVector3 b = w.invXform(to);
  btScalar param = 1;
  btVector3 n;
  // In the box's frame the bounds are simply -half to half. param goes in as the upper limit and
  // comes out as the entry fraction; an entry exactly at the ray's end counts as a miss.
  if (!btRayAabb(a, b, -half, half, param, n) || param >= 1) return false;
  hit.collider = const_cast<Collider*>(&box);
  hit.distance = param * maxDistance;
  hit.point = FromBt(from + (to - from) * param);
  hit.normal = FromBt(w.getBasis() * n);
  return true;
}

bool IsBoxFaceNormalAt(const Collider& box, const Vector3& worldPoint, const Vector3& worldNormal) {
  btTransform w;
  btVector3 half;
  if (!BoxFrame(box, w, half)) return false;
  const btVector3 n = w.getBasis().transpose() * ToBt(worldNormal);
  const btVector3 p = w.invXform(ToBt(worldPoint));
  for (int i = 0; i < 3; ++i) {
    // Finds the axis the local normal lies along, then measures to the face on that side: with
    // half 0.5, normal -1 and point -0.5 on that axis, 0.5 - 0.5 = 0 passes.
    if (std::fabs(std::fabs(n[i]) - 1) < 1e-4f) return std::fabs(p[i] * (n[i] > 0 ? 1 : -1) - half[i]) <= 1e-4f;
  }
  return false;
}

void SetAllocator(void* (*allocate)(std::size_t), void (*release)(void*)) {
  // Bullet keeps these hooks in globals shared by all engines in the process. Swapping them while
  // Bullet memory is live can release old blocks through the new function.
  btAlignedAllocSetCustom(allocate, release);
}

}  // namespace host::bullet_probe
