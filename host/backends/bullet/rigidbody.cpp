/*
 * Ties rigid body components to their BodyState in the physics engine. Settings are kept in the
 * component and pushed to Bullet through UpdateBodyFlags once a state exists, while velocity and
 * pose are read from the Bullet body itself. The first OnEnable makes the body; disabling takes it
 * out of the world but keeps it for the next enable. Velocities, forces and torques are ignored
 * without a state or on a kinematic body. The constraint reader at the top turns JSON names or
 * numbers into bit flags.
 */
#include "host/physics/rigidbody.h"

#include <cmath>

#include "bullet_engine.h"
#include "host/core/log.h"
#include "host/physics/physics_world.h"
#include "host/scene/world.h"

namespace host {

using physics_detail::FromBt;
using physics_detail::ToBt;

namespace {

// Angular velocity is in degrees per second in this class's interface and in radians per second in
// Bullet.
constexpr float kDegToRad = 0.017453292519943295f;
constexpr float kRadToDeg = 57.29577951308232f;

const std::vector<std::pair<const char*, RigidbodyConstraints>>& ConstraintNames() {
  static const std::vector<std::pair<const char*, RigidbodyConstraints>> names = {
      {"None", RigidbodyConstraints::None},
      {"FreezePositionX", RigidbodyConstraints::FreezePositionX},
      {"FreezePositionY", RigidbodyConstraints::FreezePositionY},
      {"FreezePositionZ", RigidbodyConstraints::FreezePositionZ},
      {"FreezeRotationX", RigidbodyConstraints::FreezeRotationX},
      {"FreezeRotationY", RigidbodyConstraints::FreezeRotationY},
      {"FreezeRotationZ", RigidbodyConstraints::FreezeRotationZ},
      {"FreezePosition", RigidbodyConstraints::FreezePosition},
      {"FreezeRotation", RigidbodyConstraints::FreezeRotation},
      {"FreezeAll", RigidbodyConstraints::FreezeAll},
  };
  return names;
}

Status ReadConstraintName(const nlohmann::json& j, std::uint32_t& bits) {
  if (!j.is_string()) return field_detail::Fail("expected a constraint name, found " + field_detail::JsonKind(j));
  for (const auto& [name, value] : ConstraintNames()) {
    if (j.get<std::string>() == name) {
      // Adds to the bits instead of replacing them, so the names in an array accumulate. A failed
      // read leaves bits as they were.
      bits |= static_cast<std::uint32_t>(value);
      return Status::Ok();
    }
  }
  return field_detail::Fail("unknown rigid body constraint \"" + j.get<std::string>() + "\"");
}

// Bullet takes forces and impulses: the mass-free modes are those scaled by the body's mass.
float MassScale(ForceMode mode, float mass) {
  // With mass 4, an acceleration of 3 becomes a force of 12, which Bullet divides by 4 to get 3
  // again.
  return mode == ForceMode::Acceleration || mode == ForceMode::VelocityChange ? mass : 1.0f;
}
// These modes change the velocity at once; the other two are forces that act over the step.
bool IsImpulse(ForceMode mode) { return mode == ForceMode::Impulse || mode == ForceMode::VelocityChange; }

}  // namespace

// Accepts an integer, one name or an array of names. The result is written only at the end, so a
// failed read leaves v untouched.
Status FieldTraits<RigidbodyConstraints>::Read(RigidbodyConstraints& v, const nlohmann::json& j, ReadContext&) {
  std::uint32_t bits = 0;
  if (j.is_number_integer()) {
    const auto raw = j.get<std::int64_t>();
    // Negative values are refused before the cast to unsigned. After that, any bit outside
    // FreezeAll is an error rather than being dropped.
    if (raw < 0 ||
        (static_cast<std::uint64_t>(raw) & ~static_cast<std::uint64_t>(RigidbodyConstraints::FreezeAll)) != 0) {
      return field_detail::Fail("rigid body constraints " + std::to_string(raw) + " has unknown bits");
    }
    bits = static_cast<std::uint32_t>(raw);
  } else if (j.is_array()) {
    for (const auto& e : j) {
      if (Status s = ReadConstraintName(e, bits); !s) return s;
    }
  } else if (Status s = ReadConstraintName(j, bits); !s) {
    return s;
  }
  v = static_cast<RigidbodyConstraints>(bits);
  return Status::Ok();
}

Rigidbody::~Rigidbody() {
  // Covers a body destroyed without OnDestroy. The PhysicsWorld must still be alive at this point.
  if (state_ != nullptr && physics_ != nullptr) physics_->engine().DestroyBody(state_);
}

void Rigidbody::SetMass(float m) {
  // Written as a negated comparison so that NaN is refused along with zero and negative values.
  if (!(m > 0)) {
    Log::Error("physics.mass: {} was given mass {}; mass stays {}", gameObject().name(), m, mass_);
    return;
  }
  mass_ = m;
  if (state_ != nullptr) physics_->engine().UpdateBodyFlags(*state_);
}

void Rigidbody::SetDrag(float d) {
  // A negative drag would speed the body up, so it is raised to 0.
  drag_ = std::max(d, 0.0f);
  if (state_ != nullptr) physics_->engine().UpdateBodyFlags(*state_);
}

void Rigidbody::SetAngularDrag(float d) {
  angularDrag_ = std::max(d, 0.0f);
  if (state_ != nullptr) physics_->engine().UpdateBodyFlags(*state_);
}

void Rigidbody::SetUseGravity(bool g) {
  useGravity_ = g;
  if (state_ != nullptr) physics_->engine().UpdateBodyFlags(*state_);
}

void Rigidbody::SetIsKinematic(bool k) {
  if (isKinematic_ == k) return;
  isKinematic_ = k;
  if (state_ == nullptr) return;
  auto& e = physics_->engine();
  // Bullet keeps dynamic and kinematic bodies in different lists: move it between them.
  const bool inWorld = state_->inWorld;
  if (inWorld) e.dynamics.removeRigidBody(state_->rigid.get());
  // The kind changes only while the body is out of the world, so Bullet files it by its new flags
  // when it is added again.
  e.UpdateBodyFlags(*state_);
  if (inWorld) {
    e.AddToDynamics(*state_);
    // Adding a dynamic body to Bullet's world can overwrite its gravity with the world's, so the
    // body's own settings are applied once more.
    e.UpdateBodyFlags(*state_);
  }
}

void Rigidbody::SetConstraints(RigidbodyConstraints c) {
  constraints_ = c;
  if (state_ != nullptr) physics_->engine().UpdateBodyFlags(*state_);
}

Vector3 Rigidbody::velocity() const {
  return state_ != nullptr ? FromBt(state_->rigid->getLinearVelocity()) : Vector3::Zero();
}

void Rigidbody::SetVelocity(const Vector3& v) {
  if (state_ == nullptr || isKinematic_) return;
  btRigidBody* r = state_->rigid.get();
  // The factor removes locked axes: with (0, 1, 1), a velocity of (3, 2, 0) becomes (0, 2, 0).
  r->setLinearVelocity(ToBt(v) * r->getLinearFactor());
  // A sleeping body would not move with its new velocity, so it is woken. Setting zero does not
  // wake it.
  if (v.SqrMagnitude() > 0) r->activate(true);
}

Vector3 Rigidbody::angularVelocity() const {
  return state_ != nullptr ? FromBt(state_->rigid->getAngularVelocity()) * kRadToDeg : Vector3::Zero();
}

void Rigidbody::SetAngularVelocity(const Vector3& degreesPerSecond) {
  if (state_ == nullptr || isKinematic_) return;
  btRigidBody* r = state_->rigid.get();
  // Converted before the factor is applied: 180 degrees per second becomes about 3.14 radians per
  // second.
  r->setAngularVelocity(ToBt(degreesPerSecond * kDegToRad) * r->getAngularFactor());
  if (degreesPerSecond.SqrMagnitude() > 0) r->activate(true);
}

void Rigidbody::AddForce(const Vector3& force, ForceMode mode) {
  if (state_ == nullptr || isKinematic_) return;
  btRigidBody* r = state_->rigid.get();
  const btVector3 f = ToBt(force) * MassScale(mode, mass_);
  // An impulse changes the velocity immediately, while a force adds to the body's total until the
  // next step uses it.
  if (IsImpulse(mode)) {
    r->applyCentralImpulse(f);
  } else {
    r->applyCentralForce(f);
  }
  r->activate(true);
}

void Rigidbody::AddForceAtPosition(const Vector3& force, const Vector3& worldPoint, ForceMode mode) {
  if (state_ == nullptr || isKinematic_) return;
  btRigidBody* r = state_->rigid.get();
  const btVector3 f = ToBt(force) * MassScale(mode, mass_);
  // The lever arm from the centre of mass, in world axes. A force of (0, 10, 0) applied 2 units
  // along x also gives a torque of (0, 0, 20).
  const btVector3 rel = ToBt(worldPoint) - r->getCenterOfMassPosition();
  if (IsImpulse(mode)) {
    r->applyImpulse(f, rel);
  } else {
    r->applyForce(f, rel);
  }
  r->activate(true);
}

void Rigidbody::AddTorque(const Vector3& torque, ForceMode mode) {
  if (state_ == nullptr || isKinematic_) return;
  btRigidBody* r = state_->rigid.get();
  const btVector3 t = ToBt(torque);
  switch (mode) {
    case ForceMode::Force:
      r->applyTorque(t);
      break;
    case ForceMode::Impulse:
      r->applyTorqueImpulse(t);
      break;
    case ForceMode::Acceleration:
      // Scaling by mass does not work for rotation, which depends on the inertia tensor, so the
      // velocity is changed directly. The length of the last step stands for the coming one: 10
      // radians per second squared over 0.02 s adds 0.2.
      r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor() * physics_->engine().lastStep);
      break;
    case ForceMode::VelocityChange:
      r->setAngularVelocity(r->getAngularVelocity() + t * r->getAngularFactor());
      break;
  }
  r->activate(true);
}

