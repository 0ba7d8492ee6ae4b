#pragma once
// PauseMenu: the game's pause. The HUD's pause button, Escape (desktop) and the phone's back key
// pause a level that is playing; the app going to the background does too. Pausing goes through
// the state controller (Playing → Pause); whenever the state becomes Pause this component freezes
// scaled time (time scale 0, the previous scale kept) and shows the overlay, and whenever it leaves
// Pause (Resume, a replay, a level that ends) it restores the time scale and hides the overlay.
//
// The overlay (dim full-screen background, card, Resume, Replay, settings) sits on a canvas above
// the HUD and the joystick: while it shows, every press lands on it. A drag in progress when the
// pause begins is released, so the vehicle does not drive on after Resume.
//
// Escape or back while paused resumes. Replay restarts the running level from its beginning: its
// zones' saved cells are forgotten (money earned stays) and the state controller loads the same
// level again, as the end-of-level screen's replay does. Coming back from the background leaves
// the game paused until the player resumes. The app's save on going to the background is
// DataSaver's (OnApplicationPause).
#include "game/flow/state_game_controller.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/ui/button.h"

namespace host {
class Input;
}

class PauseMenu : public host::Component {
 public:
  // Design-time settings.
  host::Ref<StateGameController> gameController;  // required
  host::Ref<host::GameObject> overlay;            // required; inactive while not paused
  host::Ref<host::Button> pauseButton;            // the HUD's button
  host::Ref<host::Button> resumeButton;
  host::Ref<host::Button> replayButton;

  // Playing → Pause; nothing in any other state.
  void Pause();
  // Pause → Playing; nothing in any other state.
  void Resume();
  // Resumes and restarts the running level; nothing before a level is loaded or after it ended.
  void Replay();

  bool isPaused() const { return frozen_; }

  void Awake() override;
  void Update() override;
  void OnApplicationPause(bool paused) override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<PauseMenu>& t);

 private:
  void HandleStateChanged();
  void Freeze();
  void Unfreeze();

  host::Input* input_ = nullptr;
  bool frozen_ = false;
  float timeScaleBeforePause_ = 1.0f;
};
