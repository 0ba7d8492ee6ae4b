#pragma once
// StampingSmokeEmitter: one smoke particle effect per stamp head, kept playing while the rig
// stamps. Emit restarts a countdown of stopDelay seconds (scaled time); the effects stop emitting
// when it runs out, so the smoke lasts while stamping and stopDelay seconds after the last
// stamping frame. Live particles finish their own life.
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/render/particle_system.h"
#include "host/scene/component.h"

class StampingSmokeEmitter : public host::Component {
 public:
  // Design-time settings.
  float stopDelay = 0.0f;                               // seconds after the last Emit
  host::Ref<host::ParticleSystem> stampingSmokePrefab;  // template, cloned once per head

  // Clones the template at (position.x, this emitter's world y, position.z) with this emitter's
  // world rotation, as a child of the emitter; appends it to smokeEffects().
  void GenerateSmokeEffect(const host::Vector3& position);
  // Destroys every effect and empties the list.
  void ClearAllSmokeEffects();
  // true behaves as Emit; false does nothing (the countdown ends the smoke).
  void SetEmitting(bool emitting);
  // Plays every effect unless already running; restarts the countdown.
  void Emit();
  // One press of the heads: `count` particles at once from every effect (running or not), so
  // each press shows a puff over the steady smoke.
  void Puff(int count);

  const std::vector<host::Ref<host::ParticleSystem>>& smokeEffects() const { return smokeEffects_; }
  float timeBeforeStopping() const { return timeBeforeStopping_; }

  void Update() override;

  static void Describe(host::TypeBuilder<StampingSmokeEmitter>& t);

 private:
  std::vector<host::Ref<host::ParticleSystem>> smokeEffects_;
  float timeBeforeStopping_ = 0.0f;
  // Between an Emit that played the effects and the frame the countdown ran out. Kept apart from
  // the countdown so that a stopDelay of 0 still stops the smoke on the next frame.
  bool running_ = false;
};
