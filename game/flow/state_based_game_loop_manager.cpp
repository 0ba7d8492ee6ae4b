/*
 * Connects a state controller to the user interface and keeps one level following another. State
 * changes flow out to the screens, while the end screen's Replay and Next come back as requests to
 * start a level. The first level is requested in Start, after Awake has made the connections, so
 * its state changes already reach the interface.
 */
#include "game/flow/state_based_game_loop_manager.h"

#include "host/core/log.h"

void StateBasedGameLoopManager::Awake() {
  if (!gameController) gameController = GetComponent<StateGameController>();
  StateGameController* game = gameController.Get();
  if (game == nullptr) {
    host::Log::Error("flow.no_game_controller: {}: StateBasedGameLoopManager has no gameController",
                     gameObject().name());
    return;
  }
  StateUIController* ui = stateUI.Get();
  if (ui == nullptr) {
    host::Log::Error("flow.no_state_ui: {}: StateBasedGameLoopManager has no stateUI", gameObject().name());
    return;
  }
  game->StateChanged.Subscribe(this, &StateBasedGameLoopManager::HandleStateChanged);
  // Subscribed second, so the interface is put into the new state before the end screen's buttons
  // are chosen.
  game->StateChanged.Subscribe(this, &StateBasedGameLoopManager::HandleButtonGroup);
  // The screen is remembered so that OnDestroy unsubscribes from this same one without needing
  // stateUI again.
  screen_ = ui->GameOverUI();
  if (GameOverUI* screen = screen_.Get()) {
    screen->Replay.Subscribe(this, &StateBasedGameLoopManager::HandleReplay);
    screen->Next.Subscribe(this, &StateBasedGameLoopManager::HandleNext);
  } else {
    // A missing end screen only costs the Replay and Next handlers; the state subscriptions above
    // stay in place.
    host::Log::Error("flow.no_game_over_ui: {}: the stateUI has no gameOverUI", gameObject().name());
  }
}

void StateBasedGameLoopManager::Start() {
  if (StateGameController* game = gameController.Get()) game->StartNextLevel();
}

void StateBasedGameLoopManager::OnDestroy() {
  if (StateGameController* game = gameController.Get()) {
    game->StateChanged.Unsubscribe(this, &StateBasedGameLoopManager::HandleStateChanged);
    game->StateChanged.Unsubscribe(this, &StateBasedGameLoopManager::HandleButtonGroup);
  }
  if (GameOverUI* screen = screen_.Get()) {
    screen->Replay.Unsubscribe(this, &StateBasedGameLoopManager::HandleReplay);
    screen->Next.Unsubscribe(this, &StateBasedGameLoopManager::HandleNext);
  }
}

void StateBasedGameLoopManager::HandleStateChanged() {
  StateGameController* game = gameController.Get();
  StateUIController* ui = stateUI.Get();
  if (game != nullptr && ui != nullptr) ui->SetState(game->CurrentState());
}

void StateBasedGameLoopManager::HandleButtonGroup() {
  StateGameController* game = gameController.Get();
  StateUIController* ui = stateUI.Get();
  GameOverUI* screen = ui != nullptr ? ui->GameOverUI() : nullptr;
  if (game == nullptr || screen == nullptr) return;
  // This runs on every state change, not only at the end of a level. Without a level the group is
  // set as not won, and the change that ends a level sets it again from that level's result.
  LevelController* level = game->CurrentLevelController();
  screen->SetButtonGroup(allowReplay, level != nullptr && level->IsVictory());
}

void StateBasedGameLoopManager::HandleReplay() {
  StateGameController* game = gameController.Get();
  if (game == nullptr) return;
  if (const GameSession* session = game->CurrentSession()) {
    // Restarts from the session's own asset rather than from an index, so the same level comes
    // back whatever level would be next.
    game->StartLevel(session->LevelAsset());
  } else {
    host::Log::Warning("flow.replay_without_level: {}: replay asked before any level was loaded", gameObject().name());
  }
}

void StateBasedGameLoopManager::HandleNext() {
  // The choice of level is left to the controller, just as for the first level in Start.
  if (StateGameController* game = gameController.Get()) game->StartNextLevel();
}
