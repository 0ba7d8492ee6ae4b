#include "gallery_components.h"

#include "framework/character/character_types.h"
#include "host/content/type_registry.h"
#include "joystick_marker.h"

namespace gallery {

void RegisterGalleryComponents() {
  // One line per corner.
  Orvane::RegisterCharacterTypes();
  host::Types().Register<JoystickMarker>("JoystickMarker");
}

}  // namespace gallery
