/*
 * Builds the row of stamp heads and drives it through two loops. While checking is on, Update
 * reduces the heads' ray results to one yes or no and writes it to the animator; FixedUpdate reads
 * that flag back, stamps with each head and then refills the empty ones from the magazine. Start
 * sizes the row from the upgrade level, Upgrade extends it, and level starts rebuild it around
 * bonus levels. Smoke effects are generated from head positions, so they are cleared and made
 * again when the row changes.
 */
#include "game/rig/stampers_manager.h"

#include <algorithm>
#include <limits>

#include "game/audio/simple_haptic.h"
#include "game/audio/sound_manager.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"
#include "game/rig/player_effects.h"
#include "game/rig/stamping_smoke_emitter.h"
#include "game/rig/tiles_storage.h"
#include "game/rig/vibrator.h"
#include "host/core/log.h"
#include "host/scene/world.h"

namespace {

// The animator holds the only copy of the stamping state: SetStamping writes it and FixedUpdate
// reads it back.
constexpr std::string_view kStampingFlag = "isStamping";

}  // namespace

void StampersManager::Awake() {
  Level::OnStarted.Subscribe(this, &StampersManager::HandleLevelStarted);
  if (UpgradeButton* button = upgradeButton.Get()) {
    button->OnUpgraded.Subscribe(this, &StampersManager::Upgrade);
    // Remembered separately so OnDestroy unsubscribes from this very button even if the
    // upgradeButton field has been changed since.
    subscribedButton_ = button;
  } else {
    host::Log::Warning("stampers.no_upgrade_button: '{}' has no stamp-head upgrade button; level 1 is used",
                       gameObject().name());
  }
  tilesStorage_ = GetComponent<TilesStorage>();
  animator_ = GetComponent<host::Animator>();
  playerEffects_ = GetComponent<PlayerEffects>();
  vibrator_ = GetComponentInChildren<Vibrator>(true);
  smokeEmitter_ = GetComponentInChildren<StampingSmokeEmitter>(true);
  if (!animator_) {
    host::Log::Warning("stampers.no_animator: '{}' has no animator; the rig never stamps", gameObject().name());
  }
  if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->ClearAllSmokeEffects();
}

void StampersManager::OnDestroy() {
  Level::OnStarted.Unsubscribe(this, &StampersManager::HandleLevelStarted);
  if (UpgradeButton* button = subscribedButton_.Get()) button->OnUpgraded.Unsubscribe(this, &StampersManager::Upgrade);
}

void StampersManager::Start() {
  const UpgradeButton* button = upgradeButton.Get();
  // Without a button, level 1 makes the count equal startStampersCount. With a start count of 3
  // and level 4, the row gets 3 + 4 - 1 = 6 heads.
  const std::int32_t level = button != nullptr ? button->GetCurrentLevel() : 1;
  // The level comes from the save file: computed wide, so no saved value overflows the count.
  const std::int64_t count = std::int64_t{startStampersCount} + level - 1;
  constexpr std::int64_t kMaxCount = std::numeric_limits<std::int32_t>::max();
  SetUpStampers(static_cast<std::int32_t>(std::clamp<std::int64_t>(count, 0, kMaxCount)));
}

// Adds `count` heads to whatever the row already holds; it does not replace the row, so callers
// rebuilding it run ClearAllStampers first. A count of zero or less adds none.
void StampersManager::SetUpStampers(std::int32_t count) {
  if (!stamperPrefab) {
    if (count > 0) host::Log::Warning("stampers.no_prefab: '{}' has no stamp-head template", gameObject().name());
    return;
  }
  // The limit covers the whole row, not one call: with 98 heads present, a request for 5 is cut to
  // 2.
  const auto room = static_cast<std::int32_t>(kMaxStampers - static_cast<std::int32_t>(stampers_.size()));
  if (count > room) {
    host::Log::Warning("stampers.too_many: '{}' asked for {} more heads; the row holds at most {}", gameObject().name(),
                       count, kMaxStampers);
    count = room;
  }
  if (count > 0) {
    stampers_.reserve(stampers_.size() + static_cast<std::size_t>(count));
    host::Transform* holder = stampersHolder.Get();
    if (stampers_.empty()) {
      stampers_.emplace_back(world().Instantiate(*stamperPrefab, holder));
      // The first head is the anchor the others are laid out from, so it no longer counts towards
      // the shift. For 4 heads on an empty row with the anchor at x = 0, count becomes 3 and the
      // shift 0.75, which gives -0.75, -0.25, 0.25 and 0.75.
      --count;
    }
    // The row AddNewStamper would leave after `count` more heads, in one pass: every head so far
    // moves half a spacing left per added head, and the new ones follow the last at one spacing.
    const float shift = static_cast<float>(count) * (kStamperSpacing / 2.0f);
    for (const host::Ref<Stamper>& head : stampers_) {
      host::Transform& t = head->transform();
      host::Vector3 p = t.localPosition();
      p.x -= shift;
      t.SetLocalPosition(p);
    }
    // Read after the shift, because the new heads are spaced from the last head's final position.
    const host::Vector3 last = stampers_.back()->transform().localPosition();
    for (std::int32_t j = 1; j <= count; ++j) {
      Stamper* added = world().Instantiate(*stamperPrefab, holder);
      added->transform().SetLocalPosition(
          host::Vector3{last.x + static_cast<float>(j) * kStamperSpacing, last.y, last.z});
      stampers_.emplace_back(added);
    }
  }
  GenerateSmoke();
}

