#include "gallery_components.h"

#include "carousel_gallery.h"
#include "framework/character/character_types.h"
#include "framework/statemachine/statemachine_types.h"
#include "framework/ui/ui_types.h"
#include "fsm_actor_behaviours.h"
#include "helpers_pool_fountain.h"
#include "host/content/type_registry.h"
#include "host/physics/physics_module.h"
#include "joystick_marker.h"
#include "lists_row_source.h"
#include "ragdoll_key.h"

namespace gallery {

void RegisterGalleryComponents() {
  host::TypeRegistry& types = host::Types();
  // Framework kits the corners show.
  host::RegisterPhysicsTypes();  // the player's bodies, colliders and joints (_character.py)
  Orvane::RegisterStateMachineTypes();
  Orvane::RegisterCharacterTypes();
  Orvane::RegisterUiTypes();
  // One line per corner component.
  types.Register<ActorBehaviour, Orvane::StateBehaviour>("GalleryActorBehaviour");  // fsm
  types.Register<IdleBehaviour, ActorBehaviour>("IdleBehaviour");                   // fsm
  types.Register<WanderBehaviour, ActorBehaviour>("WanderBehaviour");               // fsm
  types.Register<BobBehaviour, ActorBehaviour>("BobBehaviour");                     // fsm
  types.Register<JoystickMarker>("JoystickMarker");  // joystick
  types.Register<PoolFountain>("PoolFountain");      // helpers
  types.Register<CarouselIndexLabel>("CarouselIndexLabel");  // carousel
  types.Register<CarouselTabsOwner>("CarouselTabsOwner");    // tabs
  types.Register<ListsRowSource>("ListsRowSource");         // lists
  types.Register<RagdollKey>("RagdollKey");  // the player (_character.py)
}

}  // namespace gallery
