#pragma once
// FollowPath: a code-machine behaviour that walks an actor along a route of points, looping or
// stopping at the last one. Positions are projected onto the ground (a ray straight down; the
// point itself when nothing is under it) before they are compared. Every update: when the actor
// is within targetReachThreshold of its route point, the next one is chosen (the point nearest to
// the actor, advanced by one when it is within the threshold: wrapping with `loop`, else staying
// at the last); then, with an agent on the navigation mesh, a path is planned and the actor steers
// at its corner 1, else (no agent, off the mesh, no path or a one-corner path) straight at the
// point. The move's strength is the distance to the steered-at point clamped to 0..1, so the
// actor slows within one world unit of it.
//
// Lifetimes: the actor passed to Init must outlive this behaviour's use; the route and the agent
// are weak references. The route (nav_actor.h) needs at least one point: an empty or missing one
// keeps the current target ("statemachine.empty_route", once).
#include "framework/statemachine/code_state_machine.h"
#include "framework/statemachine/nav_actor.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_path.h"
#include "host/scene/component.h"

namespace Orvane::StateMachine {

class FollowPath : public Behaviour {
 public:
  class IMovingActor {
   public:
    virtual ~IMovingActor() = default;
    virtual void SetMoveDirection(const host::Vector3& velocity) = 0;
    virtual host::Vector3 GetPosition() const = 0;
  };

  float targetReachThreshold = 0.4f;  // world units
  bool loop = false;

  // The route (ground projections need its scene object's world: a route that is no component
  // projects nothing).
  IWorldRoute* MovingPath() const { return movingPath_.Get(); }
  void SetMovingPath(IWorldRoute* route) { movingPath_.Reset(route); }
  host::NavMeshAgent* NavMeshAgent() const { return navMeshAgent_.Get(); }
  void SetNavMeshAgent(host::NavMeshAgent* agent) { navMeshAgent_.Reset(agent); }
  const host::Vector3& TargetPosition() const { return targetPosition_; }
  bool FoundPath() const { return foundPath_; }
  bool CanRun() const { return canRun_; }
  const host::NavMeshPath& navMeshPath() const { return navMeshPath_; }

  void Init(IMovingActor* actor);
  void Enable() override;
  void Disable() override;
  void Update() override;
  bool ReachCurrentTarget() const;

 private:
  host::Vector3 ProjectPosition(const host::Vector3& point) const;
  void UpdateTargetPosition();
  IMovingActor* movingActor_ = nullptr;
  host::Ref<IWorldRoute> movingPath_;
  host::Ref<host::NavMeshAgent> navMeshAgent_;
  host::Vector3 targetPosition_;
  host::NavMeshPath navMeshPath_;
  bool foundPath_ = true;
  bool canRun_ = true;
  bool routeWarned_ = false;
};

}  // namespace Orvane::StateMachine
