// NavMeshAgent's backend-free part: steering along a planned path.
#include "host/nav/nav_mesh_agent.h"

namespace host {

// Gives a horizontal velocity of length speed toward the first corner after the start that is over
// 0.01 away, ignoring height, or zero when the path is invalid, too short or ends within
// stoppingDistance.
Vector3 NavMeshAgent::SteerAlongPath(const NavMeshPath& path, const Vector3& from) const {
  const auto& c = path.corners();
  if (path.status() == NavMeshPathStatus::Invalid || c.size() < 2) return Vector3::Zero();
  auto flat = [](Vector3 v) { return Vector3{v.x, 0.0f, v.z}; };
  const float toEnd = flat(c.back() - from).Magnitude();
  if (toEnd <= stoppingDistance) return Vector3::Zero();
  for (std::size_t i = 1; i < c.size(); ++i) {
    const Vector3 d = flat(c[i] - from);
    if (d.Magnitude() > 0.01f) return d.Normalized() * speed;
  }
  return Vector3::Zero();
}

}  // namespace host