// Appends one effect per head without looking for existing ones; calling it again without
// ClearAllSmokeEffects first would double the smoke.
void StampersManager::GenerateSmoke() {
  StampingSmokeEmitter* smoke = smokeEmitter_.Get();
  if (smoke == nullptr) return;
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head) smoke->GenerateSmokeEffect(head->transform().position());
  }
}

void StampersManager::AddNewStamper() {
  if (!stamperPrefab) return;
  if (static_cast<std::int32_t>(stampers_.size()) >= kMaxStampers) {
    host::Log::Warning("stampers.too_many: '{}' asked for 1 more head; the row holds at most {}", gameObject().name(),
                       kMaxStampers);
    return;
  }
  host::Transform* holder = stampersHolder.Get();
  if (stampers_.empty()) {
    stampers_.emplace_back(world().Instantiate(*stamperPrefab, holder));
    return;
  }
  // Half a spacing left for the old heads and a full spacing right for the new one keeps the
  // centre fixed: heads at -0.25 and 0.25 become -0.5, 0 and 0.5. Smoke is not touched here;
  // Upgrade regenerates it.
  for (const host::Ref<Stamper>& head : stampers_) {
    host::Transform& t = head->transform();
    host::Vector3 p = t.localPosition();
    p.x -= kStamperSpacing / 2.0f;
    t.SetLocalPosition(p);
  }
  const host::Vector3 last = stampers_.back()->transform().localPosition();
  Stamper* added = world().Instantiate(*stamperPrefab, holder);
  added->transform().SetLocalPosition(host::Vector3{last.x + kStamperSpacing, last.y, last.z});
  stampers_.emplace_back(added);
}

void StampersManager::ClearAllStampers() {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head) world().Destroy(&head->gameObject());
  }
  stampers_.clear();
  // The smoke goes with the heads, so the GenerateSmoke call at the end of SetUpStampers starts
  // from an empty list.
  if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->ClearAllSmokeEffects();
}

// Swaps the row on entering and leaving bonus levels; a plain level after a plain one changes
// nothing. With 5 heads, then bonus levels of 8 and 10 cells, then a plain level, 5 is saved at
// the first bonus level, kept through the second and restored at the end.
void StampersManager::HandleLevelStarted() {
  if (Level::IsBonusLevel()) {
    auto* bonus = dynamic_cast<BonusLevel*>(Level::Instance());
    // A bonus level right after another keeps the plain row's count, not the bonus row's.
    if (!isLastLevelBonus) lastStampersCount = static_cast<std::int32_t>(stampers_.size());
    isLastLevelBonus = true;
    // Must follow the saving of lastStampersCount, since it empties the list whose size is saved.
    ClearAllStampers();
    SetUpStampers(bonus != nullptr ? bonus->cellsCount : 0);
    Invoke("AttachNewTiles", kReloadDelay);
  } else if (isLastLevelBonus) {
    ClearAllStampers();
    SetUpStampers(lastStampersCount);
    isLastLevelBonus = false;
    lastStampersCount = 0;
  }
}

void StampersManager::StartCheckingStampable() {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head) head->StartCastingRays();
  }
  isCheckingStampable = true;
}

void StampersManager::StopCheckingStampable() {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head) head->StopCastingRays();
  }
  if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->SetEmitting(false);
  // Checking goes on: with no head seeing a cell, the next frame switches stamping off.
}

void StampersManager::Update() {
  if (!isCheckingStampable) return;
  bool stampable = false;
  for (const host::Ref<Stamper>& head : stampers_) {
    // Both conditions must hold for the same head: an empty head over a cell and a loaded head
    // over bare floor do not add up to stamping.
    if (head && head->hitCell && !head->missingTile) {
      stampable = true;
      break;
    }
  }
  SetStamping(stampable);
}

