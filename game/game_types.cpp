/*
 * Fills the content registry by calling the register function of one module after another. The
 * order carries meaning: a new module's call belongs after those that register its base classes.
 */
#include "game/game_types.h"

#include "framework/ads/ads_types.h"
#include "framework/analytics/analytics_types.h"
#include "framework/persistence/persistence_types.h"
#include "framework/ui/ui_types.h"
#include "framework/utils/utils_types.h"
#include "game/audio/game_audio_types.h"
#include "game/economy/economy_types.h"
#include "game/flow/flow_types.h"
#include "game/flow/level.h"
#include "game/flow/state_based_analytics_emitter.h"
#include "game/hud/hud_types.h"
#include "game/persistence/data_saver.h"
#include "game/rig/rig_types.h"
#include "game/supply/supply_types.h"
#include "game/vehicle/vehicle_types.h"

void RegisterGameTypes() {
  Orvane::RegisterUiTypes();
  Orvane::RegisterPersistenceTypes();
  RegisterFlowTypes();
  RegisterLevelTypes();
  Orvane::RegisterUtilsTypes();
  RegisterHudTypes();
  // Not a repeat of the call above: that one is the framework's function in namespace Orvane, this
  // one is the game's own.
  RegisterPersistenceTypes();
  RegisterRigTypes();
  RegisterSupplyTypes();
  RegisterVehicleTypes();
  RegisterGameAudioTypes();
  RegisterEconomyTypes();
  RegisterAdsTypes();
  Orvane::RegisterAnalyticsTypes();
  RegisterAnalyticsEmitterType();
}
