/*
 * Drives the vehicle from the joystick and the pointer. Update turns a held press into driveSpeed
 * and moveDelta, and FixedUpdate passes moveDelta to the rigid body, so each physics step uses
 * what the last frame left there. The joystick tells how hard to drive; the pointer's world offset
 * from the press point tells where to. The speed at full pull, moveSpeed, is worked out at Start
 * and again on each upgrade, while the level's events reset the vehicle or shrink it away.
 */
#include "game/vehicle/player_controller.h"

#include <algorithm>
#include <cmath>

#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/rig/player_effects.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/pointer_relocator.h"
#include "host/core/log.h"
#include "host/core/quaternion.h"
#include "host/input/input.h"
#include "host/physics/collider.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void PlayerController::CalculateMoveSpeed() {
  // Level 1 makes the exponent 0 and the growth 1, so without a button the vehicle gets
  // startMoveSpeed, still capped.
  std::int32_t level = 1;
  if (const UpgradeButton* button = upgradeButton.Get()) {
    level = button->GetCurrentLevel();
  } else {
    host::Log::Warning("vehicle.no_upgrade_button: '{}' has no speed upgrade button; speed of level 1",
                       gameObject().name());
  }
  // The exponent is formed in float: a saved level is taken as found, and level − 1 in int32
  // overflows for the lowest one.
  const float growth = std::pow(1.0f + upgradeSpeedRate, static_cast<float>(level) - 1.0f);
  // Growth compounds per level up to the cap: a start speed of 5 and a rate of 0.1 give 5 * 1.1 *
  // 1.1 = 6.05 at level 3.
  moveSpeed = std::min(startMoveSpeed * growth, maxMoveSpeed);
  host::Log::Info("vehicle.move_speed: {}", moveSpeed);
}

void PlayerController::ResetPlayer() {
  // A shrink still running from Hide would overwrite the full scale set below.
  hideTween_.Kill();
  SetEnabled(true);
  host::Transform& t = transform();
  t.SetPosition({0.0f, 0.0f, 0.0f});
  t.SetLocalScale({1.0f, 1.0f, 1.0f});
  if (host::Transform* body = pivot.Get()) body->SetLocalRotation(host::Quaternion::Identity());
  if (host::Rigidbody* rb = rgbody_.Get()) rb->SetIsKinematic(false);
}

void PlayerController::Hide() {
  // On a bonus level the vehicle keeps its size after the finish.
  if (Level::IsBonusLevel()) return;
  hideTween_.Kill();
  hideTween_ = world().tweens().Scale(transform(), {0.0f, 0.0f, 0.0f}, kHideSeconds);
}

void PlayerController::Upgrade() {
  // Comes first so that the new speed applies even when the effects are missing and the method
  // returns early.
  CalculateMoveSpeed();
  PlayerEffects* effects = playerEffects_.Get();
  if (effects == nullptr) {
    host::Log::Warning("vehicle.no_effects: '{}' has no PlayerEffects for the upgrade effect", gameObject().name());
    return;
  }
  for (const host::Ref<host::Transform>& wheel : wheelTransforms) {
    if (const host::Transform* w = wheel.Get()) effects->PlayUpgradeEffect(w->position());
  }
}

void PlayerController::Awake() {
  Level::OnStarted.Subscribe(this, &PlayerController::ResetPlayer);
  Level::OnFinished.Subscribe(this, &PlayerController::Hide);
  rgbody_ = GetComponent<host::Rigidbody>();
  animator_ = GetComponent<host::Animator>();
  // An animator on the object itself takes precedence over one on a child.
  if (!animator_) animator_ = GetComponentInChildren<host::Animator>(true);
  playerEffects_ = GetComponent<PlayerEffects>();
  collider_ = GetComponent<host::Collider>();
  input_ = world().GetService<host::Input>();
  if (UpgradeButton* button = upgradeButton.Get()) {
    // Remembered separately so that OnDestroy unsubscribes from this very button, even if
    // upgradeButton has been pointed elsewhere since.
    subscribedButton_ = button;
    button->OnUpgraded.Subscribe(this, &PlayerController::Upgrade);
  }
  if (!rgbody_) host::Log::Warning("vehicle.no_body: '{}' has no Rigidbody", gameObject().name());
  if (input_ == nullptr) host::Log::Warning("vehicle.no_input: '{}' has no input service", gameObject().name());
}

void PlayerController::Start() { CalculateMoveSpeed(); }

void PlayerController::OnEnable() {
  if (host::Collider* c = collider_.Get()) c->SetIsTrigger(false);
}

// As a trigger the collider no longer blocks other bodies; OnEnable makes it solid again.
void PlayerController::OnDisable() {
  if (host::Collider* c = collider_.Get()) c->SetIsTrigger(true);
}

