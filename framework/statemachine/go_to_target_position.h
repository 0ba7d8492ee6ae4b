#pragma once
// GoToTargetPosition: a code-machine behaviour that walks an actor to a target object. The goal is
// the target's position projected onto the ground (a ray straight down; the position itself when
// nothing is under it). Every update: with an agent on the navigation mesh, a path is planned and
// the actor steers at corner 1 (PathFound: a ray down from the path's last corner, raised by 0.1,
// lands within 0.01 of the goal); otherwise straight at the goal. The move's strength is the
// distance to the steered-at point clamped to 0..1.
//
// Lifetimes: the actor passed to Init must outlive this behaviour's use; the target and the agent
// are weak references. Without a target the goal is the actor's own position (it stands still).
#include "framework/statemachine/code_state_machine.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_path.h"
#include "host/scene/transform.h"

namespace Orvane::StateMachine {

class GoToTargetPosition : public Behaviour {
 public:
  class IMoveActor {
   public:
    virtual ~IMoveActor() = default;
    virtual void SetMoveDirection(const host::Vector3& velocity) = 0;
    virtual host::Vector3 GetPosition() const = 0;
  };

  float reachThreshold = 0.4f;  // world units

  host::Transform* Target() const { return targetPosition_.Get(); }
  void SetTarget(host::Transform* target) { targetPosition_.Reset(target); }
  host::NavMeshAgent* NavMeshAgent() const { return navMeshAgent_.Get(); }
  void SetNavMeshAgent(host::NavMeshAgent* agent) { navMeshAgent_.Reset(agent); }

  bool ReachTargetPosition() const { return reachTargetPosition_; }
  bool CanRun() const { return canRun_; }
  bool PathFound() const { return pathFound_; }
  // The target's position projected onto the ground.
  host::Vector3 TargetPosition() const { return GetTargetPosition(); }
  const host::NavMeshPath& navMeshPath() const { return navMeshPath_; }

  void Init(IMoveActor* actor);
  void Enable() override;
  void Disable() override;
  void Update() override;
  // Whether the agent finds a path that ends on the ground at the goal (see the .cpp for each case).
  bool IsClearPathFound();
  // The path's last corner, or the actor's position when there is no path (zero without agent or actor).
  host::Vector3 GetNavMeshEndPoint();

 private:
  host::Vector3 GetTargetPosition() const;
  host::Vector3 ProjectPosition(const host::Vector3& point) const;
  // Whether the ray down from the path's last corner + 0.1 lands within 0.01 of the goal; false
  // when it hits nothing.
  bool EndsAtGoal(const host::Vector3& goal) const;
  IMoveActor* actor_ = nullptr;
  host::Ref<host::Transform> targetPosition_;
  host::Ref<host::NavMeshAgent> navMeshAgent_;
  host::NavMeshPath navMeshPath_;
  bool reachTargetPosition_ = false;
  bool canRun_ = false;
  bool pathFound_ = false;
};

}  // namespace Orvane::StateMachine
