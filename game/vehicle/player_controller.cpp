#include "game/vehicle/player_controller.h"

#include "game/economy/upgrade_button.h"
#include "game/rig/player_effects.h"

// Not built yet: every operation does nothing.

void PlayerController::CalculateMoveSpeed() {}
void PlayerController::ResetPlayer() {}
void PlayerController::Hide() {}
void PlayerController::Upgrade() {}
void PlayerController::Awake() {}
void PlayerController::Start() {}
void PlayerController::OnEnable() {}
void PlayerController::OnDisable() {}
void PlayerController::Update() {}
void PlayerController::FixedUpdate() {}
void PlayerController::OnDestroy() {}
void PlayerController::Describe(host::TypeBuilder<PlayerController>& t) {
  t.Field("startMoveSpeed", &PlayerController::startMoveSpeed);
  t.Field("maxMoveSpeed", &PlayerController::maxMoveSpeed);
  t.Field("rotateSpeed", &PlayerController::rotateSpeed);
  t.Field("pivot", &PlayerController::pivot);
  t.Field("upgradeButton", &PlayerController::upgradeButton);
  t.Field("upgradeSpeedRate", &PlayerController::upgradeSpeedRate);
  t.Field("wheelTransforms", &PlayerController::wheelTransforms);
  t.Call("ResetPlayer", &PlayerController::ResetPlayer);
  t.Call("Hide", &PlayerController::Hide);
}
