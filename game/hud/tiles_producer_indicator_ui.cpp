/*
 * Drives one arrow from two inputs: a routine that polls the magazine count, and the level-start
 * event, which may swap the target. They meet in the pointing_ flag, which the routine sets and
 * clears, and in PointAtProducer, which both call. That way a new level can retarget an arrow
 * already wanted without bringing up one that is not.
 */
#include "game/hud/tiles_producer_indicator_ui.h"

#include "game/flow/level.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/core/log.h"

void TilesProducerIndicatorUI::Describe(host::TypeBuilder<TilesProducerIndicatorUI>& t) {
  t.Field("player", &TilesProducerIndicatorUI::player);
  t.Field("indicator", &TilesProducerIndicatorUI::indicator);
  t.Field("tilesProducerTrigger", &TilesProducerIndicatorUI::tilesProducerTrigger);
  t.Field("findTriggerInLevel", &TilesProducerIndicatorUI::findTriggerInLevel);
}

void TilesProducerIndicatorUI::Awake() {
  if (Indicator* arrow = indicator.Get()) {
    arrow->SetPlayer(player.Get());
  } else {
    host::Log::Warning("hud.indicator_missing: {}: TilesProducerIndicatorUI has no indicator", gameObject().name());
  }
  if (host::Transform* vehicle = player.Get()) storage = vehicle->gameObject().GetComponent<TilesStorage>();
  if (!storage) {
    host::Log::Warning("hud.indicator_no_storage: {}: the player has no TilesStorage; the arrow stays idle",
                       gameObject().name());
  }
  // The callback holds a weak reference, so a call after this component is gone does nothing.
  host::Ref<TilesProducerIndicatorUI> self(this);
  startedToken_ = Level::OnStarted.Subscribe([self] {
    if (TilesProducerIndicatorUI* p = self.Get()) p->HandleLevelStarted();
  });
}

// Started here rather than in Awake: deactivation stops routines.
void TilesProducerIndicatorUI::OnEnable() {
  // Deactivation can stop the routine while the flag is still set; left true, it would let a level
  // start set the arrow before the new routine has waited.
  pointing_ = false;
  StartRoutine(CRWatchStorage());
}

void TilesProducerIndicatorUI::OnDestroy() { Level::OnStarted.Unsubscribe(startedToken_); }

bool TilesProducerIndicatorUI::MagazineEmpty() const {
  const TilesStorage* s = storage.Get();
  // Without a magazine there is nothing to refill: never empty, so never an arrow.
  return s != nullptr && s->currentTilesCount <= 0;
}

void TilesProducerIndicatorUI::PointAtProducer() {
  Indicator* arrow = indicator.Get();
  if (arrow == nullptr) return;
  if (Orvane::TriggerEvent* trigger = tilesProducerTrigger.Get()) {
    arrow->SetTarget(&trigger->transform());
  } else {
    arrow->RemoveTarget();
  }
}

void TilesProducerIndicatorUI::HandleLevelStarted() {
  if (!findTriggerInLevel) return;
  const Level* level = Level::Instance();
  const TilesProducerV2* producer = level != nullptr ? level->GetComponentInChildren<TilesProducerV2>() : nullptr;
  // Null is stored too when no factory is found, so PointAtProducer drops the target rather than
  // keep an earlier level's trigger.
  tilesProducerTrigger = producer != nullptr ? producer->trigger.Get() : nullptr;
  if (pointing_) PointAtProducer();
}

host::Routine TilesProducerIndicatorUI::CRWatchStorage() {
  for (;;) {
    co_await host::WaitUntil{[this] { return MagazineEmpty(); }};
    co_await host::WaitSeconds{kEmptySeconds};
    pointing_ = true;
    PointAtProducer();
    co_await host::WaitUntil{[this] { return !MagazineEmpty(); }};
    pointing_ = false;
    if (Indicator* arrow = indicator.Get()) arrow->RemoveTarget();
  }
}
