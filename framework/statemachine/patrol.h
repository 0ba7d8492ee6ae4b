#pragma once
// Patrol: a component-machine behaviour that walks a closed route of points. Every frame it first
// updates its target point, then steers towards it at PatrolSpeed (nav_steering::Towards).
// Choosing the target, once the current one is within reachCheckPointThreshold (3D distance):
// the first route point, starting with the one nearest to the patroller (lowest index on ties) and
// going forward along the route (wrapping past its end), that lies farther than the threshold;
// the nearest point when all are within it. TargetPosition starts at the patroller's own position,
// so the first update picks a target at once; an empty route keeps the old target. The target is
// kept across entries and exits of the state.
#include <vector>

#include "framework/statemachine/character_behaviour.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_path.h"

namespace Orvane {

class Patrol : public CharacterBehaviour {
 public:
  // Design-time settings (and those of CharacterBehaviour).
  host::Ref<IWorldRoute> patrolRoute;     // required
  float reachCheckPointThreshold = 1.0f;  // world units
  host::Ref<host::NavMeshAgent> navMeshAgent;
  float PatrolSpeed = 0.2f;  // length of the move vector

  host::Vector3 TargetPosition;  // the route point walked to; the own position after creation

  bool reachTarget() const { return reachTarget_; }
  const host::NavMeshPath& navMeshPath() const { return navMeshPath_; }

  void Awake() override;
  void UpdateBehaviour() override;

  // -1 for no points, else the index of the point nearest to the own position (lowest on ties).
  int ClosestPointIndex(const std::vector<host::Vector3>& points) const;

  static void Describe(host::TypeBuilder<Patrol>& t);

 private:
  void UpdateTargetPoint();
  void UpdateMoving();
  host::NavMeshPath navMeshPath_;
  bool reachTarget_ = false;
};

}  // namespace Orvane
