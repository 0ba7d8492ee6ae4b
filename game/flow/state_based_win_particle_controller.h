#pragma once
// StateBasedWinParticleController: plays the win particles when a level ends won.
#include "game/flow/state_game_controller.h"
#include "host/content/type_registry.h"
#include "host/render/particle_system.h"
#include "host/scene/component.h"

class StateBasedWinParticleController : public host::Component {
 public:
  host::Ref<host::ParticleSystem> winParticle;
  // The state controller; the one on this object when not set.
  host::Ref<StateGameController> gameController;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StateBasedWinParticleController>& t) {
    t.Field("winParticle", &StateBasedWinParticleController::winParticle);
    t.Field("gameController", &StateBasedWinParticleController::gameController);
  }

 private:
  void HandleStateChanged();
};
