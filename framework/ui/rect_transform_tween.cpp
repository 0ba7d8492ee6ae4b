/*
 * Moves a panel by stepping normalizedTime_ towards a target in a routine and turning it into an
 * anchored position in Place. Show and Hide share StartSlide, which replaces a running slide; the
 * immediate variants set the value without a routine.
 */
#include "framework/ui/rect_transform_tween.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

// The sign of a difference, with 0 counting as +1.
float Direction(float difference) { return difference >= 0.0f ? 1.0f : -1.0f; }

}  // namespace

void RectTransformTween::Describe(host::TypeBuilder<RectTransformTween>& t) {
  t.Field("transitionDuration", &RectTransformTween::transitionDuration);
  t.Field("hidePosition", &RectTransformTween::hidePosition);
  t.Field("showByDefault", &RectTransformTween::showByDefault);
  t.Field("container", &RectTransformTween::container).Required();
}

void RectTransformTween::Awake() {
  if (!container) host::Log::Warning("ui.no_container: {}: RectTransformTween has no container", gameObject().name());
  if (showByDefault) {
    ShowImmediately();
  } else {
    HideImmediately();
  }
}

void RectTransformTween::Place() {
  // Without a container slides still run and notify; only the placement is skipped.
  if (!container) return;
  const float t = std::clamp(normalizedTime_, 0.0f, 1.0f);
  container->SetAnchoredPosition(host::Vector2{hidePosition.x * t, hidePosition.y * t});
}

void RectTransformTween::StopSlide() {
  if (animationCr_.IsRunning()) StopRoutine(animationCr_);
  animationCr_ = {};
}

void RectTransformTween::StartSlide(float target) {
  // The old routine has to stop first: it reads targetNormalizedTime_ each frame and would step
  // normalizedTime_ alongside the new one.
  StopSlide();
  targetNormalizedTime_ = target;
  animationCr_ = StartRoutine(AnimationCR());
}

void RectTransformTween::Show() { StartSlide(0.0f); }

void RectTransformTween::Hide() { StartSlide(1.0f); }

host::Routine RectTransformTween::AnimationCR() {
  // The start notification looks at where the panel is, not at where it is going.
  if (normalizedTime_ == 1.0f) onStartShow.Invoke();
  // Exact comparison works because finished slides store exactly 0 or 1. A slide restarted midway,
  // say at 0.4, raises no start notification.
  if (normalizedTime_ == 0.0f) onStartHide.Invoke();
  const float direction = Direction(targetNormalizedTime_ - normalizedTime_);
  // Runs until the remaining difference changes sign. Hiding from 0.9 with a step of 0.2 reaches
  // 1.1; the difference is then -0.1 and the loop ends.
  while (Direction(targetNormalizedTime_ - normalizedTime_) == direction) {
    co_await host::WaitFrame{};
    // A zero or negative duration covers the whole way in one frame.
    const float step = transitionDuration > 0.0f ? time().deltaTime() / transitionDuration : 1.0f;
    normalizedTime_ += step * direction;
    Place();
  }
  // Removes the overshoot, so the end checks below match exactly and subscribers find the panel in
  // its final place.
  normalizedTime_ = targetNormalizedTime_;
  Place();
  if (normalizedTime_ == 1.0f) onEndHide.Invoke();
  if (normalizedTime_ == 0.0f) onEndShow.Invoke();
}

void RectTransformTween::ShowImmediately() {
  StopSlide();
  normalizedTime_ = 0.0f;
  Place();
}

void RectTransformTween::HideImmediately() {
  StopSlide();
  normalizedTime_ = 1.0f;
  Place();
}

}  // namespace Orvane
