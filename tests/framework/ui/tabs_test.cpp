// Tabs: the tab view's page slides, the tab bar's clicks and permission callback (also wired to a
// tab view, as an owner does), the tab unit's look, and the widgets' content names.
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "framework/ui/central_snap_scroll_view.h"
#include "framework/ui/main_tab_unit.h"
#include "framework/ui/tabbar_controller.h"
#include "framework/ui/tabview.h"
#include "host/content/content_loader.h"
#include "host/content/type_registry.h"
#include "host/ui/button.h"
#include "ui_kit_fixture.h"

namespace ui_kit_test {
namespace {

using host::Vector2;
using Orvane::MainTabUnit;
using Orvane::TabbarController;
using Orvane::Tabview;

// A power of two, so frame times add up without rounding: 0.25 s is 16 frames and 0.5 s is 32. The
// tests below count frames on that basis, so another value breaks their expected positions.
constexpr double kDt = 1.0 / 64.0;

// Nothing is built until a test calls BuildView, BuildBar or both, so the view can be tested
// alone, the bar alone, or the two wired together.
class Tabs : public UiKitFixture {
 protected:
  // A 600-wide tab view with three pages: page 0 shown, the others waiting one width to the right.
  void BuildView() {
    viewRect = Element("View", {0, 0}, {600, 400});
    view = viewRect->gameObject().AddComponent<Tabview>();
    // 16 frames of kDt, so a page crossing its 600 width moves 37.5 per frame.
    view->snappingTime = 0.25f;
    for (int i = 0; i < 3; ++i) {
      // The y of 10 is there to be kept: a slide that wrote a whole position instead of only x
      // would put the page at y 0, which PagesSlideToPlace checks.
      pages.push_back(
          Box("Page" + std::to_string(i), {i == 0 ? 0.0f : 600.0f, 10.0f}, {600, 400}, &viewRect->gameObject()));
      // The order of this list gives the tab index, so page i must be added as entry i.
      view->rectTransforms.emplace_back(pages.back());
    }
  }
  // Three tab buttons along the bottom of the screen, each with a background image; the first active.
  void BuildBar() {
    host::GameObject* barObject = w.Make("Bar", canvasObject);
    barObject->SetActive(false);  // Awake after the buttons are set
    barObject->AddComponent<host::RectTransform>();
    bar = barObject->AddComponent<TabbarController>();
    for (int i = 0; i < 3; ++i) {
      // Button centres at x -200, 0 and 200. TabPoint holds the same layout in screen coordinates,
      // so moving the buttons here means changing it too.
      host::RectTransform* b = Box("Tab" + std::to_string(i), {-200.0f + 200.0f * i, -500.0f}, {180, 100}, barObject);
      buttons.push_back(b->gameObject().AddComponent<host::Button>());
      host::RectTransform* bg = Box("Bg", {0, 0}, {180, 100}, &b->gameObject());
      // The background is a child covering the whole button. Taking it out of hit testing leaves
      // the button's own image as the target of a tap.
      bg->gameObject().GetComponent<host::Image>()->raycastTarget = false;
      bgs.push_back(bg->gameObject().GetComponent<host::Image>());
      // Matches the bar's starting index of 0, so a refused first click can be seen to leave the
      // backgrounds as they were.
      bgs.back()->SetEnabled(i == 0);
      bar->tabButtons.push_back({buttons.back(), bgs.back()});
    }
    barObject->SetActive(true);
    // Subscribed after activation, so the count covers only changes made by the test itself, not
    // anything raised while the bar wakes.
    bar->TabIndexChanged.listeners.Subscribe([this] { ++changed; });
  }
  // The screen point of tab button i.
  static Vector2 TabPoint(int i) { return {360.0f - 200.0f + 200.0f * i, 140.0f}; }
  // Reads the enabled flag of the image component, in tab order. The background objects themselves
  // stay active.
  std::vector<bool> Backgrounds() const {
    std::vector<bool> out;
    for (const host::Image* bg : bgs) out.push_back(bg->enabled());
    return out;
  }
  // 0 is the shown place; 600 and -600 are one page width to the right and left of it.
  float X(int page) const { return pages[static_cast<std::size_t>(page)]->anchoredPosition().x; }
  // Later siblings draw over earlier ones, so with three pages 0 is the bottom and 2 the top.
  int Sibling(int page) const { return pages[static_cast<std::size_t>(page)]->transform().GetSiblingIndex(); }

