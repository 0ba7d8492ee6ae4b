#include "ragdoll_key.h"

#include "framework/character/force_based_character_controller.h"
#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace gallery {

void RagdollKey::Awake() {
  input_ = world().GetService<host::Input>();
  if (const Orvane::DragdollController* d = dragdoll.Get()) {
    const auto bodies = d->Bodies();
    for (std::size_t i = 0; i < bodies.size(); ++i) {
      if (bodies[i] == nullptr) continue;
      poses_[i] = {bodies[i]->transform().localPosition(), bodies[i]->transform().localRotation()};
    }
  }
}

void RagdollKey::Update() {
  if (input_ == nullptr || !input_->GetKeyDown(host::KeyCode::R)) return;
  if (ragdolled_) {
    StandUp();
  } else {
    Throw();
  }
}

void RagdollKey::Throw() {
  Orvane::ForceBasedCharacterController* c = character.Get();
  Orvane::DragdollController* d = dragdoll.Get();
  if (c == nullptr || d == nullptr || ragdolled_) return;
  const host::Rigidbody* walker = c->rb.Get();
  const host::Vector3 carried = walker != nullptr ? walker->velocity() : host::Vector3{};
  c->SetEnabled(false);
  d->SetEnabled(true);
  for (host::Rigidbody* body : d->Bodies()) {
    if (body != nullptr) body->SetVelocity(carried);  // the ragdoll keeps the walk's momentum
  }
  if (const host::Rigidbody* root = d->RootRb()) {
    // From below and behind the pelvis (behind: against the heading), so it tips forward and up.
    const host::Vector3 forward = root->transform().rotation() * host::Vector3::Forward();
    const host::Vector3 point = root->position() - forward * 0.3f - host::Vector3::Up() * 0.3f;
    d->AddForce((forward * 0.6f + host::Vector3::Up()).Normalized() * throwImpulse, point, falloff,
                host::ForceMode::Impulse);
  }
  ragdolled_ = true;
}

void RagdollKey::StandUp() {
  Orvane::ForceBasedCharacterController* c = character.Get();
  Orvane::DragdollController* d = dragdoll.Get();
  if (c == nullptr || d == nullptr || !ragdolled_) return;
  d->SetEnabled(false);
  const host::Rigidbody* root = d->RootRb();
  if (host::Rigidbody* walker = c->rb.Get(); walker != nullptr && root != nullptr) {
    // Upright where the pelvis lies, at the height the walker stood, facing the way it faced.
    const host::Vector3 p = root->position();
    walker->MovePosition({p.x, walker->position().y, p.z});
    walker->SetVelocity({});
  }
  // The character's object follows the walker at once (the constraint runs before the bodies next
  // move), and the ragdoll's bodies go back to their standing pose under it.
  const auto bodies = d->Bodies();
  for (std::size_t i = 0; i < bodies.size(); ++i) {
    if (bodies[i] == nullptr) continue;
    bodies[i]->transform().SetLocalPositionAndRotation(poses_[i].position, poses_[i].rotation);
  }
  c->SetEnabled(true);
  ragdolled_ = false;
}

void RagdollKey::Describe(host::TypeBuilder<RagdollKey>& t) {
  t.Field("character", &RagdollKey::character).Required();
  t.Field("dragdoll", &RagdollKey::dragdoll).Required();
  t.Field("throwImpulse", &RagdollKey::throwImpulse).Range(0, 1000);
  t.Field("falloff", &RagdollKey::falloff).Range(0.01, 100);
}

}  // namespace gallery
