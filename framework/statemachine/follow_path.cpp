/*
 * Moves an actor along a route by holding one ground-projected target point and steering at it on
 * each update. Init supplies the actor, so it must come before Enable for a target to be picked
 * there. Enable and Update share one selection step that searches the whole route again instead of
 * remembering an index, so a re-enabled actor rejoins the route near where it stands.
 */
#include "framework/statemachine/follow_path.h"

#include <algorithm>
#include <vector>

#include "framework/statemachine/nav_actor.h"
#include "framework/statemachine/nav_steering.h"
#include "host/core/log.h"
#include "host/scene/world.h"

namespace Orvane::StateMachine {

void FollowPath::Init(IMovingActor* actor) {
  movingActor_ = actor;
  navMeshPath_.ClearCorners();
}

void FollowPath::Enable() {
  Behaviour::Enable();
  UpdateTargetPosition();
}

void FollowPath::Disable() {
  Behaviour::Disable();
  if (movingActor_ != nullptr) movingActor_->SetMoveDirection(host::Vector3::Zero());
}

host::Vector3 FollowPath::ProjectPosition(const host::Vector3& point) const {
  const auto* route = dynamic_cast<const host::Component*>(movingPath_.Get());
  return route != nullptr ? nav_steering::ProjectDown(route->world(), point) : point;
}

void FollowPath::UpdateTargetPosition() {
  const IWorldRoute* route = movingPath_.Get();
  std::vector<host::Vector3> pts;
  if (route != nullptr) pts = route->GetWorldPosition();
  // Returning here also protects the index arithmetic below: an empty list would mean a modulo by
  // zero and a size() - 1 that wraps round.
  if (pts.empty() || movingActor_ == nullptr) {
    if (!routeWarned_ && movingActor_ != nullptr) {
      routeWarned_ = true;
      host::Log::Warning("statemachine.empty_route: FollowPath has no route points; it keeps its target");
    }
    return;
  }
  const host::Vector3 a = ProjectPosition(movingActor_->GetPosition());
  std::size_t m = 0;
  float best = 0.0f;
  for (std::size_t i = 0; i < pts.size(); ++i) {
    pts[i] = ProjectPosition(pts[i]);
    const float d = host::Vector3::Distance(a, pts[i]);
    if (i == 0 || d < best) {
      m = i;
      best = d;
    }
  }
  // With four points and the nearest, index 3, within reach, loop gives (3 + 1) % 4 = 0; without
  // it min(4, 3) = 3 keeps the last point.
  if (best < targetReachThreshold) m = loop ? (m + 1) % pts.size() : std::min(m + 1, pts.size() - 1);
  targetPosition_ = pts[m];
}

bool FollowPath::ReachCurrentTarget() const {
  if (movingActor_ == nullptr) return false;
  return host::Vector3::Distance(ProjectPosition(movingActor_->GetPosition()), ProjectPosition(targetPosition_)) <
         targetReachThreshold;
}

void FollowPath::Update() {
  if (movingActor_ == nullptr) return;
  if (ReachCurrentTarget()) UpdateTargetPosition();
  host::Vector3 goal = targetPosition_;
  foundPath_ = true;
  const host::Vector3 pos = movingActor_->GetPosition();
  host::NavMeshAgent* agent = navMeshAgent_.Get();
  if (agent != nullptr && agent->isOnNavMesh()) {
    foundPath_ = false;
    if (agent->Warp(pos) && agent->CalculatePath(targetPosition_, navMeshPath_)) {
      const auto& c = navMeshPath_.corners();
      // Corner 0 is the path's start, so corner 1 is the first point to walk to.
      if (c.size() >= 2) goal = c[1];
      foundPath_ = host::Vector3::Distance(targetPosition_, c.back()) < 0.01f;
    }
  }
  const host::Vector3 v = goal - pos;
  // A goal 3 units away gives s = 1; one at 0.05 gives s = 0.05, too little for canRun_.
  const float s = std::clamp(v.Magnitude(), 0.0f, 1.0f);
  canRun_ = s > 0.1f;
  movingActor_->SetMoveDirection(v.Normalized() * s);
}

}  // namespace Orvane::StateMachine