// Zeroing moveDelta makes the next FixedUpdate halt the body, and zeroing driveSpeed makes the
// next start ramp up from standstill.
void PlayerController::StopDriving() {
  moveDelta = {};
  driveSpeed = 0.0f;
  if (host::Animator* a = animator_.Get()) a->SetFloat("wheelsSpinningSpeed", 0.0f);
}

void PlayerController::Update() {
  Joystick* joystick = Joystick::Instance();
  PointerRelocator* relocator = PointerRelocator::Instance();
  if (joystick == nullptr || relocator == nullptr || input_ == nullptr) {
    // Warns once per outage, not every frame; the flag is cleared when all three are back, so a
    // later loss is reported again.
    if (!warnedMissing_) {
      host::Log::Warning("vehicle.no_controls: joystick, pointer projection or input missing; the vehicle stays idle");
    }
    warnedMissing_ = true;
    StopDriving();
    return;
  }
  warnedMissing_ = false;

  // The press frame only records the origin of the drag; the direction comes from the pointer's
  // offset to it in later frames.
  if (input_->GetPointerDown()) {
    firstPointerPos = relocator->GetWorldPointerPos();
    return;
  }
  // A hold drives only when its press went to the joystick's own panel: presses on buttons and
  // panels above it never move the vehicle.
  const float pull = joystick->GetSpeedMultiplier();
  if (!input_->GetPointer() || !joystick->isDragging || pull < kDriveThreshold) {
    StopDriving();
    return;
  }

  host::Vector3 way = relocator->GetWorldPointerPos() - firstPointerPos;
  const float length = way.Magnitude();
  // A pointer still on the press point gives no direction instead of a division by zero.
  way = length > 0.0f ? way / length : host::Vector3{};
  const float wanted = pull * moveSpeed;
  if (accelerationSeconds > 0.0f) {
    // Reaching moveSpeed from standstill takes accelerationSeconds: with moveSpeed 6 and 0.5 s, a
    // frame of 0.02 s adds 0.24. Only gains are ramped; when the pull eases, the min drops
    // driveSpeed to the wanted value at once.
    const float step = moveSpeed / accelerationSeconds * time().deltaTime();
    driveSpeed = std::min(wanted, driveSpeed + step);
  } else {
    driveSpeed = wanted;
  }
  moveDelta = {way.x * driveSpeed, 0.0f, way.z * driveSpeed};

  // A zero moveDelta has no heading to look along, so the body keeps its rotation.
  if (host::Transform* body = pivot.Get(); body != nullptr && moveDelta.SqrMagnitude() > 0.0f) {
    const host::Quaternion target = host::Quaternion::LookRotation(moveDelta, host::Vector3::Up());
    // rotateSpeed is in degrees per second: at 360, a frame of 0.02 s turns the body by at most
    // 7.2 degrees.
    const float maxDegrees = rotateSpeed * time().deltaTime();
    body->SetLocalRotation(host::Quaternion::RotateTowards(body->localRotation(), target, maxDegrees));
  }
  if (host::Animator* a = animator_.Get()) a->SetFloat("wheelsSpinningSpeed", 1.0f);
}

void PlayerController::FixedUpdate() {
  // Writing 0 for y discards any vertical speed the body has picked up, so driving stays level.
  if (host::Rigidbody* rb = rgbody_.Get()) rb->SetVelocity({moveDelta.x, 0.0f, moveDelta.z});
}

void PlayerController::OnDestroy() {
  hideTween_.Kill();
  Level::OnStarted.Unsubscribe(this, &PlayerController::ResetPlayer);
  Level::OnFinished.Unsubscribe(this, &PlayerController::Hide);
  // The button may be gone before the vehicle, hence the check.
  if (UpgradeButton* button = subscribedButton_.Get()) button->OnUpgraded.Unsubscribe(this, &PlayerController::Upgrade);
}

void PlayerController::Describe(host::TypeBuilder<PlayerController>& t) {
  t.Field("startMoveSpeed", &PlayerController::startMoveSpeed);
  t.Field("maxMoveSpeed", &PlayerController::maxMoveSpeed);
  t.Field("rotateSpeed", &PlayerController::rotateSpeed);
  t.Field("accelerationSeconds", &PlayerController::accelerationSeconds).Range(0.0, 10.0);
  t.Field("pivot", &PlayerController::pivot);
  t.Field("upgradeButton", &PlayerController::upgradeButton);
  t.Field("upgradeSpeedRate", &PlayerController::upgradeSpeedRate);
  t.Field("wheelTransforms", &PlayerController::wheelTransforms);
  t.Call("ResetPlayer", &PlayerController::ResetPlayer);
  t.Call("Hide", &PlayerController::Hide);
}