Vector3 Rigidbody::position() const {
  // Reads Bullet's pose, which can differ from the transform between syncs. Until the first enable
  // there is only the transform.
  return state_ != nullptr ? FromBt(state_->rigid->getWorldTransform().getOrigin()) : transform().position();
}

Quaternion Rigidbody::rotation() const {
  return state_ != nullptr ? FromBt(state_->rigid->getWorldTransform().getRotation()) : transform().rotation();
}

void Rigidbody::MovePosition(const Vector3& p) {
  if (state_ == nullptr) {
    transform().SetPosition(p);
    return;
  }
  // A teleport sets the whole pose, so the current rotation is passed along to keep it.
  physics_->engine().TeleportBody(*state_, p, rotation());
}

void Rigidbody::MoveRotation(const Quaternion& q) {
  if (state_ == nullptr) {
    transform().SetRotation(q);
    return;
  }
  // Bullet expects unit quaternions for rotations, so the input is normalized first.
  physics_->engine().TeleportBody(*state_, position(), Quaternion::Normalized(q));
}

// A body without a state counts as awake.
bool Rigidbody::IsSleeping() const { return state_ != nullptr && !state_->rigid->isActive(); }

void Rigidbody::WakeUp() {
  // The true argument forces activation, which Bullet otherwise skips for static and kinematic
  // bodies.
  if (state_ != nullptr) state_->rigid->activate(true);
}

