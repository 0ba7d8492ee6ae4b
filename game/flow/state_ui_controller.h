#pragma once
// StateUIController: shows the end-of-level screen in GameEnded and hides it in every other
// state, through the visibility controller on the screen's scene object.
#include "framework/ui/ui_visibility_controller.h"
#include "game/flow/game_over_ui.h"
#include "game/flow/state_game_controller.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

class StateUIController : public host::Component {
 public:
  host::Ref<::GameOverUI> gameOverUI;

  ::GameOverUI* GameOverUI() const { return gameOverUI.Get(); }
  // Prepare, Playing, Pause: hide the screen; GameEnded: show it; other values: nothing.
  void SetState(StateGameController::State state);

  static void Describe(host::TypeBuilder<StateUIController>& t) {
    t.Field("gameOverUI", &StateUIController::gameOverUI);
  }

 private:
  void SetPrepareUI();
  void SetPlayingUI();
  void SetPauseUI();
  void SetGameOverUI();
  // The screen's visibility controller; nullptr with a logged error when the screen has none.
  Orvane::IUIVisibilityController* Visibility() const;
};
