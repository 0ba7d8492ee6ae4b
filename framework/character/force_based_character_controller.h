#pragma once
// ForceBasedCharacterController: walks a character by driving one rigid body (rb) with forces.
//
// Awake (creation), in this order:
//   1. rb's object leaves the character's hierarchy: it becomes a child of the character's parent,
//      keeping its world placement;
//   2. a Link on rb's object points back to this controller;
//   3. rb's object is renamed "<character>_<its own name>";
//   4. a ParentConstraint on the character object follows rb's transform (one source, weight 1,
//      with the offsets the two have at creation, so the visual hierarchy stays where it was put).
// OnEnable: constraint on, rb's collider on, rb dynamic. OnDisable (and Awake of a controller created
// disabled): the opposite (rb kinematic).
// OnDestroy: rb's object is destroyed with the controller.
//
// FixedUpdate (dt = the physics step):
//   vh = rb's velocity without its vertical part;
//   on ground: force (speed × targetXZVelocity − vh) × currentAdaptiveForceMultiplier ÷ dt;
//   the multiplier: 1 when vh matches the target (Vector3's approximate equality), off ground, or
//   when the last step overshot (the error turned against the previous step's); otherwise it grows
//   by adaptiveForceIncreaseSpeed × dt per step up to adaptiveForceMultiplierMax, so a body that
//   lags behind (friction, a slope, a heavy load) is pushed harder the longer it lags;
//   with a move direction longer than 0.01, rb turns towards it by at most rotationSpeed × dt;
//   rb's angular velocity is zeroed (no spin).
//
// Units: world units, seconds, degrees. Refused content (rb missing, or on the character object
// itself) is logged as `character.no_body` / `character.body_on_character` and the controller
// stays idle. Main thread only.
#include <string>

#include "framework/statemachine/nav_actor.h"
#include "host/core/object.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
class ParentConstraint;
class PhysicsWorld;
class Rigidbody;
template <class T>
class TypeBuilder;
}  // namespace host

namespace Orvane {

class ForceBasedCharacterController : public host::Component, public ICharacterMover {
 public:
  // Marker on the detached body: the controller that owns it.
  class Link : public host::Component {
   public:
    host::Ref<ForceBasedCharacterController> Controller;
    static void Describe(host::TypeBuilder<Link>& t);
  };

  // Content bounds.
  static constexpr float kMaxSpeed = 1000.0f;            // world units per second
  static constexpr float kMaxMultiplier = 100.0f;        // of adaptiveForceMultiplierMax
  static constexpr float kMaxIncreaseSpeed = 1000.0f;    // multiplier per second
  static constexpr float kMaxRotationSpeed = 100000.0f;  // degrees per second
  // The ground probe: a sphere of this radius from this height above the character, this far down.
  static constexpr float kGroundProbeRadius = 0.2f;
  static constexpr float kGroundProbeHeight = 0.3f;
  static constexpr float kGroundProbeDistance = 0.2f;
  // A direction shorter than this does not turn the body.
  static constexpr float kTurnThreshold = 0.01f;

  // Design-time settings.
  host::Ref<host::Rigidbody> rb;
  float speed = 10.0f;
  float adaptiveForceMultiplierMax = 5.0f;
  float adaptiveForceIncreaseSpeed = 2.0f;
  float rotationSpeed = 360.0f;

  // State.
  float currentAdaptiveForceMultiplier = 1.0f;
  host::Vector3 targetXZVelocity{};
  host::Ref<host::ParentConstraint> constraint;

  // The requested direction without its vertical part (not normalised).
  void SetMoveDirection(const host::Vector3& direction) override;
  // Turns the body to q's heading (only the heading is used; a vertical q changes nothing).
  void SetRotation(const host::Quaternion& q);
  // The ground probe below the character hits a solid collider.
  bool OnGround() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<ForceBasedCharacterController>& t);

 private:
  // rb when creation detached it (the controller works only then).
  host::Rigidbody* Body() const;
  void Switch(bool on);

  host::PhysicsWorld* physics_ = nullptr;
  bool detached_ = false;
  host::Vector3 lastError_{};  // the previous step's speed × target − vh
};

}  // namespace Orvane
