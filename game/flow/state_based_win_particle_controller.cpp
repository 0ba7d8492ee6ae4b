/*
 * Starts a particle effect on a won level: Awake settles which state controller to use and
 * subscribes, HandleStateChanged filters its announcements, and OnDestroy unsubscribes so no
 * callback reaches a destroyed component.
 */
#include "game/flow/state_based_win_particle_controller.h"

#include "host/core/log.h"

void StateBasedWinParticleController::Awake() {
  // A controller set in content wins; this object is searched only when none was set.
  if (!gameController) gameController = GetComponent<StateGameController>();
  if (StateGameController* game = gameController.Get()) {
    game->StateChanged.Subscribe(this, &StateBasedWinParticleController::HandleStateChanged);
  } else {
    host::Log::Error("flow.no_game_controller: {}: StateBasedWinParticleController has no gameController",
                     gameObject().name());
  }
}

void StateBasedWinParticleController::OnDestroy() {
  if (StateGameController* game = gameController.Get()) {
    game->StateChanged.Unsubscribe(this, &StateBasedWinParticleController::HandleStateChanged);
  }
}

void StateBasedWinParticleController::HandleStateChanged() {
  StateGameController* game = gameController.Get();
  // Pausing and resuming raise StateChanged too, so the state must be checked here.
  if (game == nullptr || game->CurrentState() != StateGameController::State::GameEnded) return;
  LevelController* level = game->CurrentLevelController();
  if (level != nullptr && level->IsVictory()) {
    if (host::ParticleSystem* p = winParticle.Get()) p->Play();
  }
}
