/*
 * Turns a game state into one show or hide call on the end-of-level screen. It does not listen to
 * the state controller itself, so its caller has to pass every change to SetState.
 */
#include "game/flow/state_ui_controller.h"

#include "host/core/log.h"

void StateUIController::SetState(StateGameController::State state) {
  using State = StateGameController::State;
  switch (state) {
    case State::Prepare:
      SetPrepareUI();
      break;
    case State::Playing:
      SetPlayingUI();
      break;
    case State::Pause:
      SetPauseUI();
      break;
    case State::GameEnded:
      SetGameOverUI();
      break;
  }
}

// Looked up on each call and not cached, so a screen assigned later is picked up. A missing screen
// and a screen without the component both end in the same error, and the setters then do nothing.
Orvane::IUIVisibilityController* StateUIController::Visibility() const {
  ::GameOverUI* screen = gameOverUI.Get();
  Orvane::IUIVisibilityController* v =
      screen != nullptr ? screen->GetComponent<Orvane::IUIVisibilityController>() : nullptr;
  if (v == nullptr) {
    host::Log::Error("flow.no_screen_visibility: {}: the end-of-level screen {} has no visibility controller",
                     gameObject().name(), screen != nullptr ? "'" + screen->gameObject().name() + "'" : "(not set)");
  }
  return v;
}

void StateUIController::SetPrepareUI() {
  if (auto* v = Visibility()) v->Hide();
}

void StateUIController::SetPlayingUI() {
  if (auto* v = Visibility()) v->Hide();
}

void StateUIController::SetPauseUI() {
  if (auto* v = Visibility()) v->Hide();
}

void StateUIController::SetGameOverUI() {
  if (auto* v = Visibility()) v->Show();
}
