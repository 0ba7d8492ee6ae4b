/*
 * Looks up the object and transform behind a collision's collider, giving null when its handle is
 * empty, and combines the contact normals into one direction.
 */
#include "host/physics/collision.h"

#include "host/physics/collider.h"

namespace host {

GameObject* Collision::gameObject() const {
  Collider* c = collider.Get();
  return c != nullptr ? &c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
  Collider* c = collider.Get();
  return c != nullptr ? &c->transform() : nullptr;
}

Vector3 Collision::normal() const {
  Vector3 sum;
  for (int i = 0; i < contactCount; ++i) sum += contacts[i].normal;
  return contactCount > 0 ? sum.Normalized() : Vector3::Zero();
}

}  // namespace host
