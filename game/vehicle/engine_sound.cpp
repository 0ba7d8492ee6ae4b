/*
 * Moves an audio source's volume and pitch towards the values that suit the vehicle's speed. Each
 * Update takes a goal from Target, brings voice_ part of the way there and writes the result to
 * the source, so voice_ carries the smoothing from frame to frame.
 */
#include "game/vehicle/engine_sound.h"

#include <algorithm>
#include <cmath>

#include "game/vehicle/player_controller.h"
#include "host/audio/audio_source.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

EngineSound::Voice EngineSound::Target(float speed, float maxSpeed) const {
  // A maxSpeed of 0 or a non-finite speed counts as standstill; a NaN let through would stay in
  // voice_, which builds on its last value. With the default settings, half speed gives volume
  // 0.215 and pitch 1.2.
  const float share = maxSpeed > 0.0f && std::isfinite(speed) ? std::clamp(speed / maxSpeed, 0.0f, 1.0f) : 0.0f;
  return {idleVolume + (fullVolume - idleVolume) * share, idlePitch + (fullPitch - idlePitch) * share};
}

void EngineSound::Awake() {
  source_ = GetComponent<host::AudioSource>();
  if (!source_)
    host::Log::Warning("engine.no_source: '{}' has no AudioSource to play the engine on", gameObject().name());
  if (!vehicle) host::Log::Warning("engine.no_vehicle: '{}' follows no vehicle; the engine idles", gameObject().name());
  voice_ = {idleVolume, idlePitch};
}

void EngineSound::Update() {
  host::AudioSource* source = source_.Get();
  if (source == nullptr) return;
  const PlayerController* pc = vehicle.Get();
  Voice target = pc != nullptr ? Target(pc->driveSpeed, pc->maxMoveSpeed) : Voice{idleVolume, idlePitch};
  // Only the volume target drops; the pitch goes on following the speed.
  if (pc != nullptr && !pc->isActiveAndEnabled()) target.volume = 0.0f;
  const float dt = world().time().deltaTime();
  // The exponential form keeps the fade independent of frame rate: after `response` seconds about
  // 63% of the gap is closed. A response of 0 jumps straight to the target.
  const float k = response > 0.0f ? 1.0f - std::exp(-dt / response) : 1.0f;
  voice_.volume += (target.volume - voice_.volume) * k;
  voice_.pitch += (target.pitch - voice_.pitch) * k;
  source->volume = voice_.volume;
  source->pitch = voice_.pitch;
}

void EngineSound::Describe(host::TypeBuilder<EngineSound>& t) {
  t.Field("vehicle", &EngineSound::vehicle);
  t.Field("idleVolume", &EngineSound::idleVolume).Range(0.0, 1.0);
  t.Field("fullVolume", &EngineSound::fullVolume).Range(0.0, 1.0);
  t.Field("idlePitch", &EngineSound::idlePitch).Range(host::AudioSource::kMinPitch, host::AudioSource::kMaxPitch);
  t.Field("fullPitch", &EngineSound::fullPitch).Range(host::AudioSource::kMinPitch, host::AudioSource::kMaxPitch);
  t.Field("response", &EngineSound::response).Range(0.0, 10.0);
}
