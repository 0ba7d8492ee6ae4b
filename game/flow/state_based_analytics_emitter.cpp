/*
 * Listens to a state controller and reports level starts and results to the analytics manager.
 * Both handlers are called for each state change, and each returns unless the new state is its
 * own: Playing for a start, GameEnded for a result. The level index is worked out from the current
 * session when the event is sent.
 */
#include "game/flow/state_based_analytics_emitter.h"

#include "framework/analytics/analytics_manager.h"
#include "game/flow/game_session.h"
#include "game/flow/level_storage.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"

void RegisterAnalyticsEmitterType() {
  host::Types().Register<StateBasedAnalyticsEmitter>("StateBasedAnalyticsEmitter");
}

void StateBasedAnalyticsEmitter::Awake() {
  // A controller set in content wins over the one on this object. The result is stored in the
  // field because the handlers read it from there.
  if (!gameController) gameController = GetComponent<StateGameController>();
  StateGameController* game = gameController.Get();
  if (game == nullptr) {
    host::Log::Error("flow.no_game_controller: {}: StateBasedAnalyticsEmitter finds no StateGameController",
                     gameObject().name());
    return;
  }
  // Two callbacks, started first: the order in which the services hear about one change.
  game->StateChanged.Subscribe(this, &StateBasedAnalyticsEmitter::HandleStarted);
  game->StateChanged.Subscribe(this, &StateBasedAnalyticsEmitter::HandleEnded);
}

int StateBasedAnalyticsEmitter::CurrentLevelIndex() const {
  const StateGameController* game = gameController.Get();
  // The controller is used without a null check: both handlers test it before calling, and a new
  // caller must do the same.
  const GameSession* session = game->CurrentSession();
  // No session or no level storage also gives -1, so the event is still sent, just without a known
  // place in the list.
  if (session == nullptr || !game->LevelStorage()) return -1;
  return game->LevelStorage()->GetLevelIndex(session->LevelAsset().get());
}

void StateBasedAnalyticsEmitter::HandleStarted() {
  StateGameController* game = gameController.Get();
  if (game == nullptr || game->CurrentState() != StateGameController::State::Playing) return;
  if (Orvane::AnalyticsManager* manager = Orvane::AnalyticsManager::Instance()) {
    Orvane::LevelStartedEvent::LevelStarted(*manager, CurrentLevelIndex());
  }
}

void StateBasedAnalyticsEmitter::HandleEnded() {
  StateGameController* game = gameController.Get();
  if (game == nullptr || game->CurrentState() != StateGameController::State::GameEnded) return;
  const GameSession* session = game->CurrentSession();
  LevelController* level = session != nullptr ? session->LevelController() : nullptr;
  // An ended game without a session or level counts as lost and is reported as failed.
  const bool won = level != nullptr && level->IsVictory();
  Orvane::AnalyticsManager* manager = Orvane::AnalyticsManager::Instance();
  if (manager == nullptr) return;
  if (won) {
    Orvane::LevelAchievedEvent::LevelAchieved(*manager, CurrentLevelIndex());
  } else {
    Orvane::LevelFailedEvent::LevelFailed(*manager, CurrentLevelIndex());
  }
}
