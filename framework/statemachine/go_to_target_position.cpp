/*
 * Walks an actor to a target object whose position is read again on each update, so a moving
 * target is followed. Update plans a path when the agent is on the mesh, sends the move and then
 * refreshes the flags that the getters return. The two path queries, IsClearPathFound and
 * GetNavMeshEndPoint, plan into the same stored path as Update and warp the same agent, so calling
 * them can replace the path that navMeshPath() shows.
 */
#include "framework/statemachine/go_to_target_position.h"

#include <algorithm>

#include "framework/statemachine/nav_steering.h"
#include "host/scene/world.h"

namespace Orvane::StateMachine {

void GoToTargetPosition::Init(IMoveActor* actor) {
  navMeshPath_.ClearCorners();
  actor_ = actor;
}

void GoToTargetPosition::Enable() { Behaviour::Enable(); }

void GoToTargetPosition::Disable() {
  Behaviour::Disable();
  if (actor_ != nullptr) actor_->SetMoveDirection(host::Vector3::Zero());
}

host::Vector3 GoToTargetPosition::ProjectPosition(const host::Vector3& point) const {
  host::Transform* t = targetPosition_.Get();
  return t != nullptr ? nav_steering::ProjectDown(t->gameObject().world(), point) : point;
}

host::Vector3 GoToTargetPosition::GetTargetPosition() const {
  host::Transform* t = targetPosition_.Get();
  if (t != nullptr) return ProjectPosition(t->position());
  return actor_ != nullptr ? actor_->GetPosition() : host::Vector3::Zero();
}

bool GoToTargetPosition::EndsAtGoal(const host::Vector3& goal) const {
  host::Transform* t = targetPosition_.Get();
  // The corner count is checked before back() is used below. Without a target there is no world to
  // cast in, so the answer is false.
  if (t == nullptr || navMeshPath_.cornerCount() == 0) return false;
  host::Vector3 hit;
  // The 0.1 lift starts the ray above the corner, so ground at the corner's own height lies ahead
  // of the ray and not at its origin.
  if (!nav_steering::CastDown(t->gameObject().world(), navMeshPath_.corners().back() + host::Vector3{0, 0.1f, 0},
                              hit)) {
    return false;
  }
  return host::Vector3::Distance(goal, hit) < 0.01f;
}

void GoToTargetPosition::Update() {
  if (actor_ == nullptr) return;
  const host::Vector3 target = GetTargetPosition();
  host::Vector3 goal = target;
  pathFound_ = true;
  const host::Vector3 pos = actor_->GetPosition();
  host::NavMeshAgent* agent = navMeshAgent_.Get();
  if (agent != nullptr && agent->isOnNavMesh()) {
    pathFound_ = false;
    // If any of these steps fails, goal is still the target itself: the actor walks straight at it
    // while pathFound_ stays false.
    if (agent->Warp(pos) && agent->CalculatePath(target, navMeshPath_) && navMeshPath_.cornerCount() >= 2) {
      goal = navMeshPath_.corners()[1];
      pathFound_ = EndsAtGoal(target);
    }
  }
  const host::Vector3 v = goal - pos;
  const float s = std::clamp(v.Magnitude(), 0.0f, 1.0f);
  actor_->SetMoveDirection(v.Normalized() * s);
  canRun_ = s > 0.1f;
  host::Transform* t = targetPosition_.Get();
  // Both ends are projected, so the height of the actor's origin above the ground does not count
  // towards the distance.
  reachTargetPosition_ =
      t != nullptr && host::Vector3::Distance(ProjectPosition(pos), ProjectPosition(t->position())) < reachThreshold;
}

bool GoToTargetPosition::IsClearPathFound() {
  host::NavMeshAgent* agent = navMeshAgent_.Get();
  // Tested before the next line, which would answer true for a disabled agent that is off the
  // mesh.
  if (agent != nullptr && !agent->enabled()) return false;
  // With no mesh to plan on, Update steers straight at the goal, and that counts as clear here.
  if (agent == nullptr || !agent->isOnNavMesh()) return true;
  if (actor_ == nullptr || !agent->Warp(actor_->GetPosition())) return false;
  const host::Vector3 target = GetTargetPosition();
  if (!agent->CalculatePath(target, navMeshPath_)) return false;
  return EndsAtGoal(target);
}

host::Vector3 GoToTargetPosition::GetNavMeshEndPoint() {
  host::NavMeshAgent* agent = navMeshAgent_.Get();
  if (agent == nullptr) return host::Vector3::Zero();
  if (actor_ != nullptr && agent->isOnNavMesh() && agent->Warp(actor_->GetPosition()) &&
      agent->CalculatePath(GetTargetPosition(), navMeshPath_)) {
    return navMeshPath_.corners().back();
  }
  return actor_ != nullptr ? actor_->GetPosition() : host::Vector3::Zero();
}

}  // namespace Orvane::StateMachine
