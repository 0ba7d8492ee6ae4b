/*
 * Enters the supply components in the host's type registry, each under a string equal to its class
 * name.
 */
#include "game/supply/supply_types.h"

#include "game/supply/tiles_producer.h"
#include "game/supply/tiles_producer_v2.h"
#include "game/supply/tiles_stacker_robot.h"
#include "host/content/type_registry.h"

void RegisterSupplyTypes() {
  host::Types().Register<TilesStackerRobot>("TilesStackerRobot");
  host::Types().Register<TilesProducer>("TilesProducer");
  host::Types().Register<TilesProducerV2>("TilesProducerV2");
}
