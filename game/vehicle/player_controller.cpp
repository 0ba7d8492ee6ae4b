#include "game/vehicle/player_controller.h"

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
void PlayerController::Describe(host::TypeBuilder<PlayerController>& /*t*/) {}
