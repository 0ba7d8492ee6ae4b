/*
 * Moves a character by pushing a separate rigid body, which the character object then follows
 * through a constraint. Awake splits the two apart and sets detached_; until then Body returns
 * null, which makes Switch, SetRotation and FixedUpdate do nothing. SetMoveDirection only stores
 * the wanted velocity, and FixedUpdate turns it into force and rotation on each physics step.
 * Switch starts and stops the body, and OnDestroy removes it, since it no longer sits under the
 * character.
 */
#include "framework/character/force_based_character_controller.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/physics/collider.h"
#include "host/physics/parent_constraint.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/time/time.h"

namespace Orvane {

namespace {
// Subtracts the part of v that lies along up: (3, 2, 4) becomes (3, 0, 4).
host::Vector3 Horizontal(const host::Vector3& v) {
  const host::Vector3 up = host::Vector3::Up();
  return v - up * host::Vector3::Dot(v, up);
}
}  // namespace

void ForceBasedCharacterController::Link::Describe(host::TypeBuilder<Link>& t) {
  t.Field("Controller", &Link::Controller);
}

host::Rigidbody* ForceBasedCharacterController::Body() const { return detached_ ? rb.Get() : nullptr; }

// The length is kept and scales the speed: with speed 10, a direction of length 0.5 asks for 5
// units per second. The value holds until the next call, even across a disable and enable.
void ForceBasedCharacterController::SetMoveDirection(const host::Vector3& direction) {
  targetXZVelocity = Horizontal(direction);
}

// While a move direction is set, FixedUpdate keeps turning the body back towards that direction.
void ForceBasedCharacterController::SetRotation(const host::Quaternion& q) {
  host::Rigidbody* body = Body();
  if (body == nullptr) return;
  const host::Vector3 heading = Horizontal(q * host::Vector3::Forward());
  if (heading.Magnitude() < 1e-4f) return;  // a (near) vertical q has no heading
  body->MoveRotation(host::Quaternion::LookRotation(heading, host::Vector3::Up()));
}

// The sphere's centre travels from 0.3 to 0.1 above the character's position along its own up
// axis. With radius 0.2 its lowest point ends 0.1 below that position, so ground slightly under
// the feet still counts.
bool ForceBasedCharacterController::OnGround() const {
  if (physics_ == nullptr) return false;
  const host::Transform& t = transform();
  const host::Vector3 up = t.rotation() * host::Vector3::Up();
  host::RaycastHit hit;
  // Trigger volumes are not ground.
  return physics_->SphereCast(t.position() + up * kGroundProbeHeight, kGroundProbeRadius, -up, hit,
                              kGroundProbeDistance, host::kAllLayers, host::TriggerQuery::Ignore);
}

void ForceBasedCharacterController::Awake() {
  physics_ = world().GetService<host::PhysicsWorld>();
  host::Rigidbody* body = rb.Get();
  if (body == nullptr) {
    host::Log::Warning("character.no_body: '{}': ForceBasedCharacterController has no rb; it stays idle",
                       gameObject().name());
    return;
  }
  // A body on the character itself could not be split off, and the constraint would make the
  // object follow itself.
  if (&body->gameObject() == &gameObject()) {
    host::Log::Warning(
        "character.body_on_character: '{}': rb must be on a child object, not the character's own; "
        "the controller stays idle",
        gameObject().name());
    return;
  }
  host::Transform& bodyTransform = body->transform();
  bodyTransform.SetParent(transform().parent(), true);
  host::GameObject& bodyObject = body->gameObject();
  Link* link = bodyObject.AddComponent<Link>();
  link->Controller = this;
  bodyObject.SetName(gameObject().name() + "_" + bodyObject.name());
  host::ParentConstraint* c = gameObject().AddComponent<host::ParentConstraint>();
  c->AddSource({&bodyTransform, 1.0f});
  // Must come after the source is added and the body reparented, because the offsets are taken
  // from the placement at this moment.
  c->ActivateWithCurrentOffsets();
  constraint = c;
  // Set before Switch below, which does nothing while Body returns null.
  detached_ = true;
  // A controller created disabled gets no OnDisable: its body must not be left walking on its own.
  if (!enabled()) Switch(false);
}

void ForceBasedCharacterController::Switch(bool on) {
  host::Rigidbody* body = Body();
  if (body == nullptr) return;
  if (host::ParentConstraint* c = constraint.Get()) c->constraintActive = on;
  // Clears what the last run left behind. A zero lastError_ gives a dot product of 0, so the first
  // step cannot count as an overshoot.
  lastError_ = {};
  currentAdaptiveForceMultiplier = 1.0f;
  if (host::Collider* collider = body->GetComponent<host::Collider>()) collider->SetEnabled(on);
  body->SetIsKinematic(!on);
}

void ForceBasedCharacterController::OnEnable() { Switch(true); }

void ForceBasedCharacterController::OnDisable() { Switch(false); }

void ForceBasedCharacterController::FixedUpdate() {
  host::Rigidbody* body = Body();
  if (body == nullptr) return;
  const float dt = time().fixedDeltaTime();
  const host::Vector3 vh = Horizontal(body->velocity());
  const host::Vector3 target = targetXZVelocity * speed;
  const host::Vector3 error = target - vh;
  const bool grounded = OnGround();
  // Over one step this force changes the velocity by error × multiplier ÷ mass, so mass 1 with
  // multiplier 1 closes the whole gap and mass 2 closes half. The vertical velocity is left alone.
  if (grounded) body->AddForce(error * currentAdaptiveForceMultiplier / dt, host::ForceMode::Force);

  // The multiplier grows while the body lags behind the target, and falls back to 1 once it
  // matches, off the ground (nothing pushed) or after an overshoot: a multiplier above the body's
  // mass over-corrects, and falling back keeps that from building up into an oscillation.
  const bool matched = vh == target;
  // An error of 2 followed by -0.5 along the same axis gives -1, an overshoot.
  const bool overshot = host::Vector3::Dot(error, lastError_) < 0.0f;
  if (matched || !grounded || overshot) {
    currentAdaptiveForceMultiplier = 1.0f;
  } else {
    // With the default settings and a step of 0.02 s it grows by 0.04 per step, from 1 to 5 in
    // about two seconds. The inner max keeps the upper bound from falling below the lower one,
    // which std::clamp requires.
    currentAdaptiveForceMultiplier = std::clamp(currentAdaptiveForceMultiplier + adaptiveForceIncreaseSpeed * dt, 1.0f,
                                                std::max(1.0f, adaptiveForceMultiplierMax));
  }
  lastError_ = error;

  if (targetXZVelocity.Magnitude() > kTurnThreshold) {
    const host::Quaternion look = host::Quaternion::LookRotation(targetXZVelocity, host::Vector3::Up());
    // At 360 degrees per second and a step of 0.02 s, the turn is at most 7.2 degrees per step.
    body->MoveRotation(host::Quaternion::RotateTowards(body->rotation(), look, rotationSpeed * dt));
  }
  body->SetAngularVelocity({0.0f, 0.0f, 0.0f});
}

void ForceBasedCharacterController::OnDestroy() {
  // Without the split the body was never taken over, so it is not this controller's to destroy.
  if (!detached_) return;
  if (host::Rigidbody* body = rb.Get(); body != nullptr && !body->gameObject().isPendingDestroy()) {
    world().Destroy(&body->gameObject());
  }
}

void ForceBasedCharacterController::Describe(host::TypeBuilder<ForceBasedCharacterController>& t) {
  t.Field("rb", &ForceBasedCharacterController::rb).Required();
  t.Field("speed", &ForceBasedCharacterController::speed).Range(0.0, kMaxSpeed);
  t.Field("adaptiveForceMultiplierMax", &ForceBasedCharacterController::adaptiveForceMultiplierMax)
      .Range(1.0, kMaxMultiplier);
  t.Field("adaptiveForceIncreaseSpeed", &ForceBasedCharacterController::adaptiveForceIncreaseSpeed)
      .Range(0.0, kMaxIncreaseSpeed);
  t.Field("rotationSpeed", &ForceBasedCharacterController::rotationSpeed).Range(0.0, kMaxRotationSpeed);
  t.Field("currentAdaptiveForceMultiplier", &ForceBasedCharacterController::currentAdaptiveForceMultiplier)
      .Range(1.0, kMaxMultiplier);
  t.Field("targetXZVelocity", &ForceBasedCharacterController::targetXZVelocity);
  t.Call("SetMoveDirection", &ForceBasedCharacterController::SetMoveDirection);
}

}  // namespace Orvane
