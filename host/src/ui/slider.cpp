/*
 * Keeps a value from 0 to 1, shows it through the anchors of a fill and a handle, and sets it from
 * pointer positions. Presses and drags go through SetFromPointer to SetValue, which clamps,
 * updates the visuals and then notifies listeners. SetValueWithoutNotify does the same without the
 * event.
 */
#include "host/ui/slider.h"

#include "host/content/type_registry.h"
#include "host/core/mathf.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"

namespace host {

namespace {

bool IsHorizontal(SliderDirection d) { return d == SliderDirection::LeftToRight || d == SliderDirection::RightToLeft; }
// The value grows towards the left or the bottom.
bool IsReversed(SliderDirection d) { return d == SliderDirection::RightToLeft || d == SliderDirection::TopToBottom; }

}  // namespace

void Slider::Describe(TypeBuilder<Slider>& t) {
  t.Field("fillRect", &Slider::fillRect);
  t.Field("handleRect", &Slider::handleRect);
  t.Field("direction", &Slider::direction);
  t.Field("interactable", &Slider::interactable);
  t.Field("value", &Slider::value_);
}

bool Slider::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(gameObject()); }

void Slider::Awake() {
  // The registered field is value_ itself, so a value stored that way has not been clamped yet.
  value_ = Clamp01(value_);
  UpdateVisuals();
}

void Slider::SetValue(float value) {
  const float v = Clamp01(value);
  // An unchanged value raises no event, so a listener that sets the same value again does not
  // loop.
  if (v == value_) return;
  value_ = v;
  UpdateVisuals();
  // Raised last, so listeners see the new value and visuals.
  onValueChanged.Raise(v);
}

void Slider::SetValueWithoutNotify(float value) {
  value_ = Clamp01(value);
  UpdateVisuals();
}

void Slider::UpdateVisuals() {
  const float v = value_;
  const bool horizontal = IsHorizontal(direction);
  const bool reversed = IsReversed(direction);
  if (RectTransform* fill = fillRect.Get(); fill != nullptr) {
    // The fill starts at full size and one edge moves. At 0.25, left to right covers 0 to 0.25,
    // while right to left raises lo.x to 0.75 and covers 0.75 to 1.
    Vector2 lo{0.0f, 0.0f};
    Vector2 hi{1.0f, 1.0f};
    if (horizontal) {
      (reversed ? lo.x : hi.x) = reversed ? 1.0f - v : v;
    } else {
      (reversed ? lo.y : hi.y) = reversed ? 1.0f - v : v;
    }
    fill->SetAnchors(lo, hi);
  }
  if (RectTransform* handle = handleRect.Get(); handle != nullptr) {
    const float at = reversed ? 1.0f - v : v;
    if (horizontal) {
      handle->SetAnchors({at, 0.0f}, {at, 1.0f});
    } else {
      handle->SetAnchors({0.0f, at}, {1.0f, at});
    }
  }
}

void Slider::SetFromPointer(Vector2 screenPoint) {
  const RectTransform* area = nullptr;
  // Measures against the fill's parent, not the fill, because the fill's anchors are fractions of
  // the parent and its own size changes with the value.
  if (const RectTransform* fill = fillRect.Get(); fill != nullptr && fill->transform().parent() != nullptr) {
    area = fill->transform().parent()->gameObject().GetComponent<RectTransform>();
  }
  if (area == nullptr) area = GetComponent<RectTransform>();
  if (area == nullptr) return;
  const Rect r = area->rect();
  const Vector2 local = area->ScreenToLocalPoint(screenPoint);
  const bool horizontal = IsHorizontal(direction);
  const bool reversed = IsReversed(direction);
  const float extent = horizontal ? r.width : r.height;
  if (extent <= 0.0f) return;
  // With r.x -100 and width 200, local x 50 gives 0.75, and a reversed slider turns that into
  // 0.25. Points outside the area clamp to the ends.
  float t = horizontal ? (local.x - r.x) / extent : (local.y - r.y) / extent;
  t = Clamp01(t);
  SetValue(reversed ? 1.0f - t : t);
}

void Slider::OnPointerDown(const PointerEventData& e) {
  if (IsInteractable()) SetFromPointer(e.position);
}

void Slider::OnDrag(const PointerEventData& e) {
  // Asked on each drag event, so disabling the slider or a group above it takes effect in the
  // middle of a drag.
  if (IsInteractable()) SetFromPointer(e.position);
}

}  // namespace host
