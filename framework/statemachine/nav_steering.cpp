/*
 * Turns a position and a goal into a move vector, passes such a vector on to a mover and an
 * animator, and drops points onto the ground with a downward ray. The functions keep no state of
 * their own: Towards leaves its planned path in the caller's object, and ProjectDown is CastDown
 * with the original point as fallback.
 */
#include "framework/statemachine/nav_steering.h"

#include "framework/statemachine/nav_actor.h"
#include "host/anim/animator.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_path.h"
#include "host/physics/physics_world.h"
#include "host/scene/world.h"

namespace Orvane::nav_steering {

host::Vector3 Towards(host::NavMeshAgent* agent, host::NavMeshPath& path, const host::Vector3& position,
                      const host::Vector3& goal, float speed) {
  host::Vector3 dir;
  if (agent != nullptr && agent->isOnNavMesh()) {
    // The path is planned from where the agent stands, so it is first brought to the position
    // being steered from.
    agent->Warp(position);
    if (!agent->CalculatePath(goal, path) || path.cornerCount() < 2) return host::Vector3::Zero();
    dir = path.corners()[1] - position;
  } else {
    dir = goal - position;
  }
  // The length is speed whatever the distance: an offset of (3, 0, 4) at speed 0.2 gives (0.12, 0,
  // 0.16).
  return dir.Normalized() * speed;
}

void Apply(ICharacterMover* mover, host::Animator* animator, const std::string& blendKey, const host::Vector3& move) {
  if (mover != nullptr) mover->SetMoveDirection(move);
  if (animator != nullptr && animator->HasParameter(blendKey)) animator->SetFloat(blendKey, move.Magnitude());
}

bool CastDown(const host::World& world, const host::Vector3& point, host::Vector3& hit) {
  host::PhysicsWorld* physics = world.GetService<host::PhysicsWorld>();
  host::RaycastHit h;
  if (physics == nullptr || !physics->Raycast(point, host::Vector3::Down(), h, std::numeric_limits<float>::infinity(),
                                              host::kAllLayers, host::TriggerQuery::Ignore)) {
    return false;
  }
  // Written on a hit alone, so after a false result the caller's value is unchanged.
  hit = h.point;
  return true;
}

host::Vector3 ProjectDown(const host::World& world, const host::Vector3& point) {
  host::Vector3 hit;
  return CastDown(world, point, hit) ? hit : point;
}

}  // namespace Orvane::nav_steering
