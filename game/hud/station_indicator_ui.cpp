/*
 * Decides each frame whether the arrow should point at the upgrade station, and passes only
 * changes of that decision to the Indicator. Level events set levelRunning_ and trigger the search
 * for the station; Update repeats the search when needed, combines all conditions into one flag
 * and compares it with pointing_ from the frame before. The arrow handles its own placement once
 * it has a target.
 */
#include "game/hud/station_indicator_ui.h"

#include <algorithm>
#include <cstdint>
#include <limits>

#include "game/economy/income_ui.h"
#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/time/time.h"

void StationIndicatorUI::Describe(host::TypeBuilder<StationIndicatorUI>& t) {
  t.Field("player", &StationIndicatorUI::player);
  t.Field("indicator", &StationIndicatorUI::indicator);
  t.Field("upgradeButtons", &StationIndicatorUI::upgradeButtons);
  t.Field("stationTag", &StationIndicatorUI::stationTag);
}

void StationIndicatorUI::Awake() {
  if (Indicator* arrow = indicator.Get()) {
    arrow->SetPlayer(player.Get());
  } else {
    host::Log::Warning("hud.indicator_missing: {}: StationIndicatorUI has no indicator", gameObject().name());
  }
  // The magazine is looked up once, here; without it Update never wants the arrow.
  if (host::Transform* vehicle = player.Get()) storage = vehicle->gameObject().GetComponent<TilesStorage>();
  if (!storage) {
    host::Log::Warning("hud.indicator_no_storage: {}: the player has no TilesStorage; the arrow stays idle",
                       gameObject().name());
  }
  host::Ref<StationIndicatorUI> self(this);
  startedToken_ = Level::OnStarted.Subscribe([self] {
    if (StationIndicatorUI* s = self.Get()) s->HandleLevelStarted();
  });
  finishedToken_ = Level::OnFinished.Subscribe([self] {
    if (StationIndicatorUI* s = self.Get()) s->HandleLevelFinished();
  });
}

void StationIndicatorUI::OnDestroy() {
  Level::OnStarted.Unsubscribe(startedToken_);
  Level::OnFinished.Unsubscribe(finishedToken_);
}

void StationIndicatorUI::HandleLevelStarted() {
  levelRunning_ = true;
  FindStation();
}

// The arrow is not touched here: the next Update sees the cleared flag and removes the target.
void StationIndicatorUI::HandleLevelFinished() { levelRunning_ = false; }

// Records the outcome of a search, found or not. A miss clears stationHeld_, so after a station
// dies there is one immediate retry and then the wait of kLookupSeconds applies.
void StationIndicatorUI::FindStation() {
  host::GameObject* found = stationTag.empty() ? nullptr : world().FindWithTag(stationTag);
  station_ = found != nullptr ? &found->transform() : nullptr;
  stationHeld_ = found != nullptr;
  lookupIn_ = kLookupSeconds;
}

bool StationIndicatorUI::UpgradeAffordable() const {
  const IncomeUI* income = IncomeUI::Instance();
  if (income == nullptr) return false;
  std::int32_t cheapest = std::numeric_limits<std::int32_t>::max();
  bool any = false;
  for (const host::Ref<UpgradeButton>& b : upgradeButtons) {
    if (const UpgradeButton* button = b.Get()) {
      cheapest = std::min(cheapest, button->GetCost());
      // Without this flag an empty list, or one whose buttons are all gone, would leave the
      // cheapest cost at the integer maximum and compare the income with that. With costs 50, 30
      // and 80, an income of 30 is enough.
      any = true;
    }
  }
  return any && income->CurrentIncome() >= cheapest;
}

void StationIndicatorUI::Update() {
  if (!station_) {
    lookupIn_ -= time().deltaTime();
    // A station that died is replaced at once; a level without one is searched once a second.
    if (levelRunning_ && (stationHeld_ || lookupIn_ <= 0.0f)) FindStation();
  }
  const TilesStorage* magazine = storage.Get();
  // The affordability check loops over the buttons, so it comes last and is skipped when an
  // earlier condition fails.
  const bool wanted = levelRunning_ && station_ && !Level::IsBonusLevel() && magazine != nullptr &&
                      magazine->currentTilesCount > 0 && UpgradeAffordable();
  Indicator* arrow = indicator.Get();
  if (arrow == nullptr) return;
  // The target is compared as well, so a station replaced while the arrow is pointing is handed
  // over too.
  if (wanted && (!pointing_ || arrow->target.Get() != station_.Get())) {
    arrow->SetTarget(station_.Get());
  } else if (!wanted && pointing_) {
    arrow->RemoveTarget();
  }
  pointing_ = wanted;
}
