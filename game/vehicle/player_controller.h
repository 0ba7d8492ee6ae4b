#pragma once
// PlayerController: drives the vehicle. The direction is the world pointer's way from where it
// was at the press to where it is now; the joystick's pull gates (idle below 10 %) and scales the
// speed. A drive starts from standstill and its speed ramps up to that at accelerationSeconds per
// full moveSpeed (a release stops at once), so a short drag moves the vehicle a short way. Each frame turns the body
// (pivot) towards the direction and sets the wheels' animator float "wheelsSpinningSpeed"; each physics step sets the
// rigid body's velocity. A level start resets the vehicle to the origin, a plain level's end shrinks it away in 0.5 s.
//
// Enabled: the vehicle's collider is solid; disabled (parked, finished): it is a trigger and
// neither step runs. Start reads the speed upgrade level (upgrade buttons' Start runs first).
#include <vector>

#include "host/anim/animator.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/physics/rigidbody.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"
#include "host/tween/tween.h"

namespace host {
class Collider;
class Input;
}  // namespace host
class PlayerEffects;
class UpgradeButton;

class PlayerController : public host::Component {
 public:
  // Joystick pull below which the vehicle stays idle.
  static constexpr float kDriveThreshold = 0.1f;
  // Seconds of the shrink tween at a level's end.
  static constexpr float kHideSeconds = 0.5f;

  // Design-time settings.
  float startMoveSpeed = 0.0f;                              // world units per second at upgrade level 1
  float maxMoveSpeed = 0.0f;                                // world units per second
  float rotateSpeed = 0.0f;                                 // degrees per second the body turns
  float accelerationSeconds = 0.0f;                         // standstill to moveSpeed; 0: at once
  host::Ref<host::Transform> pivot;                         // the body that turns; the root does not rotate
  host::Ref<UpgradeButton> upgradeButton;                   // the speed upgrade
  float upgradeSpeedRate = 0.05f;                           // growth per upgrade level (0.05 = +5 %)
  std::vector<host::Ref<host::Transform>> wheelTransforms;  // where the upgrade effect plays

  // State.
  host::Vector3 firstPointerPos{};  // world pointer at the last press
  host::Vector3 moveDelta{};        // world units per second; y always 0
  float moveSpeed = 0.0f;           // world units per second from the upgrade level
  float driveSpeed = 0.0f;          // world units per second now, ramping towards pull × moveSpeed

  // moveSpeed = min(startMoveSpeed × (1 + upgradeSpeedRate)^(level − 1), maxMoveSpeed), in single precision.
  void CalculateMoveSpeed();
  // Level start: enabled, at the origin, full scale, body unrotated, not kinematic.
  void ResetPlayer();
  // Level end: shrinks to nothing in 0.5 s (not in a bonus level).
  void Hide();
  // Speed button's OnUpgraded.
  void Upgrade();

  void Awake() override;
  void Start() override;
  void OnEnable() override;
  void OnDisable() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<PlayerController>& t);

 private:
  host::Ref<host::Rigidbody> rgbody_;
  host::Ref<host::Animator> animator_;
  host::Ref<PlayerEffects> playerEffects_;
  // Idle: no velocity on the next physics step, wheels still.
  void StopDriving();

  host::Ref<host::Collider> collider_;
  host::Ref<UpgradeButton> subscribedButton_;  // the button whose OnUpgraded this listens to
  host::Input* input_ = nullptr;               // looked up in Awake
  host::TweenHandle hideTween_;
  bool warnedMissing_ = false;  // logs missing controls once per absence
};
