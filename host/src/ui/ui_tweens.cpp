/*
 * Builds tweens that move a rect or fade a canvas group from its present value to a target over a
 * given time. The start value is read when the tween is created, and the manager then calls a
 * lambda that computes and sets the value for each progress it passes.
 */
#include "host/ui/ui_tweens.h"

#include <cmath>

#include "host/core/mathf.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {

// Unclamped, so a t outside 0..1 goes past the ends. With snap, 10.4 becomes 10.
float Lerp(float a, float b, float t, bool snap) {
  const float v = LerpUnclamped(a, b, t);
  return snap ? std::round(v) : v;
}

}  // namespace

// The manager applies a tween only while its target lives, so the lambdas keep plain pointers.
TweenHandle TweenAnchoredPosition(TweenManager& tweens, RectTransform& rect, Vector2 target, float seconds) {
  const Vector2 from = rect.anchoredPosition();
  RectTransform* r = &rect;
  return tweens.Custom(&rect, seconds, [r, from, target](float t, bool snap) {
    r->SetAnchoredPosition({Lerp(from.x, target.x, t, snap), Lerp(from.y, target.y, t, snap)});
  });
}

TweenHandle TweenAnchoredPositionX(TweenManager& tweens, RectTransform& rect, float x, float seconds) {
  const float from = rect.anchoredPosition().x;
  RectTransform* r = &rect;
  return tweens.Custom(&rect, seconds,
                       [r, from, x](float t, bool snap) { r->SetAnchoredPositionX(Lerp(from, x, t, snap)); });
}

TweenHandle TweenAnchoredPositionY(TweenManager& tweens, RectTransform& rect, float y, float seconds) {
  const float from = rect.anchoredPosition().y;
  RectTransform* r = &rect;
  return tweens.Custom(&rect, seconds,
                       [r, from, y](float t, bool snap) { r->SetAnchoredPositionY(Lerp(from, y, t, snap)); });
}

TweenHandle TweenAlpha(TweenManager& tweens, CanvasGroup& group, float alpha, float seconds) {
  const float from = group.alpha();
  CanvasGroup* g = &group;
  // Snap is ignored because rounding an alpha would leave just 0 and 1 between its ends.
  return tweens.Custom(&group, seconds,
                       [g, from, alpha](float t, bool /*snap*/) { g->SetAlpha(from + (alpha - from) * t); });
}

}  // namespace host
