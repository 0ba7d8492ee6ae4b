#include "gallery_components.h"

#include "framework/statemachine/statemachine_types.h"
#include "fsm_actor_behaviours.h"
#include "host/content/type_registry.h"

namespace gallery {

void RegisterGalleryComponents() {
  host::TypeRegistry& types = host::Types();
  // Framework kits the corners show.
  Orvane::RegisterStateMachineTypes();
  // One line per corner component.
  types.Register<ActorBehaviour, Orvane::StateBehaviour>("GalleryActorBehaviour");  // fsm
  types.Register<IdleBehaviour, ActorBehaviour>("IdleBehaviour");                   // fsm
  types.Register<WanderBehaviour, ActorBehaviour>("WanderBehaviour");               // fsm
  types.Register<BobBehaviour, ActorBehaviour>("BobBehaviour");                     // fsm
}

}  // namespace gallery
