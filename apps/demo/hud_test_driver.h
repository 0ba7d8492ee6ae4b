#pragma once
// HudTestDriver: plays the HUD test scene without a player. It starts the level list, raises the
// level start once the level exists and enables the zone (the running level's own zone sequence
// is not part of this scene), then stamps chosen cells of the zone at chosen game times, each with
// the zone's tile material as a stamp head would, so money icons fly and the bars move; it slides
// the upgrade panel in and out at chosen times. With a magazine capacity it also feeds the magazine
// bar, one tile spent per stamped cell (the scene has no vehicle to carry tiles). When the zone
// finishes, the level finishes with it and the HUD slides out. Each step writes a "demo.hud:" log
// line, which the window test reads.
#include <cstddef>
#include <vector>

#include "game/flow/state_game_controller.h"
#include "game/rig/stamping_zone.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/scene/object.h"

namespace demo {

class HudTestDriver : public host::Component {
 public:
  // Design-time settings.
  host::Ref<StateGameController> gameController;  // optional: its next level is started first
  host::Ref<StampingZone> zone;
  float levelStartDelay = 0.1f;  // seconds of game time between the level's creation and its start
  std::vector<float> stampAt;    // game times (seconds), one per stamp
  std::vector<int> stampCells;   // zone cell index stamped at the matching time
  float showUpgradesAt = -1.0f;  // game time (seconds) the upgrade panel slides in; below 0: never
  float hideUpgradesAt = -1.0f;  // game time (seconds) it slides out again; below 0: never
  int magazineCapacity = 0;      // above 0: the magazine bar shows a full magazine losing a tile per stamp

  void Start() override;
  void Update() override;
  void OnDestroy() override;
  // Logs the money counter, so a run can be checked for every earning credited.
  void OnApplicationQuit() override;

  static void Describe(host::TypeBuilder<HudTestDriver>& t);

 private:
  void StartLevel();
  void StampNext();
  void ShowMagazine() const;
  void HandleZoneFinished();
  void SlideUpgrades(bool show);

  double levelSeenAt_ = -1.0;  // game time the running level was first seen; -1 until then
  bool levelStarted_ = false;
  bool upgradesShown_ = false;
  bool upgradesHidden_ = false;
  std::size_t next_ = 0;  // next entry of stampAt / stampCells
  int tilesSpent_ = 0;    // cells this driver has stamped
};

}  // namespace demo
