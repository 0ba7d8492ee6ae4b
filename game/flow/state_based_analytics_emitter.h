#pragma once
// StateBasedAnalyticsEmitter: turns the state controller's changes into the level analytics
// events: every change into Playing (a first start, and a return from Pause) reports the level
// started; GameEnded reports it achieved when won, failed when lost. The index is the running
// level asset's place in the level list (-1 when it is not in it), read at the change.
// Nothing is sent while there is no AnalyticsManager.
#include "game/flow/state_game_controller.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

class StateBasedAnalyticsEmitter : public host::Component {
 public:
  // The state controller; the one on this object when not set.
  host::Ref<StateGameController> gameController;

  void Awake() override;

  static void Describe(host::TypeBuilder<StateBasedAnalyticsEmitter>& t) {
    t.Field("gameController", &StateBasedAnalyticsEmitter::gameController);
  }

 private:
  int CurrentLevelIndex() const;
  void HandleStarted();
  void HandleEnded();
};

// Registers StateBasedAnalyticsEmitter with the content registry.
void RegisterAnalyticsEmitterType();
