#pragma once
// Slider: a value 0..1 shown by a fill rectangle (and an optional handle) along a direction.
// While interactable, a press or drag on it sets the value from the pointer's place along the
// fill area (the fill rectangle's parent, or the slider's own rectangle).
#include <utility>
#include <vector>

#include "host/content/field.h"
#include "host/core/event.h"
#include "host/scene/component.h"
#include "host/ui/pointer_events.h"

namespace host {

class RectTransform;
template <class T>
class TypeBuilder;

enum class SliderDirection { LeftToRight, RightToLeft, BottomToTop, TopToBottom };

class Slider : public Component, public IPointerDownHandler, public IDragHandler {
 public:
  // Stretched from the fill area's start to the value (its anchors are set).
  Ref<RectTransform> fillRect;
  // Anchored at the value (its anchors are set).
  Ref<RectTransform> handleRect;
  SliderDirection direction = SliderDirection::LeftToRight;
  bool interactable = true;

  float value() const { return value_; }
  // Clamps to 0..1; raises onValueChanged when the value changes.
  void SetValue(float value);
  void SetValueWithoutNotify(float value);
  Event<float> onValueChanged;

  bool IsInteractable() const;

  void Awake() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;

  static void Describe(TypeBuilder<Slider>& t);

 private:
  void SetFromPointer(Vector2 screenPoint);
  void UpdateVisuals();
  float value_ = 0.0f;
};

template <>
struct EnumNames<SliderDirection> {
  static std::vector<std::pair<const char*, int>> Get() {
    return {{"LeftToRight", 0}, {"RightToLeft", 1}, {"BottomToTop", 2}, {"TopToBottom", 3}};
  }
};

}  // namespace host
