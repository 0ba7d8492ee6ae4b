#pragma once
// HudTestDriver: plays the HUD test scene without a player. It starts the level list; the level's
// own zone sequence starts the level and enables its zone. Once the level has started it stamps
// chosen cells of the zone at chosen game times, each with the zone's tile material as a stamp
// head would, so money icons fly and the bars move; it slides the upgrade panel in and out at
// chosen times. With a magazine capacity it also feeds the magazine bar, one tile spent per
// stamped cell (the scene has no vehicle to carry tiles). The last stamped cell finishes the zone
// and with it the level, and the HUD slides out. Each step, and the level's start and finish,
// writes a "demo.hud:" log line, which the window test reads.
#include <cstddef>
#include <vector>

#include "game/flow/state_game_controller.h"
#include "game/rig/stamping_zone.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/core/object.h"

namespace demo {

class HudTestDriver : public host::Component {
 public:
  // Design-time settings.
  host::Ref<StateGameController> gameController;  // optional: its next level is started first
  host::Ref<StampingZone> zone;                   // the zone to stamp; unset: the running level's enabled zone
  std::vector<float> stampAt;                     // game times (seconds), one per stamp
  std::vector<int> stampCells;                    // zone cell index stamped at the matching time
  float showUpgradesAt = -1.0f;                   // game time (seconds) the upgrade panel slides in; below 0: never
  float hideUpgradesAt = -1.0f;                   // game time (seconds) it slides out again; below 0: never
  int magazineCapacity = 0;  // above 0: the magazine bar shows a full magazine losing a tile per stamp

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Logs the money counter, so a run can be checked for every earning credited.
  void OnApplicationQuit() override;

  static void Describe(host::TypeBuilder<HudTestDriver>& t);

 private:
  void HandleLevelStarted();
  void HandleZoneStarted();
  void HandleLevelFinished();
  void StampNext();
  void ShowMagazine() const;
  void SlideUpgrades(bool show);

  host::Ref<StampingZone> levelZone_;  // the running level's enabled zone, when `zone` is unset
  bool levelStarted_ = false;
  bool upgradesShown_ = false;
  bool upgradesHidden_ = false;
  std::size_t next_ = 0;  // next entry of stampAt / stampCells
  int tilesSpent_ = 0;    // cells this driver has stamped
};

}  // namespace demo
