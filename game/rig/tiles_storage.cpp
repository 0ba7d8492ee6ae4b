/*
 * Moves tiles from the factories through flight into a stack and on to the stamp heads.
 * StoreOneTile queues a tile, Update moves the queue and passes the front tile to TileStored on
 * arrival, and TileTaken gives up the top place. These steps share currentTilesCount, which is the
 * index of the next free place, the offset for flight targets and the figure sent to the HUD, so
 * code that changes it must keep the shown places in step. Level events switch between normal and
 * bonus mode and reset the stack. Awake creates the places before Start bounds the capacity by
 * their number.
 */
#include "game/rig/tiles_storage.h"

#include <algorithm>

#include "game/audio/sound_manager.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/level.h"
#include "game/hud/hud_message.h"
#include "game/hud/storage_ui.h"
#include "game/rig/player_effects.h"
#include "game/rig/stampers_manager.h"
#include "host/core/log.h"
#include "host/scene/world.h"

TilesStorage::TilesStorage() {
  // Raising never needs a subscriber check.
  OnTileStored.Subscribe([](Tile&) {});
}

void TilesStorage::Awake() {
  Level::OnStarted.Subscribe(this, &TilesStorage::HandleLevelStarted);
  Level::OnZoneFinished.Subscribe(this, &TilesStorage::ChangeTiles);
  Level::OnFinished.Subscribe(this, &TilesStorage::HandleLevelFinished);
  if (UpgradeButton* button = upgradeButton.Get()) {
    button->OnUpgraded.Subscribe(this, &TilesStorage::Upgrade);
    subscribedButton_ = button;
  } else {
    host::Log::Warning("tiles_storage.no_upgrade_button: '{}' has no capacity upgrade button; level 1 is used",
                       gameObject().name());
  }
  stampersManager_ = GetComponent<StampersManager>();
  playerEffects_ = GetComponent<PlayerEffects>();

  if (maxCapacity < 0) {
    host::Log::Warning("tiles_storage.bad_max_capacity: '{}' has maxCapacity {}; 0 is used", gameObject().name(),
                       maxCapacity);
    maxCapacity = 0;
  }
  const Tile* prefab = tilePrefab.Get();
  if (prefab == nullptr) {
    if (maxCapacity > 0) {
      host::Log::Warning("tiles_storage.no_prefab: '{}' has no tile template; the stack has no places",
                         gameObject().name());
    }
    // Zero keeps the loop below from running, so the null prefab is not dereferenced.
    maxCapacity = 0;
  }
  tiles_.reserve(static_cast<std::size_t>(maxCapacity));
  const float step = prefab != nullptr ? prefab->thickness : 0.0f;
  for (std::int32_t k = 0; k < maxCapacity; ++k) {
    Tile* place = world().Instantiate(*prefab, tilesHolder.Get());
    place->gameObject().SetActive(false);
    host::Transform& t = place->transform();
    // Place 3 with thickness 0.1 stands 0.3 above where Instantiate put it, while place 0 stays at
    // the base.
    t.SetPosition(t.position() + host::Vector3::Up() * (static_cast<float>(k) * step));
    tiles_.emplace_back(place);
  }
  toBeStored_.reserve(kFlyingReserve);
}

void TilesStorage::OnDestroy() {
  Level::OnStarted.Unsubscribe(this, &TilesStorage::HandleLevelStarted);
  Level::OnZoneFinished.Unsubscribe(this, &TilesStorage::ChangeTiles);
  Level::OnFinished.Unsubscribe(this, &TilesStorage::HandleLevelFinished);
  if (UpgradeButton* button = subscribedButton_.Get()) button->OnUpgraded.Unsubscribe(this, &TilesStorage::Upgrade);
}

void TilesStorage::Start() {
  const UpgradeButton* button = upgradeButton.Get();
  const std::int32_t level = button != nullptr ? button->GetCurrentLevel() : 1;
  // The level comes from the save file: computed wide, so no saved value overflows it.
  const std::int64_t capacity =
      std::int64_t{currentCapacity} + std::int64_t{capacityUpgradeAmount} * (std::int64_t{level} - 1);
  // Base 20 with 5 per level at level 3 gives 20 + 5 × 2 = 30, and level 1 keeps the base. The
  // clamp comes before the cast to 32 bits, so the narrowing loses nothing and the capacity cannot
  // exceed the places created.
  currentCapacity = static_cast<std::int32_t>(std::clamp<std::int64_t>(capacity, 0, maxCapacity));
  UpdateUI();
}