void Rigidbody::Awake() {
  physics_ = world().GetService<PhysicsWorld>();
  if (physics_ == nullptr) {
    Log::Warning("physics.none: {} has a rigid body but its world has no physics", gameObject().name());
  }
}

void Rigidbody::OnEnable() {
  if (physics_ == nullptr) return;
  // Returns the body kept from an earlier enable, or makes one the first time.
  physics_detail::BodyState* b = physics_->engine().EnsureBody(*this);
  physics_->engine().SetBodyInWorld(*b, true);
}

void Rigidbody::OnDisable() {
  if (state_ != nullptr) physics_->engine().SetBodyInWorld(*state_, false);
}

void Rigidbody::OnDestroy() {
  // The engine has to clear state_ here, or the destructor would destroy the body again.
  if (state_ != nullptr) physics_->engine().DestroyBody(state_);
}

void Rigidbody::Describe(TypeBuilder<Rigidbody>& t) {
  t.Field("mass", &Rigidbody::mass_);
  t.Field("drag", &Rigidbody::drag_);
  t.Field("angularDrag", &Rigidbody::angularDrag_);
  t.Field("useGravity", &Rigidbody::useGravity_);
  t.Field("isKinematic", &Rigidbody::isKinematic_);
  t.Field("constraints", &Rigidbody::constraints_);
}

}  // namespace host
