/*
 * Walks a patroller from point to point of a route, choosing the target first and moving second,
 * so a newly chosen point is steered at in the same frame. The choice starts from the patroller's
 * position and keeps no route index. While the target is still out of reach, the route is not read
 * at all.
 */
#include "framework/statemachine/patrol.h"

#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/nav_steering.h"
#include "host/content/type_registry.h"

namespace Orvane {

void Patrol::Awake() { TargetPosition = transform().position(); }

void Patrol::UpdateBehaviour() {
  UpdateTargetPoint();
  UpdateMoving();
}

int Patrol::ClosestPointIndex(const std::vector<host::Vector3>& points) const {
  const host::Vector3 own = transform().position();
  int best = -1;
  float bestDistance = 0.0f;
  for (std::size_t i = 0; i < points.size(); ++i) {
    const float d = host::Vector3::Distance(own, points[i]);
    if (best < 0 || d < bestDistance) {
      best = static_cast<int>(i);
      bestDistance = d;
    }
  }
  return best;
}

void Patrol::UpdateTargetPoint() {
  const host::Vector3 own = transform().position();
  // The flag describes the target held before this call, so it stays true for the frame in which a
  // new one is chosen.
  reachTarget_ = host::Vector3::Distance(own, TargetPosition) <= reachCheckPointThreshold;
  if (!reachTarget_) return;
  const IWorldRoute* route = patrolRoute.Get();
  if (route == nullptr) return;
  const std::vector<host::Vector3> points = route->GetWorldPosition();
  const int c = ClosestPointIndex(points);
  if (c < 0) return;
  const std::size_t count = points.size();
  host::Vector3 candidate = points[static_cast<std::size_t>(c)];
  // With four points and the nearest at 3, the tests run over 3, 0, 1, 2. If all are within the
  // threshold, the last step sets (3 + 4) % 4 = 3, the nearest again.
  for (std::size_t k = 1; k <= count; ++k) {
    // This is the exact opposite of the <= test above, so a point that passes does not count as
    // reached from the same position.
    if (host::Vector3::Distance(candidate, own) > reachCheckPointThreshold) break;
    candidate = points[(static_cast<std::size_t>(c) + k) % count];
  }
  TargetPosition = candidate;
}

void Patrol::UpdateMoving() {
  Move(nav_steering::Towards(navMeshAgent.Get(), navMeshPath_, transform().position(), TargetPosition, PatrolSpeed));
}

void Patrol::Describe(host::TypeBuilder<Patrol>& t) {
  t.Field("patrolRoute", &Patrol::patrolRoute).Required();
  t.Field("reachCheckPointThreshold", &Patrol::reachCheckPointThreshold).Range(0, 10000);
  t.Field("navMeshAgent", &Patrol::navMeshAgent);
  t.Field("PatrolSpeed", &Patrol::PatrolSpeed).Range(0, 1000);
}

}  // namespace Orvane
