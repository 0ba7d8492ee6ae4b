/*
 * Switches a set of ragdoll bodies between physics-driven and kinematic as the component is
 * enabled or disabled, and spreads a blast force over them. Bodies gathers the separate references
 * into one array, which Awake, Switch and AddForce walk, so a new body has to be added there as
 * well as in Describe. Empty references stay in the array as null, and each loop skips them.
 */
#include "framework/character/dragdoll_controller.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/physics/collider.h"
#include "host/scene/game_object.h"

namespace Orvane {

std::array<host::Rigidbody*, DragdollController::kBodyCount> DragdollController::Bodies() const {
  return {pelvis.Get(), lHip.Get(), lKnee.Get(),  rHip.Get(),   rKnee.Get(), lArm.Get(),
          lElbow.Get(), rArm.Get(), rElbow.Get(), mSpine.Get(), head.Get()};
}

void DragdollController::AddForce(const host::Vector3& force, const host::Vector3& position, float falloff,
                                  host::ForceMode mode) {
  // Written as a negated range test so that NaN, which fails both comparisons, is refused too; it
  // also keeps the division below away from zero.
  if (!(falloff > 0.0f && falloff <= kMaxFalloff)) {
    host::Log::Warning("character.bad_falloff: '{}': AddForce falloff {} is not in (0, {}]; no force applied",
                       gameObject().name(), falloff, kMaxFalloff);
    return;
  }
  for (host::Rigidbody* body : Bodies()) {
    if (body == nullptr) continue;
    const float distance = (body->position() - position).Magnitude();
    // With falloff 10, a body 4 units away gets 1 - 0.4 = 0.6 of the force, and one 12 units away
    // gets -0.2, clamped to 0 and skipped.
    const float k = std::clamp(1.0f - distance / falloff, 0.0f, 1.0f);
    if (k <= 0.0f) continue;
    // The force acts at the blast point and not at the body's centre, so it can also make the body
    // turn.
    body->AddForceAtPosition(force * k, position, mode);
  }
}

void DragdollController::Awake() {
  const auto bodies = Bodies();
  const std::size_t missing = static_cast<std::size_t>(std::count(bodies.begin(), bodies.end(), nullptr));
  if (missing > 0) {
    host::Log::Warning(
        "character.ragdoll_body_missing: '{}': {} of the {} ragdoll bodies are not set; they are skipped",
        gameObject().name(), missing, kBodyCount);
  }
  // Created disabled (no OnDisable follows): the bodies must still be kinematic and colliderless.
  if (!enabled()) Switch(false);
}

void DragdollController::Switch(bool physical) {
  for (host::Rigidbody* body : Bodies()) {
    if (body == nullptr) continue;
    body->SetIsKinematic(!physical);
    // A body without a collider still has its kinematic state switched.
    if (host::Collider* collider = body->GetComponent<host::Collider>()) collider->SetEnabled(physical);
  }
}

void DragdollController::OnEnable() { Switch(true); }

void DragdollController::OnDisable() { Switch(false); }

void DragdollController::Describe(host::TypeBuilder<DragdollController>& t) {
  t.Field("pelvis", &DragdollController::pelvis).Required();
  t.Field("lHip", &DragdollController::lHip).Required();
  t.Field("lKnee", &DragdollController::lKnee).Required();
  t.Field("rHip", &DragdollController::rHip).Required();
  t.Field("rKnee", &DragdollController::rKnee).Required();
  t.Field("lArm", &DragdollController::lArm).Required();
  t.Field("lElbow", &DragdollController::lElbow).Required();
  t.Field("rArm", &DragdollController::rArm).Required();
  t.Field("rElbow", &DragdollController::rElbow).Required();
  t.Field("mSpine", &DragdollController::mSpine).Required();
  t.Field("head", &DragdollController::head).Required();
}

}  // namespace Orvane
