/*
 * Chooses a target once, on entry to the state, and steers towards it on every update; target_
 * carries the choice from OnBehaviourEnable to UpdateBehaviour.
 */
#include "framework/statemachine/chasing.h"

#include "framework/statemachine/nav_steering.h"
#include "host/content/type_registry.h"
#include "host/physics/collider.h"

namespace Orvane {

void Chasing::OnBehaviourEnable() {
  // Forgets the target of the previous visit, so an entry without a match chases nothing.
  target_.Reset();
  if (TriggerEvent* vision = visionTrigger.Get()) {
    for (const host::Ref<host::Collider>& c : vision->GetEnteredObjects()) {
      if (host::Collider* collider = c.Get(); collider != nullptr && collider->gameObject().tag() == enemyTag) {
        target_.Reset(&collider->transform());
        break;
      }
    }
  }
}

void Chasing::UpdateBehaviour() {
  host::Vector3 move;
  if (host::Transform* t = target_.Get()) {
    move = nav_steering::Towards(navMeshAgent.Get(), navMeshPath_, transform().position(), t->position(), ChasingSpeed);
  }
  // Called without a target too: the default vector replaces the last direction, which would
  // otherwise stay in force.
  Move(move);
}

void Chasing::Describe(host::TypeBuilder<Chasing>& t) {
  t.Field("visionTrigger", &Chasing::visionTrigger).Required();
  t.Field("enemyTag", &Chasing::enemyTag);
  t.Field("navMeshAgent", &Chasing::navMeshAgent);
  t.Field("ChasingSpeed", &Chasing::ChasingSpeed).Range(0, 1000);
}

}  // namespace Orvane
