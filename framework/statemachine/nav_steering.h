#pragma once
// The planning step every navigation behaviour shares, and the ground projection of the code-driven
// ones.
#include <string>

#include "host/core/vector3.h"

namespace host {
class NavMeshAgent;
class NavMeshPath;
class Animator;
class World;
}  // namespace host

namespace Orvane {

class ICharacterMover;

namespace nav_steering {

// The move vector from `position` towards `goal` at `speed`: with an agent on the navigation mesh,
// the agent is warped to `position` and a path planned into `path`; the vector points at corner 1,
// or is zero when there is no path or it has fewer than two corners. Without an agent, or with one
// off the mesh, it points straight at the goal. A zero direction gives a zero vector.
host::Vector3 Towards(host::NavMeshAgent* agent, host::NavMeshPath& path, const host::Vector3& position,
                      const host::Vector3& goal, float speed);

// Hands the move to the mover and its length to the animator's float `blendKey` (skipped when the
// animator is none or has no such parameter).
void Apply(ICharacterMover* mover, host::Animator* animator, const std::string& blendKey, const host::Vector3& move);

// `point` dropped straight down onto the first solid collider under it (every layer, triggers
// ignored, no length limit), or `point` unchanged when nothing is hit or the world has no physics.
host::Vector3 ProjectDown(const host::World& world, const host::Vector3& point);
// Whether a ray straight down from `point` hits a solid collider; its hit point into `hit`.
bool CastDown(const host::World& world, const host::Vector3& point, host::Vector3& hit);

}  // namespace nav_steering
}  // namespace Orvane
