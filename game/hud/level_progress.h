#pragma once
// LevelProgress: the day counter of the HUD: "Day {n}" over a row of milestone images that tick
// off the days of the current cycle, or only the bonus caption in a bonus level. Its direct
// children form the display.
//
// A cycle of n milestone images lasts n + 1 days: with r = level index mod (n + 1), images
// 0..min(r, n - 1) take checkedColor and the rest uncheckedColor, so the first day checks one
// image and the last two days check all n.
//
// Redraws at every level start and then on every frame for the next second of scaled time
// (timer), reading the level index afresh each time, so a level index that settles a few frames
// after the start is still shown.
#include <vector>

#include "game/flow/state_game_controller.h"
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/ui/image.h"
#include "host/ui/text.h"

class LevelProgress : public host::Component {
 public:
  // Seconds of per-frame redraws after each level start.
  static constexpr float kRefreshSeconds = 1.0f;

  // Design-time settings.
  host::Ref<host::Text> levelText;                      // shows "Day {0}"
  host::Ref<StateGameController> gameController;        // source of the current level index
  std::vector<host::Ref<host::Image>> milestoneImages;  // one per day of a cycle, in order
  host::Color checkedColor = host::Color::White();      // tint of a reached milestone
  host::Color uncheckedColor = host::Color::Gray();     // tint of a milestone not yet reached
  host::Ref<host::GameObject> bonusText;                // the caption of bonus levels

  // Remaining seconds of the refresh window; -1 until the first level start.
  float timer = -1.0f;

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<LevelProgress>& t);

 private:
  void HandleLevelStarted();
  void Redraw();
  void SetChildrenActive(bool active);

  host::EventToken startedToken_ = 0;
  bool warnedController_ = false;
};
