#pragma once
// StateBasedLevelEndSoundFX: plays the win sound when a level ends won, the lose sound when it
// ends lost.
#include "game/flow/state_game_controller.h"
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

class StateBasedLevelEndSoundFX : public host::Component {
 public:
  // The state controller; the one on this object when not set (content name "_gameController").
  host::Ref<StateGameController> _gameController;
  host::Ref<host::AudioSource> winSound;
  host::Ref<host::AudioSource> loseSound;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StateBasedLevelEndSoundFX>& t) {
    t.Field("_gameController", &StateBasedLevelEndSoundFX::_gameController);
    t.Field("winSound", &StateBasedLevelEndSoundFX::winSound);
    t.Field("loseSound", &StateBasedLevelEndSoundFX::loseSound);
  }

 private:
  // _gameController, filled from this object the first time it is unset.
  StateGameController* gameController();
  void HandleStateChanged();
};
