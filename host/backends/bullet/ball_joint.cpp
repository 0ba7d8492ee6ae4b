/*
 * Ties two rigid bodies together with a Bullet cone twist constraint. The component keeps only a
 * pointer to a JointState owned by the engine: Awake creates it, and OnDestroy or the destructor
 * gives it back. UpdateJoints, called from Engine::Step, builds the constraint while both bodies
 * are in the world and removes it otherwise, so a joint can go in and out of force while its state
 * lives on.
 */
#include "host/physics/ball_joint.h"

#include <cmath>

#include "bullet_engine.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace host {

BallJoint::~BallJoint() {
  // Destroyed without OnDestroy (never awoken in the scene, or world teardown).
  if (state_ != nullptr && physics_ != nullptr) physics_->engine().DestroyJoint(state_);
}

bool BallJoint::inForce() const { return state_ != nullptr && state_->constraint != nullptr; }

void BallJoint::Awake() {
  physics_ = world().GetService<PhysicsWorld>();
  if (physics_ == nullptr) {
    Log::Warning("physics.none: {} has a joint but its world has no physics", gameObject().name());
    return;
  }
  state_ = physics_->engine().CreateJoint(*this);
}

void BallJoint::OnDestroy() {
  if (state_ != nullptr) physics_->engine().DestroyJoint(state_);
  // Cleared so that the destructor does not destroy the same state again.
  state_ = nullptr;
}

void BallJoint::Describe(TypeBuilder<BallJoint>& t) {
  t.Field("connectedBody", &BallJoint::connectedBody).Required();
  t.Field("anchor", &BallJoint::anchor);
  t.Field("axis", &BallJoint::axis);
  t.Field("swingLimit", &BallJoint::swingLimit).Range(0, 180);
  t.Field("twistLimit", &BallJoint::twistLimit).Range(0, 180);
}

namespace physics_detail {

JointState* Engine::CreateJoint(BallJoint& j) {
  auto owned = std::make_unique<JointState>();
  JointState* s = owned.get();
  s->joint = &j;
  s->index = static_cast<int>(joints.size());
  joints.push_back(std::move(owned));
  return s;
}

void Engine::RemoveConstraint(JointState& j) {
  if (j.constraint == nullptr) return;
  // The world holds a raw pointer to the constraint, so it is taken out before it is freed.
  dynamics.removeConstraint(j.constraint.get());
  j.constraint.reset();
  j.a = j.b = nullptr;
}

void Engine::DestroyJoint(JointState* j) {
  RemoveConstraint(*j);
  const int i = j->index;
  // The last joint moves into the freed slot and takes over its index, which keeps indices equal
  // to positions. If j is the last one, the slot moves onto itself and pop_back frees it.
  joints[i] = std::move(joints.back());
  joints[i]->index = i;
  joints.pop_back();
}

void Engine::DropJoints(const BodyState& b) {
  // A constraint is only ever in the world with both its bodies: dropping it is removing it. It is
  // made again, from the stored frames, when the joint next comes into force.
  const btRigidBody* r = b.rigid.get();
  for (auto& j : joints) {
    if (j->a == r || j->b == r) RemoveConstraint(*j);
  }
}

namespace {

// The joint's frame in world space: origin at the anchor, x along the twist axis (Bullet's cone
// twist constraint twists about its frames' x axes).
btTransform JointFrame(const BallJoint& j) {
  const Transform& t = j.transform();
  Vector3 axis = t.TransformDirection(j.axis);
  const float length = axis.Magnitude();
  axis = length > 1e-6f ? axis / length : Vector3::Up();
  btQuaternion q = btQuaternion::getIdentity();
  const btVector3 x(1, 0, 0);
  const btVector3 to = ToBt(axis);
  const btScalar d = x.dot(to);
  // Turns x onto the axis. Near the opposite direction the cross product vanishes, so a half turn
  // about y is used; near x itself the identity stays. An axis of (0, 1, 0) gives d = 0 and a 90
  // degree turn about z.
  if (d < -0.999999f) {
    q = btQuaternion(btVector3(0, 1, 0), SIMD_PI);
  } else if (d < 0.999999f) {
    q = btQuaternion(x.cross(to).normalized(), std::acos(d));
  }
  return btTransform(q, ToBt(t.TransformPoint(j.anchor)));
}

}  // namespace

void Engine::UpdateJoints() {
  for (auto& owned : joints) {
    JointState& j = *owned;
    const BallJoint& joint = *j.joint;
    const Rigidbody* own = joint.isActiveAndEnabled() ? joint.GetComponent<Rigidbody>() : nullptr;
    const Rigidbody* other = joint.connectedBody.Get();
    BodyState* a = own != nullptr ? own->state() : nullptr;
    BodyState* b = other != nullptr ? other->state() : nullptr;
    // Two kinematic bodies are left out, since a constraint can move neither.
    const bool held = a != nullptr && b != nullptr && a != b && a->inWorld && b->inWorld &&
                      !(own->isKinematic() && other->isKinematic());
    if (!held) {
      RemoveConstraint(j);
      continue;
    }
    if (j.constraint != nullptr && j.a == a->rigid.get() && j.b == b->rigid.get()) continue;
    RemoveConstraint(j);
    // The frames are taken once, from the poses when the joint first comes into force. A
    // constraint built again later therefore restores that first arrangement and not the current
    // one.
    if (!j.framed) {
      const btTransform frame = JointFrame(joint);
      j.frameA = a->rigid->getWorldTransform().inverse() * frame;
      j.frameB = b->rigid->getWorldTransform().inverse() * frame;
      j.framed = true;
    }
    j.constraint = std::make_unique<btConeTwistConstraint>(*a->rigid, *b->rigid, j.frameA, j.frameB);
    const btScalar swing = btScalar(joint.swingLimit) * SIMD_RADS_PER_DEG;
    j.constraint->setLimit(swing, swing, btScalar(joint.twistLimit) * SIMD_RADS_PER_DEG);
    j.a = a->rigid.get();
    j.b = b->rigid.get();
    dynamics.addConstraint(j.constraint.get(), true);  // connected bodies do not collide
    a->rigid->activate(true);
    b->rigid->activate(true);
  }
}

}  // namespace physics_detail
}  // namespace host
