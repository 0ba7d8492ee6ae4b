#pragma once
// Chasing: a component-machine behaviour that runs after a tagged collider seen in a vision volume.
// On entering its state it picks the first collider, in the volume's entry order, whose object's
// tag equals enemyTag exactly, and keeps it until the state is entered again (one that enters later
// is not seen until then). Every frame it steers towards the target at ChasingSpeed (see
// nav_steering::Towards: along the navigation mesh's path, straight without one); without a target,
// or once it is destroyed, the character stops (and the animator value is 0).
#include <string>

#include "framework/statemachine/character_behaviour.h"
#include "framework/utils/trigger_event.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_path.h"
#include "host/scene/transform.h"

namespace Orvane {

class Chasing : public CharacterBehaviour {
 public:
  // Design-time settings (and those of CharacterBehaviour).
  host::Ref<TriggerEvent> visionTrigger;  // required
  std::string enemyTag;
  host::Ref<host::NavMeshAgent> navMeshAgent;  // none: steer straight
  float ChasingSpeed = 1.0f;                   // length of the move vector

  // The chased object; none before the state is entered, without a match, or once destroyed.
  host::Transform* target() const { return target_.Get(); }
  const host::NavMeshPath& navMeshPath() const { return navMeshPath_; }

  void OnBehaviourEnable() override;
  void UpdateBehaviour() override;

  static void Describe(host::TypeBuilder<Chasing>& t);

 private:
  host::NavMeshPath navMeshPath_;
  host::Ref<host::Transform> target_;
};

}  // namespace Orvane
