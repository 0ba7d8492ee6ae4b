#include "host/ui/ui_tweens.h"

#include <cmath>

#include "host/core/mathf.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {

float Lerp(float a, float b, float t, bool snap) {
  const float v = LerpUnclamped(a, b, t);
  return snap ? std::round(v) : v;
}

}  // namespace

TweenHandle TweenAnchoredPosition(TweenManager& tweens, RectTransform& rect, Vector2 target, float seconds) {
  const Vector2 from = rect.anchoredPosition();
  Ref<RectTransform> r(&rect);
  return tweens.Custom(&rect, seconds, [r, from, target](float t, bool snap) {
    if (RectTransform* p = r.Get(); p != nullptr) {
      p->SetAnchoredPosition({Lerp(from.x, target.x, t, snap), Lerp(from.y, target.y, t, snap)});
    }
  });
}

TweenHandle TweenAnchoredPositionX(TweenManager& tweens, RectTransform& rect, float x, float seconds) {
  const float from = rect.anchoredPosition().x;
  Ref<RectTransform> r(&rect);
  return tweens.Custom(&rect, seconds, [r, from, x](float t, bool snap) {
    if (RectTransform* p = r.Get(); p != nullptr) p->SetAnchoredPositionX(Lerp(from, x, t, snap));
  });
}

TweenHandle TweenAnchoredPositionY(TweenManager& tweens, RectTransform& rect, float y, float seconds) {
  const float from = rect.anchoredPosition().y;
  Ref<RectTransform> r(&rect);
  return tweens.Custom(&rect, seconds, [r, from, y](float t, bool snap) {
    if (RectTransform* p = r.Get(); p != nullptr) p->SetAnchoredPositionY(Lerp(from, y, t, snap));
  });
}

TweenHandle TweenAlpha(TweenManager& tweens, CanvasGroup& group, float alpha, float seconds) {
  const float from = group.alpha();
  Ref<CanvasGroup> g(&group);
  return tweens.Custom(&group, seconds, [g, from, alpha](float t, bool /*snap*/) {
    if (CanvasGroup* p = g.Get(); p != nullptr) p->SetAlpha(from + (alpha - from) * t);
  });
}

}  // namespace host
