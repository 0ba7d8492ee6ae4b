#pragma once
// DragdollController: the eleven rigid bodies of a humanoid ragdoll, switched together. Enabled:
// every body dynamic with its collider on; disabled: every body kinematic with its collider off
// (the bodies then follow their transforms, e.g. an animated skeleton); one created disabled starts
// so. AddForce gives each body the force scaled by its distance to a point (a blast with falloff).
//
// Every body is required in content; a missing one is skipped (logged once as
// `character.ragdoll_body_missing`). Main thread only.
#include <array>
#include <cstddef>

#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/physics/rigidbody.h"
#include "host/scene/component.h"

namespace host {
template <class T>
class TypeBuilder;
}

namespace Orvane {

class DragdollController : public host::Component {
 public:
  static constexpr std::size_t kBodyCount = 11;
  // Upper bound of a falloff distance, world units.
  static constexpr float kMaxFalloff = 100000.0f;

  // Design-time settings, in this order.
  host::Ref<host::Rigidbody> pelvis, lHip, lKnee, rHip, rKnee, lArm, lElbow, rArm, rElbow, mSpine, head;

  // The pelvis body.
  host::Rigidbody* RootRb() const { return pelvis.Get(); }
  // The eleven bodies in the order above (a missing one is nullptr).
  std::array<host::Rigidbody*, kBodyCount> Bodies() const;

  // For each body: force × clamp(1 − distance(body, position) ÷ falloff, 0, 1) at position, in
  // `mode`; bodies at falloff or farther get nothing. A falloff that is not a positive finite
  // number up to kMaxFalloff is refused (`character.bad_falloff`).
  void AddForce(const host::Vector3& force, const host::Vector3& position, float falloff,
                host::ForceMode mode = host::ForceMode::Force);

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  static void Describe(host::TypeBuilder<DragdollController>& t);

 private:
  void Switch(bool physical);
};

}  // namespace Orvane
