/*
 * Connects widget events and pointer callbacks to labels, a fading group and a marker. The button
 * and slider components subscribe in Awake and unsubscribe in OnDestroy, and their handlers change
 * state, refresh the label and log. The drag component has no subscriptions: it gets its input
 * through the pointer interfaces it implements. References are tested before use, so a component
 * with an unset one still does the rest of its work.
 */
#include "ui_demo.h"

#include <fmt/format.h>

#include <cmath>

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/ui/ui_tweens.h"

namespace demo {

void ClickCounter::Describe(host::TypeBuilder<ClickCounter>& t) {
  t.Field("button", &ClickCounter::button);
  t.Field("label", &ClickCounter::label);
}

void ClickCounter::Awake() {
  if (button) button->onClick.Subscribe(this, &ClickCounter::HandleClick);
  // Writes "Clicks: 0" at once, so the label does not keep its design-time text until the first
  // click.
  Show();
}

void ClickCounter::OnDestroy() {
  if (button) button->onClick.Unsubscribe(this, &ClickCounter::HandleClick);
}

void ClickCounter::HandleClick() {
  ++clicks;
  host::Log::Info("demo.ui: click {}", clicks);
  Show();
}

void ClickCounter::Show() {
  if (label) label->text = fmt::format("Clicks: {}", clicks);
}

void FadeToggle::Describe(host::TypeBuilder<FadeToggle>& t) {
  t.Field("button", &FadeToggle::button);
  t.Field("group", &FadeToggle::group);
  t.Field("label", &FadeToggle::label);
  t.Field("hiddenAlpha", &FadeToggle::hiddenAlpha);
  t.Field("seconds", &FadeToggle::seconds);
}

void FadeToggle::Awake() {
  if (button) button->onClick.Subscribe(this, &FadeToggle::HandleClick);
}

void FadeToggle::Start() {
  if (!group) return;
  // The group is made invisible before the tween to 1 begins. faded_ stays false, so the first
  // click fades out.
  group->SetAlpha(0);
  host::TweenAlpha(world().tweens(), *group, 1, seconds);
}

void FadeToggle::OnDestroy() {
  if (button) button->onClick.Unsubscribe(this, &FadeToggle::HandleClick);
}

void FadeToggle::HandleClick() {
  if (!group) return;
  faded_ = !faded_;
  // A click may come while an earlier fade, or the one from Start, is still running. Killing it
  // first keeps two tweens from driving the same alpha towards different values.
  world().tweens().KillAll(group.Get());
  host::TweenAlpha(world().tweens(), *group, faded_ ? hiddenAlpha : 1.0f, seconds);
  // The label names what the next click will do, while the log names the fade just started: after
  // a fade out the label reads "Fade in".
  if (label) label->text = faded_ ? "Fade in" : "Fade out";
  host::Log::Info("demo.ui: fade {}", faded_ ? "out" : "in");
}

void SliderReadout::Describe(host::TypeBuilder<SliderReadout>& t) {
  t.Field("slider", &SliderReadout::slider);
  t.Field("label", &SliderReadout::label);
}

void SliderReadout::Awake() {
  if (!slider) return;
  slider->onValueChanged.Subscribe(this, &SliderReadout::HandleValueChanged);
  // Fills the label from the slider's current value, as the handler runs just on later changes.
  if (label) label->text = fmt::format("Slider {}%", static_cast<int>(std::lround(slider->value() * 100)));
}

void SliderReadout::OnDestroy() {
  if (slider) slider->onValueChanged.Unsubscribe(this, &SliderReadout::HandleValueChanged);
}

void SliderReadout::HandleValueChanged(float value) {
  // Rounds to the nearest whole percent: 0.666 gives 67, where a plain cast would give 66.
  const int percent = static_cast<int>(std::lround(value * 100));
  if (label) label->text = fmt::format("Slider {}%", percent);
  host::Log::Info("demo.ui: slider {}", percent);
}

void DragReadout::Describe(host::TypeBuilder<DragReadout>& t) {
  t.Field("marker", &DragReadout::marker);
  t.Field("label", &DragReadout::label);
}

// A press without a drag just logs; the marker and label wait for the drag callbacks.
void DragReadout::OnPointerDown(const host::PointerEventData& e) {
  host::Log::Info("demo.ui: area down at ({:.0f}, {:.0f})", e.position.x, e.position.y);
}

void DragReadout::OnBeginDrag(const host::PointerEventData& e) {
  // The marker starts where the pointer was pressed, not where the drag was recognised, which
  // matches the point the distances below are measured from.
  if (marker) marker->transform().SetPosition({e.pressPosition.x, e.pressPosition.y, 0});
  host::Log::Info("demo.ui: drag begin at ({:.0f}, {:.0f})", e.pressPosition.x, e.pressPosition.y);
}

void DragReadout::OnDrag(const host::PointerEventData& e) {
  if (marker) marker->transform().SetPosition({e.position.x, e.position.y, 0});
  // Measured from the press, not from the previous event: a press at (100, 50) now at (130, 40)
  // reads "Drag 30, -10".
  const host::Vector2 moved = e.position - e.pressPosition;
  if (label) label->text = fmt::format("Drag {:.0f}, {:.0f}", moved.x, moved.y);
}

void DragReadout::OnEndDrag(const host::PointerEventData& e) {
  ++drags;
  // Worked out again from the final position, so the label agrees with the log even if the pointer
  // moved after the last OnDrag.
  const host::Vector2 total = e.position - e.pressPosition;
  host::Log::Info("demo.ui: drag end {} moved ({:.0f}, {:.0f})", drags, total.x, total.y);
  if (label) label->text = fmt::format("Drag {:.0f}, {:.0f}", total.x, total.y);
}

void RegisterUiDemoComponents() {
  host::Types().Register<ClickCounter>("ClickCounter");
  host::Types().Register<FadeToggle>("FadeToggle");
  host::Types().Register<SliderReadout>("SliderReadout");
  host::Types().Register<DragReadout>("DragReadout");
}

}  // namespace demo
