/*
 * Turns the current level index into the day label and the tints of the milestone images. A level
 * start redraws at once and arms a countdown, and Update keeps redrawing until that countdown runs
 * out. Redraw does all the display work and holds no progress of its own, so it can be repeated
 * freely.
 */
#include "game/hud/level_progress.h"

#include <algorithm>
#include <string>

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/time/time.h"

void LevelProgress::Describe(host::TypeBuilder<LevelProgress>& t) {
  t.Field("levelText", &LevelProgress::levelText);
  t.Field("gameController", &LevelProgress::gameController);
  t.Field("milestoneImages", &LevelProgress::milestoneImages);
  t.Field("checkedColor", &LevelProgress::checkedColor);
  t.Field("uncheckedColor", &LevelProgress::uncheckedColor);
  t.Field("bonusText", &LevelProgress::bonusText);
}

void LevelProgress::Awake() {
  host::Ref<LevelProgress> self(this);
  startedToken_ = Level::OnStarted.Subscribe([self] {
    if (LevelProgress* p = self.Get()) p->HandleLevelStarted();
  });
}

void LevelProgress::OnDestroy() { Level::OnStarted.Unsubscribe(startedToken_); }

void LevelProgress::HandleLevelStarted() {
  Redraw();
  timer = kRefreshSeconds;
}

// The frame that takes the timer to zero or below still redraws; later frames return at once until
// the next level start.
void LevelProgress::Update() {
  if (timer <= 0.0f) return;
  timer -= time().deltaTime();
  Redraw();
}

void LevelProgress::SetChildrenActive(bool active) {
  for (host::Transform* child : transform().children()) child->gameObject().SetActive(active);
}

void LevelProgress::Redraw() {
  if (Level::IsBonusLevel()) {
    SetChildrenActive(false);
    if (host::GameObject* caption = bonusText.Get()) caption->SetActive(true);
    return;
  }
  // Children are switched on before the caption is switched off, so a caption that is itself a
  // child ends up hidden.
  SetChildrenActive(true);
  if (host::GameObject* caption = bonusText.Get()) caption->SetActive(false);

  const StateGameController* controller = gameController.Get();
  if (controller == nullptr || controller->CurrentSession() == nullptr) {
    // Redraw runs on many frames in a row, so the flag keeps this to one warning per component.
    if (!warnedController_) {
      host::Log::Warning("hud.level_progress_index: {}: LevelProgress has no game controller with a loaded level",
                         gameObject().name());
      warnedController_ = true;
    }
    return;
  }
  const int index = controller->GetCurrentLevelIndex();
  if (index < 0) return;  // the level is not in the list: keep the last display

  if (host::Text* text = levelText.Get()) text->text = "Day " + std::to_string(index + 1);
  for (const host::Ref<host::Image>& image : milestoneImages) {
    if (host::Image* i = image.Get()) i->color = uncheckedColor;
  }
  const int count = static_cast<int>(milestoneImages.size());
  // With 3 images, index 5 gives 5 % 4 = 1 and checks images 0 and 1; index 3 gives 3, capped to
  // 2, and checks all three. With no images the result is -1 and the loop does not run.
  const int reached = std::min(index % (count + 1), count - 1);
  for (int k = 0; k <= reached; ++k) {
    if (host::Image* i = milestoneImages[static_cast<std::size_t>(k)].Get()) i->color = checkedColor;
  }
}
