#pragma once
// StateBasedGameLoopManager: the entry point of the level loop. Before its first frame it asks the
// state controller for the next level; on every state change it switches the screens and sets the
// end-of-level screen's buttons (replay when allowed, next after a win); the screen's buttons
// replay the current level or start the next one.
#include "game/flow/state_game_controller.h"
#include "game/flow/state_ui_controller.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"

class StateBasedGameLoopManager : public host::Component {
 public:
  // The state controller it drives; the one on this object when not set.
  host::Ref<StateGameController> gameController;
  host::Ref<StateUIController> stateUI;
  // Whether the end-of-level screen offers a replay.
  bool allowReplay = false;

  // Subscribes to the state controller and the end-of-level screen's buttons.
  void Awake() override;
  // Starts the first level.
  void Start() override;
  // Leaves the state controller and the screen without callbacks into this component.
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StateBasedGameLoopManager>& t) {
    t.Field("gameController", &StateBasedGameLoopManager::gameController);
    t.Field("stateUI", &StateBasedGameLoopManager::stateUI);
    t.Field("allowReplay", &StateBasedGameLoopManager::allowReplay);
  }

 private:
  void HandleStateChanged();
  void HandleButtonGroup();
  void HandleReplay();
  void HandleNext();

  host::Ref<GameOverUI> screen_;  // the screen whose buttons it listens to
};
