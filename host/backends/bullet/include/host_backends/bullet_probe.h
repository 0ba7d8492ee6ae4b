#pragma once
// Bullet's own answers, for the tests and benchmarks that hold our physics against them. Nothing
// here is for game code: it reaches past PhysicsWorld into the Bullet world behind it.
#include <cstddef>
#include <cstdint>

#include "host/core/vector3.h"
#include "host/physics/physics_world.h"

namespace host::bullet_probe {

// Bullet's closest-hit btCollisionWorld::rayTest in `physics`'s world, on the layers of
// layerMask as last synced (the baseline our Raycast is measured against).
bool RawRaycast(PhysicsWorld& physics, const Vector3& origin, const Vector3& direction, float maxDistance,
                std::uint32_t layerMask, RaycastHit& hit);

// Bullet's exact ray/box slab test (btRayAabb) against one box collider as physics placed it.
bool ExactBoxRaycast(const Collider& box, const Vector3& origin, const Vector3& direction, float maxDistance,
                     RaycastHit& hit);

// True when `worldNormal` is the outward normal of a face of `box` that contains `worldPoint`
// (within 1e-4): at an edge or corner, every touching face's normal is right.
bool IsBoxFaceNormalAt(const Collider& box, const Vector3& worldPoint, const Vector3& worldNormal);

// Routes Bullet's own allocations through these functions (both null: Bullet's default).
void SetAllocator(void* (*allocate)(std::size_t), void (*release)(void*));

}  // namespace host::bullet_probe
