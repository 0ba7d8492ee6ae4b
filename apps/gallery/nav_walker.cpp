/*
 * Moves an object by a stored move vector and turns it towards its heading, and supplies routes
 * read from child objects. The vector persists between frames until SetMoveDirection replaces it.
 */
#include "nav_walker.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/quaternion.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace gallery {

// Dropping y keeps the walker at its height and its heading level.
void NavWalker::SetMoveDirection(const host::Vector3& moveVector) { move_ = {moveVector.x, 0.0f, moveVector.z}; }

void NavWalker::Update() {
  const float dt = world().time().deltaTime();
  // A near-zero vector has no usable direction for LookRotation, so the walker keeps its last
  // facing.
  if (move_.SqrMagnitude() < 1e-8f) return;
  transform().SetPosition(transform().position() + move_ * (speed * dt));
  const host::Quaternion look = host::Quaternion::LookRotation(move_.Normalized());
  transform().SetRotation(host::Quaternion::RotateTowards(transform().rotation(), look, turnSpeed * dt));
}

void NavWalker::Describe(host::TypeBuilder<NavWalker>& t) {
  t.Field("speed", &NavWalker::speed).Range(0, 100);
  t.Field("turnSpeed", &NavWalker::turnSpeed).Range(0, 10000);
}

std::vector<host::Vector3> NavWaypoints::GetWorldPosition() const {
  std::vector<host::Vector3> points;
  // Reads positions afresh on each call, so moved children count.
  const std::size_t n = std::min(transform().childCount(), static_cast<std::size_t>(kMaxPoints));
  points.reserve(n);
  for (std::size_t i = 0; i < n; ++i) points.push_back(transform().GetChild(i)->position());
  return points;
}

}  // namespace gallery
