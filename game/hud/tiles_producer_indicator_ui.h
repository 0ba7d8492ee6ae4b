#pragma once
// TilesProducerIndicatorUI: drives one arrow to the tile factory's loading area once the vehicle's
// magazine has been empty for kEmptySeconds (scaled time), and drops it on the first frame the
// magazine holds a tile again. The arrow is set even when tiles arrived during the wait; it is
// then dropped on the next frame.
//
// The factory lives in the level while this sits on the scene's HUD, so a design-time reference
// cannot reach it: with findTriggerInLevel set, every level start takes the loading area of the
// running level's first conveyor factory (TilesProducerV2::trigger) as tilesProducerTrigger, or
// none when the level has no such factory (then no arrow).
#include "framework/utils/trigger_event.h"
#include "game/hud/indicator.h"
#include "game/rig/tiles_storage.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class TilesProducerIndicatorUI : public host::Component {
 public:
  // Seconds of scaled time the magazine stays empty before the arrow is set.
  static constexpr float kEmptySeconds = 2.0f;

  // Design-time settings.
  host::Ref<host::Transform> player;                     // the vehicle, carrying the magazine
  host::Ref<Indicator> indicator;                        // the one arrow it drives
  host::Ref<Orvane::TriggerEvent> tilesProducerTrigger;  // the factory's loading area: its node is the target
  bool findTriggerInLevel = false;                       // take it from the running level at each level start

  // Found on player on creation.
  host::Ref<TilesStorage> storage;

  // Whether the arrow is wanted now (the magazine has been empty long enough).
  bool pointing() const { return pointing_; }

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<TilesProducerIndicatorUI>& t);

 private:
  host::Routine CRWatchStorage();
  bool MagazineEmpty() const;
  void PointAtProducer();
  void HandleLevelStarted();

  bool pointing_ = false;
  host::EventToken startedToken_ = 0;
};
