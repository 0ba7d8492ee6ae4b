/*
 * Lays a list of elements out as an endless ring around a scroll position and moves that position
 * by drag, coast and snap. Each mover changes position and then calls UpdateLayout, which wraps
 * it, places the elements and records the central one. A release runs CRCoast, which hands over to
 * CRSnap; both run under snapCR_, so a new drag or snap stops the previous motion first. Slot
 * numbers may be negative or exceed the list, and Mod maps them back to elements.
 */
#include "framework/ui/central_snap_scroll_view.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "framework/utils/transform_ext.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

// The direct children of `t` that are layout rectangles, in child order.
CentralSnapScrollView::Elements ChildRects(const host::Transform& t) {
  CentralSnapScrollView::Elements out;
  for (host::Transform* child : TransformExt::GetChildren(t)) {
    if (auto* rt = child->gameObject().GetComponent<host::RectTransform>()) out.emplace_back(rt);
  }
  return out;
}

// Rounds to the nearest integer, halves to even.
double RoundEven(double v) { return std::nearbyint(v); }

// C++ % keeps the sign of the dividend, so n is added back: Mod(-1, 5) is 4, which puts the last
// element left of the first. n must be positive.
int Mod(int a, int n) { return ((a % n) + n) % n; }

}  // namespace

void CentralSnapScrollView::Describe(host::TypeBuilder<CentralSnapScrollView>& t) {
  t.Field("OnIndexChanged", &CentralSnapScrollView::OnIndexChanged);
  t.Field("spacing", &CentralSnapScrollView::spacing).Range(1, 100000);
  t.Field("zeroSpacing", &CentralSnapScrollView::zeroSpacing).Range(0, 100000);
  t.Field("snapTime", &CentralSnapScrollView::snapTime).Range(0, 60);
  t.Field("inertia", &CentralSnapScrollView::inertia).Range(0, 1000000);
  t.Field("autoInit", &CentralSnapScrollView::autoInit);
  t.Field("IsBlock", &CentralSnapScrollView::IsBlock);
}

void CentralSnapScrollView::Start() {
  if (autoInit) Init(ChildRects(transform()));
}

void CentralSnapScrollView::Init(const Elements& elements) {
  childElements_ = elements;
  displayList_ = elements;
  viewList_ = elements;
  position = 0.0f;
  // Must be set before UpdateLayout, which otherwise returns at once.
  initialised_ = true;
  UpdateLayout();
}

void CentralSnapScrollView::Wrap(int n) {
  const float ring = spacing * static_cast<float>(n);
  const float w = ring - spacing;
  // fmod of an infinity is NaN, and converting NaN to an int slot in UpdateLayout would be
  // undefined.
  if (!std::isfinite(position)) position = 0.0f;
  if (position >= -w && position <= w) return;
  // Whole ring lengths: positions a ring apart lay out alike.
  float r = std::fmod(position, ring);
  if (r < -w) {
    r += ring;
  } else if (r > w) {
    r -= ring;
  }
  position = r;
}

void CentralSnapScrollView::UpdateLayout() {
  if (!initialised_) return;
  viewList_.clear();
  const int n = static_cast<int>(displayList_.size());
  if (n == 0) return;
  // Written as a negation so that NaN is caught too. The view list is already empty here, so
  // ScrollToItem and SetPosition find nothing and do nothing.
  if (!(spacing > 0.0f)) {
    if (!warnedSpacing_) {
      host::Log::Error("ui.snap_spacing: {}: CentralSnapScrollView spacing {} is not above 0; nothing is laid out",
                       gameObject().name(), spacing);
      warnedSpacing_ = true;
    }
    return;
  }
  Wrap(n);
  const double w = static_cast<double>(spacing) * (n - 1);
  const double p = position - 0.5 * w;
  const double b = w > 0.0 ? RoundEven(p / w) : 0.0;
  // c is the leftmost slot shown, about half the ring left of position. Five elements at spacing
  // 300 use slots -2 to 2 at position 0, and 0 to 4 at position 700, where slot 2 is nearest (x =
  // -100).
  const int c = static_cast<int>(RoundEven((p - b) / spacing));
  // A multiple of n, so it does not change which element Mod picks.
  const int base = std::max(0, 1 - static_cast<int>(std::trunc(static_cast<double>(c) / n))) * n;

  float bestAbs = 0.0f;
  int best = c;
  for (int k = c; k < c + n; ++k) {
    const float x = spacing * static_cast<float>(k) - position;
    // The strict comparison gives a tie to the lower slot.
    if (k == c || std::fabs(x) < bestAbs) {
      best = k;
      bestAbs = std::fabs(x);
    }
    const host::Ref<host::RectTransform>& element = displayList_[static_cast<std::size_t>(Mod(k + base, n))];
    // Added even when the element is gone, so entry i of the view list stands for slot c + i.
    viewList_.push_back(element);
    host::RectTransform* rt = element.Get();
    if (rt == nullptr) continue;
    // t is 0 at the centre and 1 from one slot outwards. With spacing and zeroSpacing both 300,
    // the central element is 900 wide and a neighbour, 300 wide, sits at 600, so their edges meet
    // at 450.
    const float t = std::clamp(std::fabs(x) / spacing, 0.0f, 1.0f);
    rt->SetAnchors({0.5f, rt->anchorMin().y}, {0.5f, rt->anchorMax().y});
    const float outward = x >= 0.0f ? 1.0f : -1.0f;
    rt->SetAnchoredPositionX(x + outward * zeroSpacing * t);
    const float wide = 2.0f * zeroSpacing + spacing;
    rt->SetSizeDelta({wide + (spacing - wide) * t, rt->sizeDelta().y});
  }
  zeroPaddingIndex_ = best;
  currentCentralViewIndex_ = zeroPaddingIndex_;
  const int central = Mod(zeroPaddingIndex_ + base, n);
  // Compares list indices, not slots, so a wrap alone raises nothing. The fields are written
  // before the events, so handlers read the new values.
  if (central != currentCentralIndex_) {
    currentCentralIndex_ = central;
    OnIndexChanged.Invoke();
    IndexPositionChanged.Raise();
  }
}

