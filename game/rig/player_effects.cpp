/*
 * Spawns copies of an effect template and clears them away: a timed copy is listed with its end
 * time, Update destroys those that are due, and OnDestroy destroys the ones still listed.
 */
#include "game/rig/player_effects.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void PlayerEffects::PlayUpgradeEffect(const host::Vector3& playAt) {
  host::GameObject* vfx = upgradeVFX.Get();
  if (vfx == nullptr) {
    host::Log::Warning("player_effects.no_vfx: '{}' has no upgrade effect template", gameObject().name());
    return;
  }
  host::GameObject* clone = world().Instantiate(*vfx, playAt, vfx->transform().rotation());
  // With a lifetime of 0 or less the clone is not listed, so neither Update nor OnDestroy destroys
  // it.
  if (effectLifetime > 0.0f) liveEffects_.push_back({clone, time().time() + effectLifetime});
}

void PlayerEffects::Update() {
  const double now = time().time();
  std::erase_if(liveEffects_, [&](const LiveEffect& e) {
    host::GameObject* clone = e.clone.Get();
    if (clone == nullptr) return true;  // already gone by other means
    // Played at 10 with a lifetime of 2, a clone goes at the first Update from 12 on.
    if (now < e.destroyAt) return false;
    world().Destroy(clone);
    return true;
  });
}

void PlayerEffects::OnDestroy() {
  for (const LiveEffect& e : liveEffects_) {
    if (host::GameObject* clone = e.clone.Get()) world().Destroy(clone);
  }
  liveEffects_.clear();
}

void PlayerEffects::Describe(host::TypeBuilder<PlayerEffects>& t) {
  t.Field("upgradeVFX", &PlayerEffects::upgradeVFX).Required();
  t.Field("effectLifetime", &PlayerEffects::effectLifetime);
}
