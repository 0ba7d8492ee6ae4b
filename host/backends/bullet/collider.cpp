/*
 * Ties collider components to their ColliderState in the physics engine. Awake looks up the
 * PhysicsWorld, the first OnEnable creates the state, and later enables and disables only switch
 * it on and off. Setters store the value in the component and pass it on only once a state exists.
 * Without a PhysicsWorld no state is created and the component just holds its settings.
 */
#include "host/physics/collider.h"

#include "bullet_engine.h"
#include "host/core/log.h"
#include "host/physics/physics_world.h"
#include "host/physics/rigidbody.h"
#include "host/scene/world.h"

namespace host {

Collider::~Collider() {
  // Destroyed without OnDestroy (never awoken in the scene, or world teardown).
  if (state_ != nullptr && physics_ != nullptr) physics_->engine().DestroyCollider(state_);
}

void Collider::SetIsTrigger(bool trigger) {
  isTrigger_ = trigger;
  if (state_ != nullptr) physics_->engine().SetColliderTrigger(*state_, trigger);
}

void Collider::SetCenter(const Vector3& c) {
  center_ = c;
  ShapeChanged();
}

// Before the first enable there is no state, so the body is looked up as a component instead. The
// state's ownerBody, a body higher in the hierarchy, is not consulted.
Rigidbody* Collider::attachedRigidbody() const {
  if (state_ != nullptr && state_->body != nullptr) return state_->body->rigidbody;
  return GetComponent<Rigidbody>();
}

void Collider::GetBounds(Vector3& min, Vector3& max) const {
  min = max = Vector3::Zero();
  // Without a state both corners stay zero. Otherwise the box is aligned to the world axes, so a
  // rotated shape can get bounds larger than itself.
  if (state_ == nullptr) return;
  btVector3 mn;
  btVector3 mx;
  state_->shape->getAabb(state_->WorldTransform(), mn, mx);
  min = physics_detail::FromBt(mn);
  max = physics_detail::FromBt(mx);
}

void Collider::Awake() {
  physics_ = world().GetService<PhysicsWorld>();
  if (physics_ == nullptr) {
    Log::Warning("physics.none: {} has a collider but its world has no physics", gameObject().name());
  }
}

void Collider::OnEnable() {
  if (physics_ == nullptr) return;
  // CreateCollider has to set state_, because the next line dereferences it.
  if (state_ == nullptr) physics_->engine().CreateCollider(*this);
  physics_->engine().SetColliderEnabled(*state_, true);
}

void Collider::OnDisable() {
  if (state_ != nullptr) physics_->engine().SetColliderEnabled(*state_, false);
}

void Collider::OnDestroy() {
  // The engine has to clear state_ here, or the destructor would destroy the same state again.
  if (state_ != nullptr) physics_->engine().DestroyCollider(state_);
}

void Collider::ShapeChanged() {
  // A disabled collider that has a state is rebuilt too, so it has the new shape when switched
  // back on.
  if (state_ != nullptr) physics_->engine().RebuildShape(*state_);
}

void Collider::Describe(TypeBuilder<Collider>& t) {
  t.Field("isTrigger", &Collider::isTrigger_);
  t.Field("center", &Collider::center_);
}

void BoxCollider::SetSize(const Vector3& s) {
  size_ = s;
  ShapeChanged();
}

void BoxCollider::Describe(TypeBuilder<BoxCollider>& t) { t.Field("size", &BoxCollider::size_); }

void SphereCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void SphereCollider::Describe(TypeBuilder<SphereCollider>& t) { t.Field("radius", &SphereCollider::radius_); }

void CapsuleCollider::SetRadius(float r) {
  radius_ = r;
  ShapeChanged();
}

void CapsuleCollider::SetHeight(float h) {
  height_ = h;
  ShapeChanged();
}

void CapsuleCollider::SetDirection(Axis a) {
  direction_ = a;
  ShapeChanged();
}

void CapsuleCollider::Describe(TypeBuilder<CapsuleCollider>& t) {
  t.Field("radius", &CapsuleCollider::radius_);
  t.Field("height", &CapsuleCollider::height_);
  t.Field("direction", &CapsuleCollider::direction_);
}

}  // namespace host
