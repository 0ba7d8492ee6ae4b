#include "game/rig/vibrator.h"

// Not built yet: every operation does nothing.

void Vibrator::SetShaking(bool /*isShaking*/) {}
void Vibrator::Update() {}
void Vibrator::Describe(host::TypeBuilder<Vibrator>& t) {
  t.Field("stopDelay", &Vibrator::stopDelay);
  t.Field("strength", &Vibrator::strength);
  t.Field("vibrato", &Vibrator::vibrato);
}
