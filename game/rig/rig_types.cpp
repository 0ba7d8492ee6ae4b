#include "game/rig/rig_types.h"

#include "game/rig/stamped_tile.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "host/content/type_registry.h"

void RegisterRigTypes() {
  host::Types().Register<Tile>("Tile");
  host::Types().Register<StampedTile>("StampedTile");
  host::Types().Register<StampingZone>("StampingZone");
}
