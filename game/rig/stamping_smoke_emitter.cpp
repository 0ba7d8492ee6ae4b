#include "game/rig/stamping_smoke_emitter.h"

// Not built yet: every operation does nothing.

void StampingSmokeEmitter::GenerateSmokeEffect(const host::Vector3& /*position*/) {}
void StampingSmokeEmitter::ClearAllSmokeEffects() {}
void StampingSmokeEmitter::SetEmitting(bool /*emitting*/) {}
void StampingSmokeEmitter::Emit() {}
void StampingSmokeEmitter::Update() {}
void StampingSmokeEmitter::Describe(host::TypeBuilder<StampingSmokeEmitter>& t) {
  t.Field("stopDelay", &StampingSmokeEmitter::stopDelay);
  t.Field("stampingSmokePrefab", &StampingSmokeEmitter::stampingSmokePrefab);
}
