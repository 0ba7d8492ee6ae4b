#include "game/hud/hud_types.h"

#include "game/hud/level_progress.h"
#include "game/hud/progress_bar.h"
#include "game/hud/storage_ui.h"
#include "game/hud/tutorial_path.h"
#include "host/content/type_registry.h"

void RegisterHudTypes() {
  host::TypeRegistry& types = host::Types();
  types.Register<ProgressBar>("ProgressBar");
  types.Register<StorageUI>("StorageUI");
  types.Register<LevelProgress>("LevelProgress");
  types.Register<TutorialPath>("TutorialPath");
}
