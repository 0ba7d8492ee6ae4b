/*
 * Binds each of the rig's component classes to a string name in the host's type registry, through
 * one function that takes no input and keeps no state of its own.
 */
#include "game/rig/rig_types.h"

#include "game/rig/player_effects.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stamper.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/zone_finish_fx.h"
#include "game/rig/vibrator.h"
#include "host/content/type_registry.h"

void RegisterRigTypes() {
  // Each name is a string literal separate from the C++ identifier, so renaming a class leaves its
  // registered name as it was.
  host::Types().Register<ZoneFinishFx>("ZoneFinishFx");
  host::Types().Register<Tile>("Tile");
  host::Types().Register<StampedTile>("StampedTile");
  host::Types().Register<StampingZone>("StampingZone");
  host::Types().Register<StampingSmokeEmitter>("StampingSmokeEmitter");
  host::Types().Register<Vibrator>("Vibrator");
  host::Types().Register<PlayerEffects>("PlayerEffects");
  host::Types().Register<Stamper>("Stamper");
  host::Types().Register<StampersManager>("StampersManager");
  host::Types().Register<StampingTrigger>("StampingTrigger");
  host::Types().Register<TilesStorage>("TilesStorage");
}