void TilesStorage::UpdateUI() {
  StorageUI* ui = StorageUI::Instance();
  if (ui == nullptr) return;
  const StampersManager* rig = stampersManager_.Get();
  ui->UpdateUI(currentTilesCount, currentCapacity, rig != nullptr ? rig->LoadedCount() : 0);
}

host::Vector3 TilesStorage::FlyingTarget(std::size_t i) const {
  // The place a flying tile aims at is bounded by the top place: after DoubleUp the count can
  // leave tiles in flight without a place of their own (see TileStored).
  host::Vector3 target;
  if (tiles_.empty()) {
    target = tilesHolder ? tilesHolder->position() : transform().position();
  } else {
    // Flying tile i aims at the i-th free place: with 5 stored, tile 2 aims at place 7. If 8
    // places exist, tile 4 would get 9 and is held at 7.
    const std::size_t place = std::min(i + static_cast<std::size_t>(std::max(currentTilesCount, 0)), tiles_.size() - 1);
    target = tiles_[place]->transform().position();
  }
  // A tile bound for a higher place flies to the capped height; TileStored then shows the place at
  // its real height.
  target.y = std::min(target.y, flyingTileMaxHeight);
  return target;
}

void TilesStorage::Update() {
  // A tile whose factory went away (level switch) no longer flies in.
  std::erase_if(toBeStored_, [](const host::Ref<Tile>& t) { return !t; });
  if (!toBeStored_.empty()) {
    const float maxStep = tileFlyingSpeed * world().time().deltaTime();
    for (std::size_t i = 0; i < toBeStored_.size(); ++i) {
      host::Transform& t = toBeStored_[i]->transform();
      t.SetPosition(host::Vector3::MoveTowards(t.position(), FlyingTarget(i), maxStep));
    }
    Tile* first = toBeStored_.front().Get();
    // Testing the front tile alone gives at most one arrival per frame. The exact comparison
    // relies on MoveTowards returning the target itself once the remaining distance is within
    // maxStep.
    if (first->transform().position() == FlyingTarget(0)) TileStored(*first);
  }
  UpdateUI();
}

// As the front tile lands, the count rises by one and the queue indexes drop by one, so the other
// tiles keep their targets unless a head takes a tile: with 5 stored, tile 1 aims at place 6, and
// afterwards, as tile 0 with 6 stored, it still does.
void TilesStorage::TileStored(Tile& first) {
  if (SoundManager* sound = SoundManager::Instance()) sound->PlayStackSound();
  const auto count = static_cast<std::size_t>(std::max(currentTilesCount, 0));
  if (count < tiles_.size()) {
    tiles_[count]->gameObject().SetActive(true);
    currentTilesCount += 1;
  } else {
    // The stack is full to maxCapacity (reachable after DoubleUp while tiles fly in): no place
    // to show it, so the count stays; the factory still gets its tile back below.
    host::Log::Info("tiles_storage.full: '{}' is at maxCapacity {}; an arriving tile is not counted",
                    gameObject().name(), maxCapacity);
  }
  auto it = std::find_if(toBeStored_.begin(), toBeStored_.end(),
                         [&first](const host::Ref<Tile>& t) { return t.Get() == &first; });
  // Taken off the queue before OnTileStored, so Update no longer moves a tile that its factory has
  // back. The queue holds references, and erasing one leaves the tile object itself alone.
  if (it != toBeStored_.end()) toBeStored_.erase(it);
  if (StampersManager* rig = stampersManager_.Get(); rig != nullptr && rig->HasMissingTiles()) rig->AttachOneTile();
  OnTileStored.Raise(first);
}

void TilesStorage::StoreOneTile(Tile& tile) { toBeStored_.emplace_back(&tile); }

bool TilesStorage::TileTaken() {
  if (currentTilesCount < 1) return false;
  // Places count from 0, so with 7 tiles the top one is place 6.
  const auto top = static_cast<std::size_t>(currentTilesCount - 1);
  if (top < tiles_.size()) tiles_[top]->gameObject().SetActive(false);
  if (!isInfiniteCapacity) currentTilesCount -= 1;
  return true;
}