  // The pointers stay null and the lists empty until the matching Build method has run.
  host::RectTransform* viewRect = nullptr;
  Tabview* view = nullptr;
  std::vector<host::RectTransform*> pages;
  TabbarController* bar = nullptr;
  std::vector<host::Button*> buttons;
  std::vector<host::Image*> bgs;
  int changed = 0;
};

// 0 -> 1 and back: the new page enters from the side of its index, both move one width in
// snappingTime at constant speed, the new page ends on top, and the tab changes when it ends.
TEST_F(Tabs, PagesSlideToPlace) {
  BuildView();
  struct Case {
    int to;
    float oldEnd;    // where the page that was shown ends
    float newStart;  // where the new page enters
  };
  // The cases run in order on one view: the second starts from page 1, with page 0 left at -600 by
  // the first, so they can't be swapped.
  const Case cases[] = {{1, -600.0f, 600.0f}, {0, 600.0f, -600.0f}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.to);
    const int from = view->currentTab();
    // Places the new page and reorders the siblings within the call; the first movement comes with
    // the next frame. That is why the checks below need no frame in between.
    view->ChangeTab(c.to);
    EXPECT_TRUE(view->AnimatonIsRunning());
    EXPECT_FLOAT_EQ(X(c.to), c.newStart);
    EXPECT_FLOAT_EQ(X(from), 0.0f);
    EXPECT_EQ(Sibling(c.to), 0) << "drawn below while it enters";
    EXPECT_EQ(Sibling(from), 2);
    std::vector<float> xs;
    // The 16 frames of one slide. Going to page 1, x is 562.5 after the first, 300 after the
    // eighth and 0 after the last, while the current tab still names the old page.
    for (int i = 0; i < 16; ++i) {
      w.Frames(1, kDt);
      xs.push_back(X(c.to));
      EXPECT_EQ(view->currentTab(), from);
    }
    EXPECT_FLOAT_EQ(xs[0], c.newStart * 15.0f / 16.0f);
    EXPECT_FLOAT_EQ(xs[7], c.newStart / 2.0f);
    EXPECT_FLOAT_EQ(xs[15], 0.0f);
    EXPECT_FLOAT_EQ(X(from), c.oldEnd);
    EXPECT_FLOAT_EQ(pages[static_cast<std::size_t>(c.to)]->anchoredPosition().y, 10.0f);
    // The end takes two more frames: the 17th switches the current tab and raises the page, the
    // 18th clears the running flag. Code that waits for the flag therefore sees the new tab
    // already in place.
    w.Frames(1, kDt);
    EXPECT_EQ(view->currentTab(), c.to);
    EXPECT_EQ(Sibling(c.to), 2) << "on top once shown";
    EXPECT_TRUE(view->AnimatonIsRunning());
    w.Frames(1, kDt);
    EXPECT_FALSE(view->AnimatonIsRunning());
  }
}

TEST_F(Tabs, ChangeTabClampsAndIgnoresTheShownPage) {
  BuildView();
  view->ChangeTab(0);
  EXPECT_FALSE(view->AnimatonIsRunning());
  view->ChangeTab(7);
  // 32 frames, well over the 18 that a slide takes until its flag clears. The 7 was clamped to the
  // last page, 2, and the -1 below is clamped to 0.
  w.Seconds(0.5, kDt);
  EXPECT_EQ(view->currentTab(), 2);
  EXPECT_FLOAT_EQ(X(2), 0.0f);
  view->ChangeTab(-1);
  w.Seconds(0.5, kDt);
  EXPECT_EQ(view->currentTab(), 0);
  EXPECT_EQ(view->GetTabCount(), 3);
}

// A second request during a slide runs alongside it; the view says it is sliding until both end.
TEST_F(Tabs, RequestDuringASlideKeepsTheRunningFlagUntilEveryoneEnds) {
  BuildView();
  view->ChangeTab(1);
  w.Frames(4, kDt);
  view->ChangeTab(2);
  // 4 + 14 = 18 frames for the first slide, which is enough to finish it, but only 14 of 16 steps
  // for the second. The tab is then 1 while the flag must stay set.
  w.Frames(14, kDt);  // the first slide has ended
  EXPECT_EQ(view->currentTab(), 1);
  EXPECT_TRUE(view->AnimatonIsRunning());
  w.Seconds(0.5, kDt);
  EXPECT_EQ(view->currentTab(), 2);
  EXPECT_FALSE(view->AnimatonIsRunning());
  // Deactivation stops a slide: nothing is running afterwards.
  view->ChangeTab(0);
  // The flag has to clear here although the slide never reached its end. An owner that refuses
  // clicks while it is set would otherwise refuse them for good.
  viewRect->gameObject().SetActive(false);
  EXPECT_FALSE(view->AnimatonIsRunning());
}

TEST_F(Tabs, ClickAsksThePermissionCallback) {
  BuildBar();
  std::vector<int> asked;
  bool allow = false;
  // The callback captures allow by reference, so setting it later changes the answer without
  // another Init.
  bar->Init([&](int i) {
    asked.push_back(i);
    return allow;
  });
  Tap(TabPoint(1));
  EXPECT_EQ(asked, std::vector<int>{1});
  EXPECT_EQ(bar->currentIndex(), 0) << "refused";
  EXPECT_EQ(Backgrounds(), (std::vector<bool>{true, false, false}));
  EXPECT_EQ(changed, 0);
  allow = true;
  Tap(TabPoint(2));
  EXPECT_EQ(bar->currentIndex(), 2);
  EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, false, true}));
  EXPECT_EQ(changed, 1);
  Tap(TabPoint(2));  // the active tab: not even asked
  EXPECT_EQ(asked, (std::vector<int>{1, 2}));
  EXPECT_EQ(changed, 1);
  // Without a callback, and outside the buttons, nothing changes.
  bar->Init(nullptr);
  // Tab 0 is not the active one, so this tap would change the index if a missing callback counted
  // as permission. The index and count checks at the end cover it.
  Tap(TabPoint(0));
  host::test::LogCapture log;
  // This callback permits everything, so the range check alone is what stops indices 3 and -1,
  // with one error logged for each.
  bar->Init([](int) { return true; });
  bar->ChangeTab(3);
  bar->ChangeTab(-1);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "ui.tab_range"), 2u);
  EXPECT_EQ(bar->currentIndex(), 2);
  EXPECT_EQ(changed, 1);
}

