/*
 * Runs a timed script against the level and HUD singletons. Awake subscribes to the level events
 * before Start asks for the next level, so a start raised during that call is heard. Update does
 * nothing until the level has started, then compares game time with the scripted times and passes
 * due entries to StampNext and SlideUpgrades. The cursor next_, the two panel flags and
 * tilesSpent_ carry the progress from frame to frame.
 */
#include "hud_test_driver.h"

#include <algorithm>

#include "game/economy/income_ui.h"
#include "game/economy/upgrade_ui.h"
#include "game/flow/level.h"
#include "game/hud/storage_ui.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/tile.h"
#include "host/core/log.h"
#include "host/time/time.h"

namespace demo {

void HudTestDriver::Describe(host::TypeBuilder<HudTestDriver>& t) {
  t.Field("gameController", &HudTestDriver::gameController);
  t.Field("zone", &HudTestDriver::zone);
  t.Field("stampAt", &HudTestDriver::stampAt);
  t.Field("stampCells", &HudTestDriver::stampCells);
  t.Field("showUpgradesAt", &HudTestDriver::showUpgradesAt);
  t.Field("hideUpgradesAt", &HudTestDriver::hideUpgradesAt);
  t.Field("magazineCapacity", &HudTestDriver::magazineCapacity);
}

void HudTestDriver::Awake() {
  Level::OnStarted.Subscribe(this, &HudTestDriver::HandleLevelStarted);
  Level::OnZoneFinished.Subscribe(this, &HudTestDriver::HandleZoneStarted);
  Level::OnFinished.Subscribe(this, &HudTestDriver::HandleLevelFinished);
}

void HudTestDriver::Start() {
  // A length mismatch is reported but not fatal, because Update stops at the shorter list: three
  // times with two cells give two stamps.
  if (stampAt.size() != stampCells.size()) {
    host::Log::Warning("demo.hud: {}: {} stamp times for {} cells; the extra entries are ignored", gameObject().name(),
                       stampAt.size(), stampCells.size());
  }
  if (StateGameController* game = gameController.Get()) game->StartNextLevel();
}

void HudTestDriver::Update() {
  const double now = time().time();
  if (!levelStarted_) return;
  // Entries are taken in list order and several overdue ones can run in one frame. Times should
  // ascend, since a later entry waits for the one before it: with 5 then 2, both run at 5. The
  // small tolerance absorbs float rounding: 1.1f widens to about 1.10000002, yet is still due at
  // 1.1.
  const std::size_t stamps = std::min(stampAt.size(), stampCells.size());
  while (next_ < stamps && now + 1e-6 >= stampAt[next_]) StampNext();
  // The time is game time, not time since the level started, so a moment that passed before the
  // start is acted on in the first Update after it. The flag is set before the slide, so a missing
  // panel is warned about once, not every frame.
  if (!upgradesShown_ && showUpgradesAt >= 0 && now + 1e-6 >= showUpgradesAt) {
    upgradesShown_ = true;
    SlideUpgrades(true);
  }
  if (!upgradesHidden_ && hideUpgradesAt >= 0 && now + 1e-6 >= hideUpgradesAt) {
    upgradesHidden_ = true;
    SlideUpgrades(false);
  }
}

// Takes back each subscription made in Awake. The events belong to Level as a class, not to one
// level object, so they would otherwise still hold this component after its destruction.
void HudTestDriver::OnDestroy() {
  Level::OnStarted.Unsubscribe(this, &HudTestDriver::HandleLevelStarted);
  Level::OnZoneFinished.Unsubscribe(this, &HudTestDriver::HandleZoneStarted);
  Level::OnFinished.Unsubscribe(this, &HudTestDriver::HandleLevelFinished);
}

void HudTestDriver::OnApplicationQuit() {
  if (IncomeUI* income = IncomeUI::Instance()) {
    host::Log::Info("demo.hud: money {} at {:.2f}", income->CurrentIncome(), time().time());
  }
}

void HudTestDriver::SlideUpgrades(bool show) {
  UpgradeUI* panel = UpgradeUI::Instance();
  if (panel == nullptr) {
    host::Log::Warning("demo.hud: {}: no upgrade panel to slide", gameObject().name());
    return;
  }
  if (show) {
    panel->Show();
  } else {
    panel->Hide();
  }
  host::Log::Info("demo.hud: upgrade panel {} at {:.2f}", show ? "shown" : "hidden", time().time());
}

void HudTestDriver::HandleLevelStarted() {
  levelStarted_ = true;
  ShowMagazine();
  host::Log::Info("demo.hud: level started at {:.2f}", time().time());
}

void HudTestDriver::HandleZoneStarted() {
  const Level* level = Level::Instance();
  // The sign is tested before the cast, because a negative index cast to size_t would become a
  // huge number. An index equal to the zone count is rejected too.
  if (level == nullptr || level->index < 0 || static_cast<std::size_t>(level->index) >= level->stampingZones.size()) {
    host::Log::Warning("demo.hud: {}: the running level has no enabled zone", gameObject().name());
    return;
  }
  levelZone_ = level->stampingZones[static_cast<std::size_t>(level->index)];
}

void HudTestDriver::HandleLevelFinished() { host::Log::Info("demo.hud: level finished at {:.2f}", time().time()); }

void HudTestDriver::StampNext() {
  // The cursor moves on before the checks, so an entry with no zone or a bad cell index is used up
  // instead of being tried again, and the loop in Update ends.
  const int index = stampCells[next_++];
  // A zone set in content wins over the one recorded from the running level.
  StampingZone* z = zone ? zone.Get() : levelZone_.Get();
  if (z == nullptr) return;
  const auto& cells = z->tiles();
  if (index < 0 || static_cast<std::size_t>(index) >= cells.size()) {
    host::Log::Warning("demo.hud: {}: cell {} is not in the zone's {} cells", gameObject().name(), index, cells.size());
    return;
  }
  StampedTile* cell = cells[static_cast<std::size_t>(index)].Get();
  // A stamp head presses a tile of the zone's material; the cell's tile takes that look.
  if (cell != nullptr && !cell->stamped() && z->tileMaterial) {
    if (Tile* tile = cell->tile()) tile->SetMaterial(z->tileMaterial);
  }
  // Lower-case stamped() above reads the state, while Stamped() does the stamping and returns
  // whether it took effect. A tile is spent just when it returns true.
  const bool stamped = cell != nullptr && cell->Stamped();
  if (stamped) ++tilesSpent_;
  ShowMagazine();
  host::Log::Info("demo.hud: cell {} {} at {:.2f}", index, stamped ? "stamped" : "already stamped", time().time());
}

void HudTestDriver::ShowMagazine() const {
  // With no capacity the bar is left untouched. Otherwise the remainder stops at zero: capacity 10
  // with 12 cells stamped shows 0 of 10.
  if (magazineCapacity <= 0) return;
  if (StorageUI* bar = StorageUI::Instance())
    bar->UpdateUI(std::max(0, magazineCapacity - tilesSpent_), magazineCapacity);
}

}  // namespace demo
