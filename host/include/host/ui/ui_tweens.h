#pragma once
// Tweens of user-interface values through the world's TweenManager: the anchored position (both
// axes, or one axis leaving the other free for another tween) and a canvas group's alpha. They
// start from the value at creation, follow the manager's rules (out-quad, scaled time, snapping,
// completion callbacks) and stop silently when the element is destroyed.
#include "host/core/vector2.h"
#include "host/tween/tween.h"

namespace host {

class CanvasGroup;
class RectTransform;

TweenHandle TweenAnchoredPosition(TweenManager& tweens, RectTransform& rect, Vector2 target, float seconds);
TweenHandle TweenAnchoredPositionX(TweenManager& tweens, RectTransform& rect, float x, float seconds);
TweenHandle TweenAnchoredPositionY(TweenManager& tweens, RectTransform& rect, float y, float seconds);
TweenHandle TweenAlpha(TweenManager& tweens, CanvasGroup& group, float alpha, float seconds);

}  // namespace host
