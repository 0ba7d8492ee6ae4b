/*
 * Keeps a carousel label, a tab bar, its page view and the tab units in step. A tab request goes
 * through the callback given to the bar, which starts the page slide or refuses; the bar's change
 * event then animates the units. Page fading is separate: LateUpdate derives it from the page
 * positions each frame, so it needs no signal when a slide starts or ends.
 */
#include "carousel_gallery.h"

#include <algorithm>
#include <cmath>

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"

namespace gallery {

void CarouselIndexLabel::Describe(host::TypeBuilder<CarouselIndexLabel>& t) {
  t.Field("carousel", &CarouselIndexLabel::carousel).Required();
  t.Field("label", &CarouselIndexLabel::label).Required();
  t.Field("prefix", &CarouselIndexLabel::prefix);
  t.Call("Refresh", &CarouselIndexLabel::Refresh);
}

void CarouselIndexLabel::Show() {
  const Orvane::CentralSnapScrollView* c = carousel.Get();
  host::Text* l = label.Get();
  if (c == nullptr || l == nullptr) return;
  // The index counts from 0 and the text from 1: index 0 of five cards reads "Card 1 of 5". The
  // log line in Refresh keeps the zero-based index.
  l->text = fmt::format("{}{} of {}", prefix, c->CurrentCentralIndex() + 1, c->childElements().size());
}

void CarouselIndexLabel::Refresh() {
  Show();
  if (const Orvane::CentralSnapScrollView* c = carousel.Get())
    host::Log::Info("gallery.carousel: card {}", c->CurrentCentralIndex());
}

void CarouselTabsOwner::Describe(host::TypeBuilder<CarouselTabsOwner>& t) {
  t.Field("tabbar", &CarouselTabsOwner::tabbar).Required();
  t.Field("tabview", &CarouselTabsOwner::tabview).Required();
  t.Field("units", &CarouselTabsOwner::units);
  t.Field("unitRunTime", &CarouselTabsOwner::unitRunTime).Range(0, 10);
}

void CarouselTabsOwner::Start() {
  Orvane::TabbarController* bar = tabbar.Get();
  if (bar == nullptr) return;
  // The result tells the bar whether the request was accepted. A missing view or a running slide
  // gives false, and ChangeTab is then not called.
  bar->Init([this](int index) {
    Orvane::Tabview* view = tabview.Get();
    if (view == nullptr || view->AnimatonIsRunning()) return false;
    view->ChangeTab(index);
    return true;
  });
  bar->TabIndexChanged.listeners.Subscribe(this, &CarouselTabsOwner::HandleTabIndexChanged);
  for (std::size_t i = 0; i < units.size(); ++i) {
    // The first state is set without animation; later changes use unitRunTime. A unit's place in
    // the list is its tab index, so an empty entry is skipped without shifting the others.
    if (Orvane::MainTabUnit* u = units[i].Get()) u->ChangeStateImmediately(static_cast<int>(i) == bar->currentIndex());
  }
}

void CarouselTabsOwner::HandleTabIndexChanged() {
  const int current = tabbar ? tabbar->currentIndex() : 0;
  host::Log::Info("gallery.tabs: tab {}", current);
  for (std::size_t i = 0; i < units.size(); ++i) {
    if (Orvane::MainTabUnit* u = units[i].Get()) u->ChangeState(static_cast<int>(i) == current, unitRunTime);
  }
}

void CarouselTabsOwner::LateUpdate() {
  const Orvane::Tabview* view = tabview.Get();
  if (view == nullptr) return;
  const auto* viewRect = view->gameObject().GetComponent<host::RectTransform>();
  const float w = viewRect != nullptr ? viewRect->size().x : 0.0f;
  // Written as a negation so that a NaN width is rejected along with zero and negative ones,
  // before it is used as a divisor.
  if (!(w > 0.0f)) return;
  for (const auto& page : view->rectTransforms) {
    const host::RectTransform* rt = page.Get();
    if (rt == nullptr) continue;
    // Alpha falls linearly with the distance from the centre, on either side: in a view 400 wide,
    // a page at -100 gets 0.75, and one at 400 or beyond gets 0. Pages without a canvas group are
    // left alone.
    if (auto* group = rt->gameObject().GetComponent<host::CanvasGroup>())
      group->SetAlpha(std::clamp(1.0f - std::fabs(rt->anchoredPosition().x) / w, 0.0f, 1.0f));
  }
}

}  // namespace gallery
