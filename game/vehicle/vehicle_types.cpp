/*
 * Puts the vehicle component classes into the host's shared type registry, each under a string
 * equal to its class name.
 */
#include "game/vehicle/vehicle_types.h"

#include "game/vehicle/bonus_progress.h"
#include "game/vehicle/engine_sound.h"
#include "game/vehicle/face_camera.h"
#include "game/vehicle/follow_framing.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/pointer_relocator.h"
#include "game/vehicle/pool.h"
#include "host/content/type_registry.h"

void RegisterVehicleTypes() {
  // The string is independent of the template argument, so renaming a class leaves its registered
  // name as it was until the string is changed too.
  host::Types().Register<Joystick>("Joystick");
  host::Types().Register<PointerRelocator>("PointerRelocator");
  host::Types().Register<PlayerController>("PlayerController");
  host::Types().Register<FaceCamera>("FaceCamera");
  host::Types().Register<FollowFraming>("FollowFraming");
  host::Types().Register<EngineSound>("EngineSound");
  host::Types().Register<Pool>("Pool");
  host::Types().Register<BonusProgress>("BonusProgress");
  host::Types().Register<BonusMessage>("BonusMessage");
  host::Types().Register<BonusPlayerController>("BonusPlayerController");
  host::Types().Register<DestroyParentOnDestroy>("DestroyParentOnDestroy");
}
