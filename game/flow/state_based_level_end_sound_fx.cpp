/*
 * Ties the end of a level to a sound: Awake subscribes to the state controller, HandleStateChanged
 * lets only GameEnded through and picks the sound by the level's outcome, and OnDestroy takes the
 * subscription back.
 */
#include "game/flow/state_based_level_end_sound_fx.h"

#include "host/core/log.h"

StateGameController* StateBasedLevelEndSoundFX::gameController() {
  if (!_gameController) _gameController = GetComponent<StateGameController>();
  return _gameController.Get();
}

void StateBasedLevelEndSoundFX::Awake() {
  if (StateGameController* game = gameController()) {
    game->StateChanged.Subscribe(this, &StateBasedLevelEndSoundFX::HandleStateChanged);
  } else {
    host::Log::Error("flow.no_game_controller: {}: StateBasedLevelEndSoundFX finds no StateGameController",
                     gameObject().name());
  }
}

void StateBasedLevelEndSoundFX::OnDestroy() {
  // Reads the field itself, not gameController(), so teardown starts no new component lookup.
  if (StateGameController* game = _gameController.Get()) {
    game->StateChanged.Unsubscribe(this, &StateBasedLevelEndSoundFX::HandleStateChanged);
  }
}

void StateBasedLevelEndSoundFX::HandleStateChanged() {
  StateGameController* game = gameController();
  if (game == nullptr || game->CurrentState() != StateGameController::State::GameEnded) return;
  LevelController* level = game->CurrentLevelController();
  // With no level controller the lose sound is chosen, and an unset sound just stays silent.
  host::AudioSource* sound = level != nullptr && level->IsVictory() ? winSound.Get() : loseSound.Get();
  if (sound != nullptr) sound->Play();
}
