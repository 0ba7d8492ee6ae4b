/*
 * Fills the host's type registry with what the gallery scene uses, linking component names to C++
 * classes. RegisterGallerySceneTypes is the wider entry point: it registers the host's render,
 * animation, physics, audio and UI types, then calls RegisterGalleryComponents for the framework
 * kits and the gallery's own components. The narrower function registers physics itself but not
 * the other host modules, so a caller using it alone has to get those from elsewhere.
 */
#include "gallery_components.h"

#include "carousel_gallery.h"
#include "framework/character/character_types.h"
#include "framework/geometry/geometry_types.h"
#include "framework/statemachine/statemachine_types.h"
#include "framework/tools/tools_types.h"
#include "framework/ui/ui_types.h"
#include "fsm_actor_behaviours.h"
#include "geometry_road_builder.h"
#include "helpers_pool_fountain.h"
#include "host/anim/anim_types.h"
#include "host/audio/audio_module.h"
#include "host/content/type_registry.h"
#include "host/physics/physics_module.h"
#include "host/render/render_types.h"
#include "host/ui/ui_module.h"
#include "joystick_marker.h"
#include "lists_row_source.h"
#include "nav_walker.h"
#include "placer_layout.h"
#include "ragdoll_key.h"

namespace gallery {

void RegisterGalleryComponents() {
  host::TypeRegistry& types = host::Types();
  // Framework kits the corners show.
  host::RegisterPhysicsTypes();  // the chase corner's obstacles, the player's bodies, colliders and joints
  // The framework kits go in before the components below, some of which build on them:
  // ActorBehaviour names a state machine class as its base.
  Orvane::RegisterStateMachineTypes();
  Orvane::RegisterCharacterTypes();
  Orvane::RegisterUiTypes();
  Orvane::RegisterGeometryTypes();
  Orvane::RegisterToolsTypes();
  // One line per corner component.
  types.Register<ActorBehaviour, Orvane::StateBehaviour>("GalleryActorBehaviour");  // fsm
  // The second template argument names the base class. ActorBehaviour is registered before the
  // three types that name it, and its Describe holds the shared fields body, color, marker and
  // markerSpot, while theirs list just their own.
  types.Register<IdleBehaviour, ActorBehaviour>("IdleBehaviour");                   // fsm
  types.Register<WanderBehaviour, ActorBehaviour>("WanderBehaviour");               // fsm
  types.Register<BobBehaviour, ActorBehaviour>("BobBehaviour");                     // fsm
  // The string is the registered name and is separate from the class name, as
  // "GalleryActorBehaviour" above shows. Renaming a class therefore leaves the name alone, while
  // changing the string affects whatever looks the type up by it.
  types.Register<JoystickMarker>("JoystickMarker");                                 // joystick
  types.Register<PoolFountain>("PoolFountain");                                     // helpers
  types.Register<CarouselIndexLabel>("CarouselIndexLabel");                         // carousel
  types.Register<CarouselTabsOwner>("CarouselTabsOwner");                           // tabs
  types.Register<ListsRowSource>("ListsRowSource");                                 // lists
  types.Register<RoadBuilder>("RoadBuilder");                                       // road
  types.Register<PlacerLayout>("PlacerLayout");                                     // placer
  types.Register<NavWalker>("NavWalker");                                           // chase
  types.Register<NavWaypoints>("NavWaypoints");                                     // chase
  types.Register<RagdollKey>("RagdollKey");                                         // the player (_character.py)
}

void RegisterGallerySceneTypes() {
  host::RegisterRenderTypes();
  host::RegisterAnimTypes();
  // RegisterGalleryComponents registers the physics types as well, so this path makes that call
  // twice and relies on a repeat being accepted.
  host::RegisterPhysicsTypes();
  host::RegisterAudioTypes();
  host::RegisterUiTypes();
  RegisterGalleryComponents();
}

}  // namespace gallery
