#include "framework/character/character_types.h"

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
}

}  // namespace Orvane
