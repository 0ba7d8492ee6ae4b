/*
 * Turns clicks, key presses and the move to the background into requests to a state controller,
 * and freezes the world only in answer to that controller's StateChanged event. Pause and Resume
 * therefore touch neither time nor overlay themselves; HandleStateChanged reads the state back and
 * picks Freeze or Unfreeze. The frozen_ flag makes a repeated call of either harmless and tells
 * whether the saved time scale is in use.
 */
#include "game/flow/pause_menu.h"

#include "game/persistence/data_saver.h"
#include "game/vehicle/joystick.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/world.h"

void PauseMenu::Describe(host::TypeBuilder<PauseMenu>& t) {
  t.Field("gameController", &PauseMenu::gameController).Required();
  t.Field("overlay", &PauseMenu::overlay).Required();
  t.Field("pauseButton", &PauseMenu::pauseButton);
  t.Field("resumeButton", &PauseMenu::resumeButton);
  t.Field("replayButton", &PauseMenu::replayButton);
  t.Call("Pause", &PauseMenu::Pause);
  t.Call("Resume", &PauseMenu::Resume);
  t.Call("Replay", &PauseMenu::Replay);
}

void PauseMenu::Awake() {
  input_ = world().GetService<host::Input>();
  if (StateGameController* game = gameController.Get()) {
    game->StateChanged.Subscribe(this, &PauseMenu::HandleStateChanged);
  } else {
    host::Log::Error("pause.no_game_controller: {}: PauseMenu has no gameController", gameObject().name());
  }
  if (host::Button* b = pauseButton.Get()) b->onClick.Subscribe(this, &PauseMenu::Pause);
  if (host::Button* b = resumeButton.Get()) b->onClick.Subscribe(this, &PauseMenu::Resume);
  if (host::Button* b = replayButton.Get()) b->onClick.Subscribe(this, &PauseMenu::Replay);
  // Hidden here to match frozen_ being false: Unfreeze returns early in that case and would leave
  // a visible overlay showing.
  if (host::GameObject* o = overlay.Get()) o->SetActive(false);
}

void PauseMenu::OnDestroy() {
  if (StateGameController* game = gameController.Get()) {
    game->StateChanged.Unsubscribe(this, &PauseMenu::HandleStateChanged);
  }
  if (host::Button* b = pauseButton.Get()) b->onClick.Unsubscribe(this, &PauseMenu::Pause);
  if (host::Button* b = resumeButton.Get()) b->onClick.Unsubscribe(this, &PauseMenu::Resume);
  if (host::Button* b = replayButton.Get()) b->onClick.Unsubscribe(this, &PauseMenu::Replay);
  // A pause menu that goes while paused must not leave the world frozen.
  if (frozen_) world().time().SetTimeScale(timeScaleBeforePause_);
  frozen_ = false;
}

void PauseMenu::Update() {
  if (input_ == nullptr) return;
  if (!input_->GetKeyDown(host::KeyCode::Escape) && !input_->GetKeyDown(host::KeyCode::Back)) return;
  if (frozen_) {
    Resume();
  } else {
    Pause();
  }
}

void PauseMenu::OnApplicationPause(bool paused) {
  if (!paused) return;  // back from the background: the player resumes from the overlay
  StateGameController* game = gameController.Get();
  // Any state but Playing is left alone, which also keeps the log line from reporting a pause that
  // does not happen.
  if (game == nullptr || game->CurrentState() != StateGameController::State::Playing) return;
  host::Log::Info("pause.background: the app went to the background; the game is paused");
  Pause();
}

void PauseMenu::Pause() {
  if (StateGameController* game = gameController.Get()) game->Pause();
}

void PauseMenu::Resume() {
  if (StateGameController* game = gameController.Get()) game->Resume();
}

void PauseMenu::Replay() {
  StateGameController* game = gameController.Get();
  if (game == nullptr) return;
  const StateGameController::State state = game->CurrentState();
  if (state != StateGameController::State::Pause && state != StateGameController::State::Playing) return;
  const GameSession* session = game->CurrentSession();
  if (session == nullptr) return;
  // The menu takes its own reference to the asset first, so the restart does not depend on the
  // session staying in place through the calls below.
  std::shared_ptr<LevelAsset> level = session->LevelAsset();
  // Leaving Pause first lets the state change restore the time scale and hide the overlay before
  // the level starts again.
  game->Resume();
  // A restart, not a reload: the level comes back with none of its cells stamped.
  if (DataSaver* saver = DataSaver::Instance()) saver->ForgetStampingZones();
  game->StartLevel(std::move(level));
}

void PauseMenu::HandleStateChanged() {
  StateGameController* game = gameController.Get();
  if (game == nullptr) return;
  // Every state other than Pause unfreezes, so time also runs again when a paused level is left by
  // some way other than Resume.
  if (game->CurrentState() == StateGameController::State::Pause) {
    Freeze();
  } else {
    Unfreeze();
  }
}

void PauseMenu::Freeze() {
  // A second pass would save the scale already set to 0, and Unfreeze would then restore 0 and
  // leave time stopped.
  if (frozen_) return;
  frozen_ = true;
  timeScaleBeforePause_ = world().time().timeScale();
  world().time().SetTimeScale(0.0f);
  if (Joystick* joystick = Joystick::Instance(); joystick != nullptr && joystick->isDragging) {
    joystick->PointerReleased();
  }
  if (host::GameObject* o = overlay.Get()) o->SetActive(true);
}

void PauseMenu::Unfreeze() {
  if (!frozen_) return;
  frozen_ = false;
  // A game running at 0.5 before the pause goes back to 0.5, not to 1.
  world().time().SetTimeScale(timeScaleBeforePause_);
  if (host::GameObject* o = overlay.Get()) o->SetActive(false);
}
