#pragma once
// Collision: the contact record the host hands to OnCollisionEnter/Stay/Exit. It is written from
// the receiver's side: `collider` is the other collider, `thisCollider` the receiver's own.
#include <array>
#include <cstdint>

#include "host/core/vector3.h"
#include "host/core/object.h"

namespace host {

class Collider;
class GameObject;
class Rigidbody;
class Transform;

struct ContactPoint {
  Vector3 point;         // world space, on the other collider's surface
  Vector3 normal;        // world space, unit, pointing from the other collider towards this one
  float separation = 0;  // world units; negative while the shapes overlap
};

struct Collision {
  static constexpr int kMaxContacts = 4;

  Ref<Collider> collider;      // the other collider
  Ref<Collider> thisCollider;  // the receiver's collider
  Ref<Rigidbody> rigidbody;    // the other collider's body; none for a static collider
  Vector3 relativeVelocity;    // world units per second, the other's velocity minus this one's
  std::array<ContactPoint, kMaxContacts> contacts{};
  int contactCount = 0;

  // The other collider's scene object and transform; none once it is destroyed.
  GameObject* gameObject() const;
  Transform* transform() const;
  // The averaged contact normal (from the other collider towards this one); zero without contacts.
  Vector3 normal() const;
};

}  // namespace host
