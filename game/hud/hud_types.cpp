/*
 * Adds the HUD components to the host's shared type registry, pairing each class with a name.
 * RegisterGameTypes calls it after the UI, persistence, flow, level and utility types.
 */
#include "game/hud/hud_types.h"

#include "game/hud/drag_hint.h"
#include "game/hud/hud_message.h"
#include "game/hud/indicator.h"
#include "game/hud/level_progress.h"
#include "game/hud/orientation_layout.h"
#include "game/hud/progress_bar.h"
#include "game/hud/station_indicator_ui.h"
#include "game/hud/storage_ui.h"
#include "game/hud/tile_indicators_ui.h"
#include "game/hud/tiles_producer_indicator_ui.h"
#include "game/hud/tutorial_path.h"
#include "host/content/type_registry.h"

void RegisterHudTypes() {
  host::TypeRegistry& types = host::Types();
  // The string is the registered name, separate from the C++ class name: renaming a class need not
  // change it, while changing it affects whatever looks the type up by name.
  types.Register<ProgressBar>("ProgressBar");
  types.Register<StorageUI>("StorageUI");
  types.Register<HudMessage>("HudMessage");
  types.Register<DragHint>("DragHint");
  types.Register<OrientationLayout>("OrientationLayout");
  types.Register<LevelProgress>("LevelProgress");
  types.Register<Indicator>("Indicator");
  types.Register<TileIndicatorsUI>("TileIndicatorsUI");
  types.Register<TilesProducerIndicatorUI>("TilesProducerIndicatorUI");
  types.Register<StationIndicatorUI>("StationIndicatorUI");
  types.Register<TutorialPath>("TutorialPath");
}
