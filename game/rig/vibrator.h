#pragma once
// Vibrator: shakes its own transform by small random rotations while the rig stamps.
// SetShaking(true) restarts a countdown of stopDelay seconds (scaled time); while it runs every
// frame draws a fresh rotation, each Euler angle uniform in [-strength, strength] degrees, from
// the world's seeded random source; when it runs out the local rotation returns to identity.
#include <cstdint>

#include "host/content/type_registry.h"
#include "host/scene/component.h"

class Vibrator : public host::Component {
 public:
  // Design-time settings.
  float stopDelay = 0.0f;    // seconds after the last SetShaking(true)
  float strength = 0.0f;     // degrees, largest rotation about each axis
  std::int32_t vibrato = 0;  // level-design value; the shake does not read it

  // true restarts the countdown; false does nothing.
  void SetShaking(bool isShaking);

  float timeBeforeStoppping() const { return timeBeforeStoppping_; }

  void Update() override;

  static void Describe(host::TypeBuilder<Vibrator>& t);

 private:
  float timeBeforeStoppping_ = 0.0f;
};
