/*
 * Gives an actor one behaviour per state, with the state machine calling enable, update and
 * disable. Entering a state runs the shared tint and marker step, then any setup of its own, and
 * updates move the actor or its body by frame time. An override of OnBehaviourEnable has to call
 * the base version, or the colour and marker would still show the previous state.
 */
#include "fsm_actor_behaviours.h"

#include <cmath>

#include "host/core/mathf.h"
#include "host/core/quaternion.h"
#include "host/core/random.h"
#include "host/render/material.h"
#include "host/scene/world.h"
#include "host/time/time.h"

namespace gallery {

void ActorBehaviour::Describe(host::TypeBuilder<ActorBehaviour>& t) {
  t.Field("body", &ActorBehaviour::body);
  t.Field("color", &ActorBehaviour::color);
  t.Field("marker", &ActorBehaviour::marker);
  t.Field("markerSpot", &ActorBehaviour::markerSpot);
}

void ActorBehaviour::OnBehaviourEnable() {
  if (host::Renderer* r = body.Get()) {
    if (host::Material* m = r->material()) m->SetColor(host::Material::kBaseColor, color);
  }
  host::Transform* m = marker.Get();
  host::Transform* spot = markerSpot.Get();
  // The marker sits 0.6 units above the spot in world space. Both references are needed, and with
  // either one missing it stays where it was.
  if (m != nullptr && spot != nullptr) m->SetPosition(spot->position() + host::Vector3{0.0f, 0.6f, 0.0f});
}

void IdleBehaviour::Describe(host::TypeBuilder<IdleBehaviour>& t) {
  t.Field("turnSpeed", &IdleBehaviour::turnSpeed).Range(-720, 720);
}

void IdleBehaviour::UpdateBehaviour() { transform().Rotate({0.0f, turnSpeed * time().deltaTime(), 0.0f}); }

void WanderBehaviour::Describe(host::TypeBuilder<WanderBehaviour>& t) {
  t.Field("centre", &WanderBehaviour::centre);
  t.Field("size", &WanderBehaviour::size);
  t.Field("speed", &WanderBehaviour::speed).Range(0, 50);
}

void WanderBehaviour::OnBehaviourEnable() {
  ActorBehaviour::OnBehaviourEnable();
  // A fresh point on each entry, so the actor does not resume the walk it left earlier.
  PickTarget();
}

void WanderBehaviour::PickTarget() {
  host::Random& random = world().random();
  // Half extents around the centre: size 12 by 8 gives x from -6 to 6 and z from -4 to 4, with
  // size.y used for z. The absolute value keeps the range in order when a size is negative.
  const float hx = std::fabs(size.x) * 0.5f;
  const float hz = std::fabs(size.y) * 0.5f;
  target_ = centre + host::Vector3{random.Range(-hx, hx), 0.0f, random.Range(-hz, hz)};
}

void WanderBehaviour::UpdateBehaviour() {
  host::Transform& t = transform();
  const host::Vector3 at = t.position();
  host::Vector3 to = target_ - at;
  // Height is dropped so that it neither counts as distance nor tilts the actor as it turns.
  to.y = 0.0f;
  // The limit is squared, so arrival means within 0.1 units. Leaving here also keeps a zero
  // direction away from LookRotation.
  if (to.SqrMagnitude() < 0.01f) {
    PickTarget();
    return;
  }
  const host::Quaternion facing = host::Quaternion::LookRotation(to);
  // MoveTowards stops at the target instead of overshooting, and the actor's own height is kept.
  // Turning is limited to 360 degrees a second, which is 6 degrees in a frame of 1/60 second.
  t.SetPositionAndRotation(host::Vector3::MoveTowards(at, {target_.x, at.y, target_.z}, speed * time().deltaTime()),
                           host::Quaternion::RotateTowards(t.rotation(), facing, 360.0f * time().deltaTime()));
}

void BobBehaviour::Describe(host::TypeBuilder<BobBehaviour>& t) {
  t.Field("height", &BobBehaviour::height).Range(0, 10);
  t.Field("rate", &BobBehaviour::rate).Range(0, 20);
}

void BobBehaviour::OnBehaviourEnable() {
  ActorBehaviour::OnBehaviourEnable();
  // Starting from phase 0 makes the first offset small, so the body leaves its rest height without
  // a jump.
  phase_ = 0.0f;
  if (host::Renderer* r = body.Get()) restY_ = r->transform().localPosition().y;
}

void BobBehaviour::OnBehaviourDisable() {
  if (host::Renderer* r = body.Get()) {
    host::Vector3 p = r->transform().localPosition();
    // Puts back just the height, so the next entry does not record a lifted body as its rest
    // position.
    p.y = restY_;
    r->transform().SetLocalPosition(p);
  }
}

void BobBehaviour::UpdateBehaviour() {
  host::Renderer* r = body.Get();
  if (r == nullptr) return;
  phase_ += time().deltaTime();
  host::Vector3 p = r->transform().localPosition();
  // The absolute sine gives one upward hump per half period: at rate 3 the body peaks after 1/6
  // second and is back at rest after 1/3. It does not dip below restY_.
  p.y = restY_ + height * std::fabs(std::sin(phase_ * rate * host::kPi));
  r->transform().SetLocalPosition(p);
}

}  // namespace gallery