// The owner's wiring: the bar asks the view to change pages, and refuses while a slide runs. A
// refused click leaves the tab, its background and the page as they were.
TEST_F(Tabs, BarWiredToTheViewChangesPagesOnlyWhenAllowed) {
  BuildView();
  BuildBar();
  // The running check must come before ChangeTab. The view accepts a second request during a
  // slide, so asking it first would move a page for a click the bar then refuses.
  bar->Init([this](int i) {
    if (view->AnimatonIsRunning()) return false;
    view->ChangeTab(i);
    return true;
  });
  Tap(TabPoint(1));
  EXPECT_EQ(bar->currentIndex(), 1);
  Tap(TabPoint(2));  // during the slide: refused
  EXPECT_EQ(bar->currentIndex(), 1);
  EXPECT_EQ(Backgrounds(), (std::vector<bool>{false, true, false}));
  w.Seconds(0.5, kDt);
  EXPECT_EQ(view->currentTab(), 1);
  EXPECT_FLOAT_EQ(X(1), 0.0f);
  // 600 is where BuildView parked the page; had the refused click reached the view, page 2 would
  // have slid in.
  EXPECT_FLOAT_EQ(X(2), 600.0f) << "the refused page never moved";
  EXPECT_EQ(changed, 1);
}

// A unit with two icons in one container: the container is what gets scaled, and the icons are
// swapped by activating one and deactivating the other.
class TabUnit : public UiKitFixture {
 protected:
  void Build() {
    host::GameObject* go = w.Make("Unit", canvasObject);
    go->AddComponent<host::RectTransform>();
    unit = go->AddComponent<MainTabUnit>();
    container = Element("Icons", {0, 0}, {100, 100}, go);
    active = Box("Active", {0, 0}, {100, 100}, &container->gameObject())->gameObject().GetComponent<host::Image>();
    inactive = Box("Inactive", {0, 0}, {100, 100}, &container->gameObject())->gameObject().GetComponent<host::Image>();
    unit->imgContainer = &container->transform();
    unit->activeIcon = active;
    unit->inActiveIcon = inactive;
    // Applied once the container and icons are set, so each test starts from the inactive look:
    // scale 1 and the active icon hidden.
    unit->ChangeStateImmediately(false);
  }
  // Reads x only; y and z are checked separately where they matter.
  float Scale() const { return container->transform().localScale().x; }