float CentralSnapScrollView::CanvasScale() {
  // The search happens once, and finding no canvas is remembered as well.
  if (!canvasLooked_) {
    canvas_ = gameObject().GetComponentInParent<host::Canvas>(true);
    canvasLooked_ = true;
  }
  const host::Canvas* canvas = canvas_.Get();
  const float scale = canvas != nullptr ? canvas->scaleFactor() : 1.0f;
  return scale > 0.0f && std::isfinite(scale) ? scale : 1.0f;
}

void CentralSnapScrollView::StopSnap() {
  if (snapCR_.IsRunning()) StopRoutine(snapCR_);
  snapCR_ = {};
}

void CentralSnapScrollView::StartSnap(int slot) {
  // Two routines adding to position at the same time would overshoot the slot.
  StopSnap();
  snapCR_ = StartRoutine(CRSnap(slot));
}

void CentralSnapScrollView::OnBeginDrag(const host::PointerEventData&) {
  StopSnap();
  // A drag that moves nothing (blocked) must not coast on the previous drag's last step.
  velocity_ = 0.0f;
}

void CentralSnapScrollView::OnDrag(const host::PointerEventData& e) {
  if (IsBlock) return;
  // A drag of 30 at canvas scale 1.5 is 20 units; position falls by 20, which shifts the elements
  // 20 to the right.
  const float d = e.delta.x / CanvasScale();
  position -= d;
  velocity_ = -d;
  UpdateLayout();
}

void CentralSnapScrollView::OnEndDrag(const host::PointerEventData&) {
  StopSnap();
  snapCR_ = StartRoutine(CRCoast());
}

host::Routine CentralSnapScrollView::CRCoast() {
  float vm = std::fabs(velocity_);
  const float dir = velocity_ >= 0.0f ? 1.0f : -1.0f;
  // Without deceleration the coast would never end.
  if (!(inertia > 0.0f)) vm = 0.0f;
  while (vm > 0.0f) {
    // vm is a distance per frame, so just its decay uses the frame time: from 20 with inertia 100
    // the coast lasts about 0.2 s.
    co_await host::WaitFrame{};
    // Clamped at 0: a large deceleration must not throw the ring backwards on the last step.
    vm = std::max(0.0f, vm - time().deltaTime() * inertia);
    const float before = position;
    position += vm * dir;
    const bool unchanged = position == before;
    UpdateLayout();
    // Ends the coast once a step is too small to alter the float.
    if (unchanged) vm = 0.0f;
  }
  // Read after the last layout, so the slot matches the wrapped position.
  co_await CRSnap(currentCentralViewIndex_);
}

host::Routine CentralSnapScrollView::CRSnap(int slot) {
  const float target = spacing * static_cast<float>(slot);
  const float dist = std::fabs(target - position);
  const float dir = target - position >= 0.0f ? 1.0f : -1.0f;
  const float speed = snapTime > 0.0f ? dist / snapTime : 0.0f;
  float moved = 0.0f;
  // Progress is counted in moved rather than against target, because a wrap can shift position by
  // a whole ring midway. A distance of 150 in 0.2 s gives 750 units per second, and the last step
  // is cut to what remains.
  while (moved < dist) {
    co_await host::WaitFrame{};
    const float step = snapTime > 0.0f ? std::min(time().deltaTime() * speed, dist - moved) : dist - moved;
    position += step * dir;
    moved += step;
    UpdateLayout();
  }
  // Rounding of the steps (and a wrap on the way) leave the position a hair off the slot.
  if (spacing > 0.0f) {
    position = spacing * std::nearbyint(position / spacing);
    UpdateLayout();
  }
}

int CentralSnapScrollView::ViewIndexOf(const host::RectTransform* element) const {
  // Without this test a null argument would match the entry of a destroyed element.
  if (element == nullptr) return -1;
  for (std::size_t i = 0; i < viewList_.size(); ++i) {
    if (viewList_[i].Get() == element) return static_cast<int>(i);
  }
  return -1;
}

const host::RectTransform* CentralSnapScrollView::CentralElement() const {
  const auto i = static_cast<std::size_t>(currentCentralIndex_);
  return i < displayList_.size() ? displayList_[i].Get() : nullptr;
}

void CentralSnapScrollView::ScrollToItem(const host::RectTransform* element) {
  if (IsBlock) return;
  const int a = ViewIndexOf(element);
  const int b = ViewIndexOf(CentralElement());
  if (a < 0 || b < 0) return;
  // View list entries are consecutive slots, so a - b is the slot distance: entry 4 with the
  // centre at entry 2 snaps two slots on.
  StartSnap(currentCentralViewIndex_ + a - b);
}

void CentralSnapScrollView::SetPosition(const host::RectTransform* element) {
  const int a = ViewIndexOf(element);
  const int b = ViewIndexOf(CentralElement());
  if (a < 0 || b < 0) return;
  position = spacing * static_cast<float>(a + currentCentralViewIndex_ - b);
  UpdateLayout();
}

}  // namespace Orvane
