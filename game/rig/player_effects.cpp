#include "game/rig/player_effects.h"

// Not built yet: every operation does nothing.

void PlayerEffects::PlayUpgradeEffect(const host::Vector3& /*playAt*/) {}
void PlayerEffects::Describe(host::TypeBuilder<PlayerEffects>& t) {
  t.Field("upgradeVFX", &PlayerEffects::upgradeVFX);
}