  MainTabUnit* unit = nullptr;
  host::RectTransform* container = nullptr;
  host::Image* active = nullptr;
  host::Image* inactive = nullptr;
};

TEST_F(TabUnit, ChangeStateGrowsOverRunTimeAndSwapsIconsAtOnce) {
  Build();
  EXPECT_FALSE(active->gameObject().activeSelf());
  w.Frames(1, kDt);
  // 0.5 s is 32 steps for a growth of 0.2, or 0.00625 each. The call makes the first step itself,
  // so 15 more frames give 16 steps and a scale of 1.1.
  unit->ChangeState(true, 0.5f);
  EXPECT_TRUE(active->gameObject().activeSelf());
  EXPECT_FALSE(inactive->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1.0f + 0.2f / 32.0f) << "the first step in the same frame";
  w.Frames(15, kDt);
  EXPECT_FLOAT_EQ(Scale(), 1.1f);
  w.Frames(16, kDt);
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
  EXPECT_FALSE(unit->IsAnimating());
  EXPECT_FLOAT_EQ(container->transform().localScale().y, 1.2f);
  EXPECT_FLOAT_EQ(container->transform().localScale().z, 1.0f) << "z kept: a z of 0 would break hit tests";
  // Back, turned around halfway, and at once.
  unit->ChangeState(false, 0.5f);
  // With the step made by the call, 8 of the 32 steps back have run, so the scale is below 1.2
  // when the immediate change puts it back.
  w.Frames(7, kDt);
  unit->ChangeStateImmediately(true);
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
  // Frames in which a leftover shrinking animation would pull the scale away from 1.2 again.
  w.Frames(4, kDt);
  EXPECT_FLOAT_EQ(Scale(), 1.2f) << "the animation was stopped";
  EXPECT_TRUE(active->gameObject().activeSelf());
}

TEST_F(TabUnit, ChangeStateOnAnInactiveUnitDoesNothing) {
  Build();
  // While the unit is inactive the call must leave both parts alone: neither the icons nor the
  // scale may change.
  unit->gameObject().SetActive(false);
  unit->ChangeState(true, 0.5f);
  EXPECT_FALSE(active->gameObject().activeSelf());
  EXPECT_FLOAT_EQ(Scale(), 1.0f);
  // A zero run time reaches the end in the first step.
  unit->gameObject().SetActive(true);
  // No frame runs before the check: the step made inside the call must already reach 1.2.
  unit->ChangeState(true, 0.0f);
  EXPECT_FLOAT_EQ(Scale(), 1.2f);
}

// A component with an operation callable by name, to check bound events.
class Counter : public host::Component {
 public:
  int hits = 0;
  void Hit() { ++hits; }
  // Gives the method the name that "call": "Hit" in the scene text refers to.
  static void Describe(host::TypeBuilder<Counter>& t) { t.Call("Hit", &Counter::Hit); }
};

