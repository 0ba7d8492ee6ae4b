/*
 * Decides each frame whether the driving hint should show and moves its opacity toward that.
 * Update gathers the input, DragHintTimer holds the rule, and the CanvasGroup keeps the current
 * opacity between frames.
 */
#include "game/hud/drag_hint.h"

#include <algorithm>

#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

// A touch alone restarts the idle count but leaves a visible hint up; only driving hides it. With
// idleSeconds 20, a hidden hint returns once untouched frames add up to 20.
bool DragHintTimer::Step(float dt, bool driving, bool touching) {
  if (touching || driving) {
    idle_ = 0.0f;
  } else {
    idle_ += std::max(dt, 0.0f);
  }
  if (driving) visible_ = false;
  if (!visible_ && idle_ >= idleSeconds_) visible_ = true;
  return visible_;
}

void DragHint::Awake() {
  // Rebuilt here so that the idleSeconds set in content replaces the default 20.
  timer_ = DragHintTimer(idleSeconds);
  group_ = GetComponent<host::CanvasGroup>();
  input_ = world().GetService<host::Input>();
  if (!group_) host::Log::Warning("hud.hint_no_group: '{}' has no CanvasGroup to fade", gameObject().name());
}

void DragHint::Update() {
  const Joystick* joystick = Joystick::Instance();
  const bool driving = joystick != nullptr && joystick->isDragging &&
                       joystick->GetSpeedMultiplier() >= PlayerController::kDriveThreshold;
  const bool touching = input_ != nullptr && input_->GetPointer();
  const float dt = world().time().deltaTime();
  const bool show = timer_.Step(dt, driving, touching);
  host::CanvasGroup* g = group_.Get();
  if (g == nullptr) return;
  const float target = show ? 1.0f : 0.0f;
  // With fadeSeconds 0.3 and dt 0.03 the opacity moves 0.1 a frame, stopping at the target; 0
  // seconds jumps there at once.
  const float step = fadeSeconds > 0.0f ? dt / fadeSeconds : 1.0f;
  const float a = g->alpha();
  g->SetAlpha(a < target ? std::min(target, a + step) : std::max(target, a - step));
}

void DragHint::Describe(host::TypeBuilder<DragHint>& t) {
  t.Field("idleSeconds", &DragHint::idleSeconds).Range(0.0, 3600.0);
  t.Field("fadeSeconds", &DragHint::fadeSeconds).Range(0.0, 10.0);
}
