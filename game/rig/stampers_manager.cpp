#include "game/rig/stampers_manager.h"

#include "game/economy/upgrade_button.h"
#include "game/rig/player_effects.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/vibrator.h"

// Not built yet: every operation does nothing.

void StampersManager::StartCheckingStampable() {}
void StampersManager::StopCheckingStampable() {}
bool StampersManager::HasMissingTiles() const { return false; }
void StampersManager::AttachOneTile() {}
void StampersManager::AttachNewTiles() {}
void StampersManager::Awake() {}
void StampersManager::Start() {}
void StampersManager::Update() {}
void StampersManager::FixedUpdate() {}
void StampersManager::OnDestroy() {}
void StampersManager::SetUpStampers(std::int32_t /*count*/) {}
void StampersManager::AddNewStamper() {}
void StampersManager::ClearAllStampers() {}
void StampersManager::HandleLevelStarted() {}
void StampersManager::SetStamping(bool /*isStamping*/) {}
void StampersManager::Stamp() {}
void StampersManager::PlayStampEffects() {}
void StampersManager::Upgrade() {}
void StampersManager::ReloadHead(std::size_t /*k*/) {}
void StampersManager::Describe(host::TypeBuilder<StampersManager>& t) {
  t.Field("stamperPrefab", &StampersManager::stamperPrefab);
  t.Field("startStampersCount", &StampersManager::startStampersCount);
  t.Field("stampersHolder", &StampersManager::stampersHolder);
  t.Field("upgradeButton", &StampersManager::upgradeButton);
  t.Call("AttachNewTiles", &StampersManager::AttachNewTiles);
  t.Call("AttachOneTile", &StampersManager::AttachOneTile);
  t.Call("PlayStampEffects", &StampersManager::PlayStampEffects);
}
