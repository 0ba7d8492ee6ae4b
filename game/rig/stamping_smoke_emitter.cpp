/*
 * Owns a list of cloned smoke effects and plays or stops them as a group. GenerateSmokeEffect
 * fills the list, Emit starts the group and resets the countdown, and Update counts down and stops
 * the group once Emit calls cease. running_ separates the two phases, so Play and Stop are called
 * on the changes and not on each frame.
 */
#include "game/rig/stamping_smoke_emitter.h"

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

void StampingSmokeEmitter::GenerateSmokeEffect(const host::Vector3& position) {
  host::ParticleSystem* prefab = stampingSmokePrefab.Get();
  if (prefab == nullptr) {
    host::Log::Warning("smoke_emitter.no_prefab: '{}' has no smoke template", gameObject().name());
    return;
  }
  // Every smoke effect sits at the emitter's height, whatever the height of its head.
  const host::Vector3 at{position.x, transform().position().y, position.z};
  host::GameObject* clone = world().Instantiate(prefab->gameObject(), at, transform().rotation());
  // The clone is placed in world space first and parented afterwards, so it then belongs to the
  // emitter's hierarchy.
  clone->transform().SetParent(&transform(), true);
  smokeEffects_.emplace_back(clone->GetComponent<host::ParticleSystem>());
}

void StampingSmokeEmitter::ClearAllSmokeEffects() {
  for (const host::Ref<host::ParticleSystem>& effect : smokeEffects_) {
    if (host::ParticleSystem* ps = effect.Get()) world().Destroy(&ps->gameObject());
  }
  smokeEffects_.clear();
}

void StampingSmokeEmitter::SetEmitting(bool emitting) {
  if (emitting) Emit();
}

void StampingSmokeEmitter::Emit() {
  if (!running_) {
    running_ = true;
    for (const host::Ref<host::ParticleSystem>& effect : smokeEffects_) {
      if (host::ParticleSystem* ps = effect.Get()) ps->Play();
    }
  }
  // Reset on every call, including those that skip Play, so repeated calls keep the smoke going.
  timeBeforeStopping_ = stopDelay;
}

// Leaves running_ and the countdown alone, so a puff neither starts nor prolongs the steady smoke.
void StampingSmokeEmitter::Puff(int count) {
  for (const host::Ref<host::ParticleSystem>& effect : smokeEffects_) {
    if (host::ParticleSystem* ps = effect.Get()) ps->Emit(count);
  }
}

void StampingSmokeEmitter::Update() {
  if (!running_) return;
  timeBeforeStopping_ -= time().deltaTime();
  // With a stopDelay of 0.5 and frames of 0.2 s, the countdown goes 0.3, 0.1, -0.1 and the smoke
  // stops on the third update after the last Emit.
  if (timeBeforeStopping_ > 0.0f) return;
  running_ = false;
  // Stop emitting only: live particles finish their own life.
  for (const host::Ref<host::ParticleSystem>& effect : smokeEffects_) {
    if (host::ParticleSystem* ps = effect.Get()) ps->Stop();
  }
}

void StampingSmokeEmitter::Describe(host::TypeBuilder<StampingSmokeEmitter>& t) {
  t.Field("stopDelay", &StampingSmokeEmitter::stopDelay);
  t.Field("stampingSmokePrefab", &StampingSmokeEmitter::stampingSmokePrefab).Required();
}
