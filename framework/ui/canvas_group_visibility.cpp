/*
 * Moves one alpha value toward a target of 0 or 1 and keeps the container's active state in step.
 * Show and Hide store the target; InvokeAlphaUpdate then leaves a running fade to pick it up,
 * starts the routine, or finishes in one call. The end event is chosen from the container's state,
 * so the container has to be updated before RaiseEndEvent.
 */
#include "framework/ui/canvas_group_visibility.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/world.h"

namespace Orvane {

void CanvasGroupVisibility::Describe(host::TypeBuilder<CanvasGroupVisibility>& t) {
  t.Field("_Container", &CanvasGroupVisibility::container);
  t.Field("_CanvasGroup", &CanvasGroupVisibility::canvasGroup);
  t.Field("_AnimationTime", &CanvasGroupVisibility::animationTime);
  t.Field("_ShowByDefault", &CanvasGroupVisibility::showByDefault);
}

void CanvasGroupVisibility::Awake() {
  if (!canvasGroup)
    host::Log::Warning("ui.no_canvas_group: {}: CanvasGroupVisibility has no _CanvasGroup", gameObject().name());
  if (!container)
    host::Log::Warning("ui.no_container: {}: CanvasGroupVisibility has no _Container", gameObject().name());
  mTargetAlpha_ = showByDefault ? 1.0f : 0.0f;
  SetAlpha(mTargetAlpha_);
  SetContainerActive(Alpha() > 0.0f);
}

void CanvasGroupVisibility::OnDisable() { mAlphaUpdating_ = {}; }

float CanvasGroupVisibility::Alpha() const { return canvasGroup ? canvasGroup->alpha() : alpha_; }

void CanvasGroupVisibility::SetAlpha(float alpha) {
  alpha_ = std::clamp(alpha, 0.0f, 1.0f);
  if (canvasGroup) canvasGroup->SetAlpha(alpha_);
}

void CanvasGroupVisibility::SetContainerActive(bool active) {
  if (container) container->gameObject().SetActive(active);
}

bool CanvasGroupVisibility::ContainerActive() const {
  return container ? container->gameObject().activeSelf() : Alpha() > 0.0f;
}

void CanvasGroupVisibility::Show() {
  mTargetAlpha_ = 1.0f;
  InvokeAlphaUpdate();
}

void CanvasGroupVisibility::Hide() {
  mTargetAlpha_ = 0.0f;
  InvokeAlphaUpdate();
}

void CanvasGroupVisibility::InvokeAlphaUpdate() {
  if (mAlphaUpdating_.IsRunning()) return;  // the running fade follows the new target
  if (!gameObject().activeInHierarchy()) {
    UpdateAlphaImmediately();
    return;
  }
  mAlphaUpdating_ = StartRoutine(UpdateAlphaCR());
}

// Start events belong to a change that begins at the opposite end: a Show at alpha 0.4 raises
// none. The exact comparisons work because SetAlpha clamps a finished fade to precisely 0 or 1.
void CanvasGroupVisibility::RaiseStartEvent() {
  if (mTargetAlpha_ == 1.0f && Alpha() == 0.0f)
    onStartShow.Invoke();
  else if (mTargetAlpha_ == 0.0f && Alpha() == 1.0f)
    onStartHide.Invoke();
}

void CanvasGroupVisibility::RaiseEndEvent() {
  if (!ContainerActive())
    onEndHide.Invoke();
  else
    onEndShow.Invoke();
}

host::Routine CanvasGroupVisibility::UpdateAlphaCR() {
  RaiseStartEvent();
  // A Show at alpha 1 skips the loop but still raises the end event.
  while (Alpha() != mTargetAlpha_) {
    co_await host::WaitFrame{};
    // A zero or negative duration completes the fade in one frame.
    const float step = animationTime > 0.0f ? time().deltaTime() / animationTime : 1.0f;
    const float direction = mTargetAlpha_ > Alpha() ? 1.0f : -1.0f;
    SetAlpha(Alpha() + step * direction);
    SetContainerActive(Alpha() > 0.0f);
  }
  // Cleared before the event, so a listener that calls Show or Hide can start a new fade and its
  // handle is not overwritten afterwards.
  mAlphaUpdating_ = {};
  RaiseEndEvent();
}

void CanvasGroupVisibility::UpdateAlphaImmediately() {
  RaiseStartEvent();
  SetAlpha(mTargetAlpha_);
  SetContainerActive(Alpha() > 0.0f);
  mAlphaUpdating_ = {};
  RaiseEndEvent();
}

void CanvasGroupVisibility::ShowImmediately() {
  // The immediate calls write interactable; the fades leave it as it is.
  if (canvasGroup) canvasGroup->interactable = true;
  SetAlpha(1.0f);
  SetContainerActive(true);
}

void CanvasGroupVisibility::HideImmediately() {
  if (canvasGroup) canvasGroup->interactable = false;
  SetAlpha(0.0f);
  SetContainerActive(false);
}

}  // namespace Orvane