void TilesStorage::ChangeTiles() {
  const Level* level = Level::Instance();
  const std::shared_ptr<host::Material> material = level != nullptr ? level->GetZoneMaterial() : nullptr;
  if (hideTilesWhenChanged) {
    // A zone change after the level's first zone takes away what the player still carried: say so.
    // (The heads empty on the same event, after this: their tiles still count here.)
    const StampersManager* rig = stampersManager_.Get();
    const std::int32_t carried = std::max(currentTilesCount, 0) + (rig != nullptr ? rig->LoadedCount() : 0);
    if (carried > 0 && level != nullptr && level->index > 0) {
      if (HudMessage* message = HudMessage::Instance()) message->Show(HudMessage::kTilesClearedText);
    }
    // The queue is not touched: with the count at 0, tiles still in flight now aim at places from
    // 0 up.
    currentTilesCount = 0;
    for (const host::Ref<Tile>& place : tiles_) {
      place->gameObject().SetActive(false);
      if (material) place->SetMaterial(material);
    }
  } else {
    currentTilesCount = currentCapacity;
    // Capacity 30 with 1000 places shows places 0 to 29. Without a zone material they keep the one
    // they have.
    const std::size_t shown = std::min(static_cast<std::size_t>(std::max(currentCapacity, 0)), tiles_.size());
    for (std::size_t k = 0; k < shown; ++k) {
      tiles_[k]->gameObject().SetActive(true);
      if (material) tiles_[k]->SetMaterial(material);
    }
  }
  UpdateUI();
}

// Both flags take effect later: TileTaken reads the first to keep the count, and ChangeTiles reads
// the second to fill the stack instead of emptying it.
void TilesStorage::HandleLevelStarted() {
  if (!Level::IsBonusLevel()) return;
  isInfiniteCapacity = true;
  hideTilesWhenChanged = false;
}

// Puts the normal mode back without touching the stack; the next ChangeTiles empties it.
void TilesStorage::HandleLevelFinished() {
  if (!Level::IsBonusLevel()) return;
  isInfiniteCapacity = false;
  hideTilesWhenChanged = true;
}

void TilesStorage::Upgrade() {
  // Adds one level's amount to what Start computed, so 30 becomes 35 at 5 per level. With
  // maxCapacity 1000, 998 becomes 1000.
  currentCapacity = std::min(currentCapacity + capacityUpgradeAmount, maxCapacity);
  UpdateUI();
  if (PlayerEffects* effects = playerEffects_.Get()) {
    effects->PlayUpgradeEffect(tilesHolder ? tilesHolder->position() : transform().position());
  }
}

void TilesStorage::Refill() {
  // The count is read again on each pass, because feeding a head can take the new tile back out.
  // Filling can therefore need more passes than the stack had free places.
  while (currentTilesCount < currentCapacity) {
    const auto count = static_cast<std::size_t>(std::max(currentTilesCount, 0));
    if (count >= tiles_.size()) break;  // capacity is bounded by maxCapacity; guard all the same
    tiles_[count]->gameObject().SetActive(true);
    currentTilesCount += 1;
    if (StampersManager* rig = stampersManager_.Get(); rig != nullptr && rig->HasMissingTiles()) rig->AttachOneTile();
  }
}

void TilesStorage::DoubleUp() {
  const std::int32_t c = std::max(currentTilesCount, 0);
  // 12 tiles become 24, and 600 become 1000 with maxCapacity 1000. The bound also keeps the loop
  // below inside tiles_, which holds maxCapacity places.
  const std::int32_t doubled = std::min(2 * c, maxCapacity);
  for (std::int32_t k = c; k < doubled; ++k) tiles_[static_cast<std::size_t>(k)]->gameObject().SetActive(true);
  // The maximum keeps the count from being lowered, as the bound would do to a count above
  // maxCapacity.
  currentTilesCount = std::max(doubled, currentTilesCount);
}

void TilesStorage::Describe(host::TypeBuilder<TilesStorage>& t) {
  t.Field("tilePrefab", &TilesStorage::tilePrefab).Required();
  t.Field("tilesHolder", &TilesStorage::tilesHolder);
  // Every stack place is an object made at start: bounded so no content can exhaust memory.
  t.Field("maxCapacity", &TilesStorage::maxCapacity).Range(1, kMaxCapacityLimit);
  // This range ends at the general limit and not at the object's own maxCapacity, so 5000 passes
  // here even with 1000 places; the clamp in Start brings it down to 1000.
  t.Field("currentCapacity", &TilesStorage::currentCapacity).Range(0, kMaxCapacityLimit);
  t.Field("tileFlyingSpeed", &TilesStorage::tileFlyingSpeed);
  t.Field("flyingTileMaxHeight", &TilesStorage::flyingTileMaxHeight);
  t.Field("upgradeButton", &TilesStorage::upgradeButton);
  t.Field("capacityUpgradeAmount", &TilesStorage::capacityUpgradeAmount).Range(0, kMaxCapacityLimit);
}