// Runs every frame while checking is on. Each true call restarts the smoke countdown through Emit;
// a false call leaves the smoke to run out by itself.
void StampersManager::SetStamping(bool isStamping) {
  if (host::Animator* animator = animator_.Get()) animator->SetBool(kStampingFlag, isStamping);
  if (Vibrator* vibrator = vibrator_.Get()) vibrator->SetShaking(isStamping);
  if (isStamping) {
    if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->Emit();
  }
}

void StampersManager::FixedUpdate() {
  const host::Animator* animator = animator_.Get();
  if (animator == nullptr || !animator->GetBool(kStampingFlag)) return;
  // Stamping comes before reloading, so a head that spends its tile in this step can be loaded
  // again in the same step.
  Stamp();
  AttachNewTiles();
}

void StampersManager::Stamp() {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head) head->TileStamped();
  }
}

// Alternates between r moving right from the middle and l moving left. The order matters when
// tiles run short: with 5 empty heads and 2 tiles left, heads 2 and 1 are loaded and the outer
// ones stay empty. One head gives r = 0 and l = -1, so only head 0 is visited; an empty row skips
// the loop.
void StampersManager::AttachNewTiles() {
  const std::size_t n = stampers_.size();
  std::size_t r = n / 2;
  // l counts down past 0: kept signed so "l >= 0" ends the left half.
  std::ptrdiff_t l = static_cast<std::ptrdiff_t>(r) - 1;
  while (r < n || l >= 0) {
    if (r < n) ReloadHead(r++);
    if (l >= 0) ReloadHead(static_cast<std::size_t>(l--));
  }
}

void StampersManager::ReloadHead(std::size_t k) {
  Stamper* head = stampers_[k].Get();
  TilesStorage* storage = tilesStorage_.Get();
  // The head and the magazine are both checked before TileTaken, so no tile leaves the magazine
  // without a head to receive it.
  if (head == nullptr || storage == nullptr || !head->missingTile || storage->IsEmpty()) return;
  storage->TileTaken();
  head->TileAttached();
}

bool StampersManager::HasMissingTiles() const {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head && head->missingTile) return true;
  }
  return false;
}

std::int32_t StampersManager::LoadedCount() const {
  std::int32_t n = 0;
  for (const host::Ref<Stamper>& head : stampers_) {
    if (head && !head->missingTile) ++n;
  }
  return n;
}

void StampersManager::AttachOneTile() {
  for (const host::Ref<Stamper>& head : stampers_) {
    if (!head || !head->missingTile) continue;
    TilesStorage* storage = tilesStorage_.Get();
    if (storage != nullptr && storage->TileTaken()) head->TileAttached();
    // Returns after the first empty head even if the magazine gave nothing, so one call loads at
    // most one head. The search runs from the left, so after an upgrade the tile may go to an
    // older empty head instead of the new one.
    return;
  }
}

void StampersManager::PlayStampEffects() {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayStampSound();
  if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->Puff(kPuffParticles);
  if (SimpleHaptic* haptic = SimpleHaptic::Instance()) haptic->Vibrate();
}

void StampersManager::Upgrade() {
  // Without a template no head can be added, and back() below would be undefined on an empty row.
  if (!stamperPrefab) return;
  AddNewStamper();
  // A head bought during a bonus level also belongs to the row the next plain level restores.
  if (isLastLevelBonus) ++lastStampersCount;
  Stamper* added = stampers_.back().Get();
  // A head created in mid-level has missed the earlier zone events, so it picks up the current
  // zone's material here.
  added->ChangeTile();
  if (PlayerEffects* effects = playerEffects_.Get()) effects->PlayUpgradeEffect(added->transform().position());
  // Adding a head moves the older ones sideways, so all the smoke is rebuilt at the new positions,
  // not just one effect added.
  if (StampingSmokeEmitter* smoke = smokeEmitter_.Get()) smoke->ClearAllSmokeEffects();
  GenerateSmoke();
  Invoke("AttachOneTile", kReloadDelay);
}

void StampersManager::Describe(host::TypeBuilder<StampersManager>& t) {
  t.Field("stamperPrefab", &StampersManager::stamperPrefab).Required();
  t.Field("startStampersCount", &StampersManager::startStampersCount).Range(0, kMaxStampers);
  t.Field("stampersHolder", &StampersManager::stampersHolder);
  t.Field("upgradeButton", &StampersManager::upgradeButton);
  // The first two names are the strings passed to Invoke above and the third is the one the
  // animation event calls; a string changed here must change there too.
  t.Call("AttachNewTiles", &StampersManager::AttachNewTiles);
  t.Call("AttachOneTile", &StampersManager::AttachOneTile);
  t.Call("PlayStampEffects", &StampersManager::PlayStampEffects);
}
