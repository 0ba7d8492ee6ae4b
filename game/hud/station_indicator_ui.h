#pragma once
// StationIndicatorUI: drives one arrow to the upgrade station while a visit would pay off: the
// money counter covers the cheapest of upgradeButtons, the magazine holds tiles (an empty one
// belongs to the factory arrow, so at most one arrow points back to base) and a plain level runs
// (not a bonus level, not between levels). The arrow itself hides while the station is on screen.
//
// The station is the active object tagged stationTag (the level's station root), looked up at
// every level start, when the one found dies, and once a second while the level has none; a level
// without one gets no arrow.
#include <string>
#include <vector>

#include "game/economy/upgrade_button.h"
#include "game/hud/indicator.h"
#include "game/rig/tiles_storage.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"

class StationIndicatorUI : public host::Component {
 public:
  // Seconds of scaled time between two searches while the running level has no station.
  static constexpr float kLookupSeconds = 1.0f;

  // Design-time settings.
  host::Ref<host::Transform> player;                     // the vehicle, carrying the magazine
  host::Ref<Indicator> indicator;                        // the one arrow it drives
  std::vector<host::Ref<UpgradeButton>> upgradeButtons;  // the upgrades whose cheapest cost counts
  std::string stationTag = "UpgradeStation";             // tag of the station's root object

  // Found on player on creation.
  host::Ref<TilesStorage> storage;

  // The station pointed at (none when the running level has none).
  host::Transform* station() const { return station_.Get(); }
  // Whether the arrow is wanted this frame (before the on-screen test of the arrow itself).
  bool pointing() const { return pointing_; }
  // True when the money counter covers the cheapest listed upgrade.
  bool UpgradeAffordable() const;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StationIndicatorUI>& t);

 private:
  void FindStation();
  void HandleLevelStarted();
  void HandleLevelFinished();

  host::Ref<host::Transform> station_;
  bool stationHeld_ = false;  // station_ was found (it may have died since)
  bool levelRunning_ = false;
  bool pointing_ = false;
  float lookupIn_ = 0.0f;  // seconds until the next search while there is no station
  host::EventToken startedToken_ = 0;
  host::EventToken finishedToken_ = 0;
};
