/*
 * One call fills the registry that host::Types returns with the game-flow types; Level, BonusLevel
 * and Base are added separately by RegisterLevelTypes.
 */
#include "game/flow/flow_types.h"

#include "game/flow/coroutine_runner.h"
#include "game/flow/game_over_ui.h"
#include "game/flow/level_asset.h"
#include "game/flow/level_controller.h"
#include "game/flow/level_storage.h"
#include "game/flow/pause_menu.h"
#include "game/flow/prefab_based_level_asset.h"
#include "game/flow/settings_panel.h"
#include "game/flow/settings_switch.h"
#include "game/flow/state_based_game_loop_manager.h"
#include "game/flow/state_based_level_end_sound_fx.h"
#include "game/flow/state_based_win_particle_controller.h"
#include "game/flow/state_game_controller.h"
#include "game/flow/state_ui_controller.h"
#include "host/content/type_registry.h"

void RegisterFlowTypes() {
  host::TypeRegistry& types = host::Types();
  // RegisterLevelTypes registers LevelController as well; a repeated registration returns the
  // existing entry, so this type does not tie the two functions to an order.
  types.Register<LevelController>("LevelController");
  types.Register<LevelAsset>("LevelAsset");
  // The second template argument is the base class, registered on the line before; the other types
  // here name none.
  types.Register<PrefabBasedLevelAsset, LevelAsset>("PrefabBasedLevelAsset");
  types.Register<LevelStorage>("LevelStorage");
  types.Register<CoroutineRunner>("CoroutineRunner");
  types.Register<StateGameController>("StateGameController");
  types.Register<GameOverUI>("GameOverUI");
  types.Register<StateUIController>("StateUIController");
  types.Register<StateBasedGameLoopManager>("StateBasedGameLoopManager");
  types.Register<StateBasedLevelEndSoundFX>("StateBasedLevelEndSoundFX");
  types.Register<StateBasedWinParticleController>("StateBasedWinParticleController");
  types.Register<PauseMenu>("PauseMenu");
  types.Register<SettingsSwitch>("SettingsSwitch");
  types.Register<SettingsPanel>("SettingsPanel");
}
