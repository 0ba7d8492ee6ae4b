/*
 * Slides between pages by moving their anchored positions over several frames. ChangeTab clamps
 * the request, counts the slide and starts CRSlide wrapped in CommonCoroutine::Wait, whose
 * callback takes the count down again. CRSlide places both pages, steps them each frame, sets
 * their exact end positions and only then updates currentTab_.
 */
#include "framework/ui/tabview.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>

#include "framework/utils/common_coroutine.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

host::Vector2 MoveTowards(host::Vector2 from, host::Vector2 to, float maxStep) {
  const host::Vector2 d = to - from;
  const float length = d.Magnitude();
  // The zero test keeps the division below valid even when maxStep is negative. With 800 units to
  // go and a maxStep of 80, one tenth of d is added.
  if (length <= maxStep || length == 0.0f) return to;
  return from + d * (maxStep / length);
}

void SetFirstSibling(host::RectTransform& rt) { rt.transform().SetSiblingIndex(0); }

void SetLastSibling(host::RectTransform& rt) {
  const host::Transform* parent = rt.transform().parent();
  if (parent != nullptr) rt.transform().SetSiblingIndex(static_cast<int>(parent->childCount()) - 1);
}

}  // namespace

void Tabview::Describe(host::TypeBuilder<Tabview>& t) {
  t.Field("rectTransforms", &Tabview::rectTransforms);
  t.Field("snappingTime", &Tabview::snappingTime).Range(0, 60);
}

float Tabview::Width() {
  if (!selfLooked_) {
    selfRect_ = GetComponent<host::RectTransform>();
    selfLooked_ = true;
  }
  const host::RectTransform* self = selfRect_.Get();
  return self != nullptr ? self->size().x : 0.0f;
}

void Tabview::ChangeTab(int tab) {
  const int count = GetTabCount();
  if (count == 0) return;
  const int to = std::clamp(tab, 0, count - 1);
  if (to == currentTab_) return;
  // Counted before the start, so the matching decrement always has something to take back.
  ++runningSlides_;
  const host::RoutineHandle h =
      StartRoutine(CommonCoroutine::Wait(CRSlide(currentTab_, to), [this] { --runningSlides_; }));
  if (!h) --runningSlides_;  // not started: the object is inactive
}

// Stopped routines never reach the callback that decrements the count, so it has to be cleared
// here.
void Tabview::OnDisable() { runningSlides_ = 0; }

host::Routine Tabview::CRSlide(int from, int to) {
  const int count = GetTabCount();
  host::RectTransform* next = to < count ? rectTransforms[static_cast<std::size_t>(to)].Get() : nullptr;
  host::RectTransform* old = from >= 0 && from < count ? rectTransforms[static_cast<std::size_t>(from)].Get() : nullptr;
  const float w = Width();
  const float d = from < to ? 1.0f : -1.0f;
  if (next != nullptr) SetFirstSibling(*next);
  if (old != nullptr) SetLastSibling(*old);
  const host::Vector2 oldStart{0.0f, old != nullptr ? old->anchoredPosition().y : 0.0f};
  const host::Vector2 nextStart{d * w, next != nullptr ? next->anchoredPosition().y : 0.0f};
  // Both pages move by the same shift. Going from tab 1 to 2 with a width of 800, d is 1: the new
  // page travels from x = 800 to 0 and the old one from 0 to -800.
  const host::Vector2 shift{-d * w, 0.0f};
  if (old != nullptr) old->SetAnchoredPosition(oldStart);
  if (next != nullptr) next->SetAnchoredPosition(nextStart);
  co_await host::WaitFrame{};
  float t = 0.0f;
  // A snappingTime of 0 skips the loop, so the division by it below is never reached and the pages
  // jump to their end positions.
  while (t < snappingTime) {
    const float dt = time().deltaTime();
    t += dt;
    // Width 800, 0.2 seconds and a frame of 0.02 seconds give a step of 80.
    const float maxStep = std::fabs(w) * dt / snappingTime;
    // Pages destroyed during the slide are looked up again each frame.
    old = from >= 0 && from < GetTabCount() ? rectTransforms[static_cast<std::size_t>(from)].Get() : nullptr;
    next = to < GetTabCount() ? rectTransforms[static_cast<std::size_t>(to)].Get() : nullptr;
    if (old != nullptr) old->SetAnchoredPosition(MoveTowards(old->anchoredPosition(), oldStart + shift, maxStep));
    if (next != nullptr) next->SetAnchoredPosition(MoveTowards(next->anchoredPosition(), nextStart + shift, maxStep));
    co_await host::WaitFrame{};
  }
  // A frame has passed since the last lookup, so both pages are fetched again before the exact end
  // positions are set.
  old = from >= 0 && from < GetTabCount() ? rectTransforms[static_cast<std::size_t>(from)].Get() : nullptr;
  next = to < GetTabCount() ? rectTransforms[static_cast<std::size_t>(to)].Get() : nullptr;
  if (old != nullptr) old->SetAnchoredPosition(oldStart + shift);
  if (next != nullptr) {
    next->SetAnchoredPosition(nextStart + shift);
    SetLastSibling(*next);
  }
  // A slide stopped by deactivation does not get this far, so currentTab_ keeps the page it
  // started from.
  currentTab_ = to;
  co_await host::WaitFrame{};
}

}  // namespace Orvane
