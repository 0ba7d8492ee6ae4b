/*
 * Binds the character-control classes to the names that content uses for them, in one call on the
 * shared type registry. The names are plain strings separate from the C++ identifiers, so renaming
 * a class leaves its content name unchanged.
 */
#include "framework/character/character_types.h"

#include "framework/character/dragdoll_controller.h"
#include "framework/character/force_based_character_controller.h"
#include "framework/character/joystick_character_control.h"
#include "framework/character/virtual_joy_stick.h"
#include "framework/character/virtual_joy_stick_shared_data.h"
#include "framework/character/virtual_joy_stick_visual.h"
#include "host/content/type_registry.h"

namespace Orvane {

void RegisterCharacterTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<VirtualJoyStickSharedData>("VirtualJoyStickSharedData");
  types.Register<VirtualJoyStick>("VirtualJoyStick");
  types.Register<VirtualJoyStickVisual>("VirtualJoyStickVisual");
  types.Register<ForceBasedCharacterController>("ForceBasedCharacterController");
  // The nested class is registered under a dotted name that includes its outer class.
  types.Register<ForceBasedCharacterController::Link>("ForceBasedCharacterController.Link");
  types.Register<DragdollController>("DragdollController");
  types.Register<Template::JoystickCharacterControl>("JoystickCharacterControl");
}

}  // namespace Orvane
