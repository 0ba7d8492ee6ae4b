#include "game/vehicle/vehicle_types.h"

#include "game/vehicle/face_camera.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/pointer_relocator.h"
#include "host/content/type_registry.h"

void RegisterVehicleTypes() {
  host::Types().Register<Joystick>("Joystick");
  host::Types().Register<PointerRelocator>("PointerRelocator");
  host::Types().Register<PlayerController>("PlayerController");
  host::Types().Register<FaceCamera>("FaceCamera");
}
