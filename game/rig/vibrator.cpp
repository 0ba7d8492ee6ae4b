/*
 * A countdown drives the shaking: SetShaking only refills the timer, while Update spends it and is
 * the one place that writes the rotation.
 */
#include "game/rig/vibrator.h"

#include "host/core/quaternion.h"
#include "host/core/random.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

void Vibrator::SetShaking(bool isShaking) {
  if (isShaking) timeBeforeStoppping_ = stopDelay;
}

void Vibrator::Update() {
  if (timeBeforeStoppping_ <= 0.0f) return;  // at rest: the rotation is left alone
  timeBeforeStoppping_ -= time().deltaTime();
  // With 0.01 s left and a 0.02 s frame the timer becomes -0.01, so identity is written once and
  // later frames return at the top.
  if (timeBeforeStoppping_ > 0.0f) {
    host::Random& random = world().random();
    const float x = random.Range(-strength, strength);
    const float y = random.Range(-strength, strength);
    const float z = random.Range(-strength, strength);
    transform().SetLocalRotation(host::Quaternion::Euler(x, y, z));
  } else {
    transform().SetLocalRotation(host::Quaternion::Identity());
  }
}

void Vibrator::Describe(host::TypeBuilder<Vibrator>& t) {
  t.Field("stopDelay", &Vibrator::stopDelay);
  t.Field("strength", &Vibrator::strength);
  t.Field("vibrato", &Vibrator::vibrato);
}
