#pragma once
// StampersManager: the controller of the vehicle's stamp-head row, next to the magazine
// (TilesStorage) and PlayerEffects on the vehicle. Every frame while checking it decides whether
// the rig stamps (some loaded head sees a cell): the animator bool "isStamping", the body's shake
// and the smoke follow. Every physics step while "isStamping" is set, every head stamps the cell
// under it and empty heads reload from the magazine, from the middle of the row outwards.
//
// The row: startStampersCount + stamp-head upgrade level − 1 heads before the first frame, one
// more per upgrade, 0.5 local units apart along the holder's x axis and kept centred. A bonus
// level rebuilds it with BonusLevel::cellsCount heads; the next plain level restores the count.
//
// Start reads the upgrade level, so the upgrade buttons' Start (execution order −100) runs first.
#include <cstdint>
#include <vector>

#include "game/rig/stamper.h"
#include "host/anim/animator.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class PlayerEffects;
class StampingSmokeEmitter;
class TilesStorage;
class UpgradeButton;
class Vibrator;

class StampersManager : public host::Component {
 public:
  // Smoke particles each head puffs at a press.
  static constexpr int kPuffParticles = 6;
  // Local units between two neighbouring heads.
  static constexpr float kStamperSpacing = 0.5f;
  // Seconds of scaled time before the reload after an upgrade or a bonus level start.
  static constexpr float kReloadDelay = 0.1f;
  // Most heads a row holds, whatever the content, the upgrade level in the save or a bonus level
  // ask for; more are refused with one warning.
  static constexpr std::int32_t kMaxStampers = 100;

  // Design-time settings.
  host::Ref<Stamper> stamperPrefab;           // template, cloned once per head
  std::int32_t startStampersCount = 0;        // heads at upgrade level 1
  host::Ref<host::Transform> stampersHolder;  // parent of the heads
  host::Ref<UpgradeButton> upgradeButton;     // the stamp-head upgrade

  // State.
  bool isCheckingStampable = false;
  std::int32_t lastStampersCount = 0;  // head count to restore after a bonus level
  bool isLastLevelBonus = false;

  // The heads, left to right (index order = row order).
  const std::vector<host::Ref<Stamper>>& stampers() const { return stampers_; }

  // The vehicle entered / left a stamping trigger.
  void StartCheckingStampable();
  void StopCheckingStampable();
  // True if any head is empty.
  bool HasMissingTiles() const;
  // Heads holding a tile.
  std::int32_t LoadedCount() const;
  // Serves the first empty head in row order with one tile from the magazine, if it has one.
  void AttachOneTile();
  // Reloads every empty head from the magazine, centre outwards: with n heads, n/2, n/2 − 1,
  // n/2 + 1, ... (n = 4: 2, 1, 3, 0; n = 5: 2, 1, 3, 0, 4).
  void AttachNewTiles();

  void Awake() override;
  void Start() override;
  void Update() override;
  void FixedUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StampersManager>& t);

 private:
  void SetUpStampers(std::int32_t count);
  void AddNewStamper();
  void ClearAllStampers();
  void HandleLevelStarted();
  void SetStamping(bool isStamping);
  void Stamp();
  // Animation event of the vehicle's stamping clip (called by name).
  void PlayStampEffects();
  void Upgrade();
  // Reloading head k: if it is empty and the magazine is not, take a tile and load the head.
  void ReloadHead(std::size_t k);
  // One smoke effect at every head's position, in row order.
  void GenerateSmoke();

  std::vector<host::Ref<Stamper>> stampers_;
  host::Ref<TilesStorage> tilesStorage_;
  host::Ref<host::Animator> animator_;
  host::Ref<Vibrator> vibrator_;
  host::Ref<StampingSmokeEmitter> smokeEmitter_;
  host::Ref<PlayerEffects> playerEffects_;
  host::Ref<UpgradeButton> subscribedButton_;  // the button Upgrade is subscribed to, for OnDestroy
};