TEST_F(Tabs, WidgetsLoadByTheirFieldNamesAndBoundEventsCallByName) {
  // Must come before the load, since the scene names this type.
  host::Types().Register<Counter>("TabsTestCounter");
  host::FolderContentSource folder(std::filesystem::temp_directory_path());
  host::ContentLoader loader(w.world, folder);
  // References are paths from the scene root, such as Canvas/Pages/P0, and may point to a child of
  // the object that holds them. One Counter is bound to both the carousel's and the tab bar's
  // event.
  auto r = loader.LoadSceneText("tabs.scene.json", R"({"scene": "S", "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"}], "children": [
      {"name": "Counter", "components": [{"type": "TabsTestCounter"}]},
      {"name": "Carousel", "components": [{"type": "RectTransform", "sizeDelta": [720, 144]}, {"type": "Image"},
         {"type": "CentralSnapScrollView", "spacing": 120, "zeroSpacing": 60, "snapTime": 0.3, "inertia": 50,
          "autoInit": true, "IsBlock": false,
          "OnIndexChanged": [{"target": {"object": "Canvas/Counter", "component": "TabsTestCounter"}, "call": "Hit"}]}],
       "children": [{"name": "A", "components": [{"type": "RectTransform"}]},
                    {"name": "B", "components": [{"type": "RectTransform"}]}]},
      {"name": "Pages", "components": [{"type": "RectTransform", "sizeDelta": [360, 320]},
         {"type": "Tabview", "snappingTime": 0.3, "rectTransforms": [{"object": "Canvas/Pages/P0"}]}],
       "children": [{"name": "P0", "components": [{"type": "RectTransform"}]}]},
      {"name": "Bar", "components": [{"type": "TabbarController",
         "tabButtons": [{"btn": {"object": "Canvas/Bar/T0"}, "bg": {"object": "Canvas/Bar/T0"}}],
         "TabIndexChanged": [{"target": {"object": "Canvas/Counter", "component": "TabsTestCounter"}, "call": "Hit"}]},
         {"type": "MainTabUnit", "normalScale": [1, 1, 1], "highlightScale": [1.5, 1.5, 1],
          "imgContainer": {"object": "Canvas/Bar/T0"}, "button": {"object": "Canvas/Bar/T0"},
          "activeIcon": {"object": "Canvas/Bar/T0"}, "color": "#FF8800"}],
       "children": [{"name": "T0", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}]}]}
    ]}]})");
  ASSERT_TRUE(r) << r.error().message;
  // Canvas is the scene's one top object. Find starts below it, so these paths leave out the
  // "Canvas/" that the references in the content carry.
  host::Transform& root = r.value()[0]->transform();
  auto* counter = root.Find("Counter")->gameObject().GetComponent<Counter>();
  auto* carousel = root.Find("Carousel")->gameObject().GetComponent<Orvane::CentralSnapScrollView>();
  auto* tabview = root.Find("Pages")->gameObject().GetComponent<Tabview>();
  auto* tabbar = root.Find("Bar")->gameObject().GetComponent<TabbarController>();
  auto* tabunit = root.Find("Bar")->gameObject().GetComponent<MainTabUnit>();
  // Stops the test here if a component is missing, as the pointers are dereferenced from now on.
  ASSERT_TRUE(counter && carousel && tabview && tabbar && tabunit);
  EXPECT_FLOAT_EQ(carousel->spacing, 120.0f);
  EXPECT_FLOAT_EQ(carousel->zeroSpacing, 60.0f);
  EXPECT_FLOAT_EQ(carousel->snapTime, 0.3f);
  EXPECT_FLOAT_EQ(carousel->inertia, 50.0f);
  ASSERT_EQ(carousel->OnIndexChanged.calls.size(), 1u);
  EXPECT_FLOAT_EQ(tabview->snappingTime, 0.3f);
  ASSERT_EQ(tabview->GetTabCount(), 1);
  ASSERT_EQ(tabbar->tabButtons.size(), 1u);
  // Both fields name the same object, T0; btn takes the Button from it and bg the Image.
  EXPECT_NE(tabbar->tabButtons[0].btn.Get(), nullptr);
  EXPECT_NE(tabbar->tabButtons[0].bg.Get(), nullptr);
  EXPECT_FLOAT_EQ(tabunit->highlightScale.x, 1.5f);
  EXPECT_FLOAT_EQ(tabunit->color.g, 0x88 / 255.0f);
  w.Frames(1, kDt);
  EXPECT_EQ(carousel->childElements().size(), 2u) << "autoInit took the children";
  // One spacing of 120, so the layout moves on by one index and raises the event once. As the tab
  // bar's event is bound to the same counter, a count of exactly 1 also shows that neither widget
  // raised its event while loading.
  carousel->position = 120.0f;
  carousel->UpdateLayout();
  EXPECT_EQ(counter->hits, 1) << "the content binding was called";

  // Bad content names the problem.
  for (const char* bad : {R"([{"target": null}])", R"([{"call": "Hit", "extra": 1}])", R"({"call": "Hit"})"}) {
    // In turn: a null target without a call, an unknown key, and a single object where a list is
    // expected. Each must fail the load rather than give an event that does nothing.
    SCOPED_TRACE(bad);
    auto b = loader.LoadSceneText("bad.scene.json",
                                  std::string(R"({"scene": "S", "objects": [{"name": "V", "components": [)") +
                                      R"({"type": "CentralSnapScrollView", "OnIndexChanged": )" + bad + "}]}]}");
    EXPECT_FALSE(b);
  }
  auto spacing = loader.LoadSceneText("bad.scene.json", R"({"scene": "S", "objects": [{"name": "V", "components": [
        {"type": "CentralSnapScrollView", "spacing": 0}]}]})");
  EXPECT_FALSE(spacing) << "a spacing of 0 would divide by zero";
}

}  // namespace
}  // namespace ui_kit_test
