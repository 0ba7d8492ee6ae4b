#pragma once
// EngineSound: the vehicle's engine, a looping clip on its object's audio source whose volume and
// pitch follow the vehicle's speed: idle values at a standstill, full values at the controller's
// maxMoveSpeed, in between linearly. They approach their targets with a time constant of
// `response` seconds, so a start and a stop are heard as the engine winding up and down.
// Silent (volume 0) while the vehicle's controller is disabled (parked, finished).
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace host {
class AudioSource;
}
class PlayerController;

class EngineSound : public host::Component {
 public:
  struct Voice {
    float volume = 0.0f;
    float pitch = 1.0f;
  };

  // Design-time settings.
  host::Ref<PlayerController> vehicle;
  float idleVolume = 0.08f;
  float fullVolume = 0.35f;
  float idlePitch = 0.8f;
  float fullPitch = 1.6f;
  float response = 0.15f;  // seconds

  // The voice for `speed` of `maxSpeed` world units per second (speed share clamped to 0..1).
  Voice Target(float speed, float maxSpeed) const;

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<EngineSound>& t);

 private:
  host::Ref<host::AudioSource> source_;
  Voice voice_{};
};
