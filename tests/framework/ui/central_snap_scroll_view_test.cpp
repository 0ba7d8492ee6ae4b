// The central snap carousel: its layout, a drag and its release (coast, then snap to the nearest
// element), the wrap in both directions, index notifications, ScrollToItem / SetPosition and the
// block flag, driven through the user interface's pointer events.
#include "framework/ui/central_snap_scroll_view.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "ui_kit_fixture.h"

namespace ui_kit_test {
namespace {

using host::InputEvent;
using host::Vector2;
using Orvane::CentralSnapScrollView;

class Carousel : public UiKitFixture {
 protected:
  static constexpr double kDt = 1.0 / 60.0;
  static constexpr Vector2 kCentre{360.0f, 640.0f};  // the view's centre on the screen, pixels

  // A full-width view at the screen's centre with `n` cards as children; started (autoInit).
  void Build(int n, float scale = 1.0f) {
    canvas->constantScaleFactor = scale;
    viewRect = Box("View", {0, 0}, {720.0f / scale, 200}, canvasObject);
    view = viewRect->gameObject().AddComponent<CentralSnapScrollView>();
    for (int i = 0; i < n; ++i)
      cards.push_back(Box("Card" + std::to_string(i), {0, 0}, {100, 100}, &viewRect->gameObject()));
    view->IndexPositionChanged.Subscribe([this] { changes.push_back(view->CurrentCentralIndex()); });
    w.Frames(1, kDt);
  }
  float X(int card) const { return cards[static_cast<std::size_t>(card)]->anchoredPosition().x; }
  float Width(int card) const { return cards[static_cast<std::size_t>(card)]->sizeDelta().x; }

  // Presses at the centre and drags by `pixels` along x in steps of `step` pixels, one a frame
  // (the first step past the drag threshold); does not release.
  void DragBy(float pixels, float step) {
    Frame({InputEvent::Down(kCentre)}, kDt);
    pointer = kCentre;
    const float dir = pixels >= 0 ? 1.0f : -1.0f;
    for (float done = 0; std::fabs(done) < std::fabs(pixels) - 1e-3f; done += dir * step) {
      pointer.x += dir * step;
      Frame({InputEvent::Move(pointer)}, kDt);
    }
  }
  void Release() { Frame({InputEvent::Up(pointer)}, kDt); }
  // Frames until the coast and snap are over (at most ten seconds).
  int Settle() {
    int frames = 0;
    while (view->IsMoving() && frames < 600) {
      w.Frames(1, kDt);
      ++frames;
    }
    return frames;
  }

  host::RectTransform* viewRect = nullptr;
  CentralSnapScrollView* view = nullptr;
  std::vector<host::RectTransform*> cards;
  std::vector<int> changes;  // CurrentCentralIndex at each change notification
  Vector2 pointer;
};

TEST_F(Carousel, CentralElementIsWideAndItsNeighboursStandAside) {
  Build(3);
  EXPECT_EQ(view->CurrentCentralIndex(), 0);
  EXPECT_FLOAT_EQ(X(0), 0.0f);
  EXPECT_FLOAT_EQ(Width(0), 900.0f);
  EXPECT_FLOAT_EQ(X(1), 600.0f);
  EXPECT_FLOAT_EQ(X(2), -600.0f);
  EXPECT_FLOAT_EQ(Width(1), 300.0f);
  EXPECT_FLOAT_EQ(Width(2), 300.0f);
  EXPECT_FLOAT_EQ(cards[1]->anchorMin().x, 0.5f);
  EXPECT_FLOAT_EQ(cards[1]->anchorMax().x, 0.5f);
  // Halfway between two slots: each is half widened and half pushed out; the tie goes to the lower slot.
  view->position = 150.0f;
  view->UpdateLayout();
  EXPECT_EQ(view->CurrentCentralIndex(), 0);
  EXPECT_FLOAT_EQ(X(0), -300.0f);
  EXPECT_FLOAT_EQ(Width(0), 600.0f);
  EXPECT_FLOAT_EQ(X(1), 300.0f);
  EXPECT_FLOAT_EQ(Width(1), 600.0f);
  EXPECT_TRUE(changes.empty());
}

// The ring follows the finger (in canvas units: the canvas is at scale 2); after the release it
// coasts on the last step and snaps to the slot nearest where the coast ended.
TEST_F(Carousel, ReleaseCoastsThenSnapsToTheNearestElement) {
  struct Case {
    float dragPixels;  // finger movement; left is negative
    int central;
  };
  // Steps of 20 px = 10 units: the coast adds 10 - 100/60 per frame, 25 units in all.
  const Case cases[] = {
      {-200.0f, 0},  // 100 + 25 = 125: back to element 0
      {-260.0f, 1},  // 130 + 25 = 155: on to element 1
      {200.0f, 0},   // -125
      {260.0f, 4},   // -155: the element left of 0 is the last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragPixels);
    cards.clear();
    changes.clear();
    if (viewRect != nullptr) w.world.DestroyImmediate(&viewRect->gameObject());
    Build(5, 2.0f);
    DragBy(c.dragPixels, 20.0f);
    EXPECT_FLOAT_EQ(view->position, -c.dragPixels / 2.0f);
    EXPECT_FLOAT_EQ(view->velocity(), c.dragPixels > 0 ? -10.0f : 10.0f);
    const float released = view->position;
    Release();  // the release's frame takes the first coast step
    w.Frames(4, kDt);
    EXPECT_NEAR(std::fabs(view->position - released), 25.0f, 0.01f) << "five coast steps";
    const int frames = Settle();
    EXPECT_NEAR(frames, 13, 1) << "the last coast step, then 0.2 s of snap";
    EXPECT_EQ(view->CurrentCentralIndex(), c.central);
    EXPECT_FLOAT_EQ(X(c.central), 0.0f);
    EXPECT_FLOAT_EQ(Width(c.central), 900.0f);
    EXPECT_EQ(std::fmod(view->position, 300.0f), 0.0f) << "exactly on a slot";
  }
}

// Dragging on and on in either direction passes every element in ring order; the layout is the
// same a whole ring length away, and each change notifies once.
TEST_F(Carousel, WrapsInBothDirectionsWithOneNotificationPerChange) {
  struct Case {
    float dragPixels;
    std::vector<int> order;
  };
  const Case cases[] = {
      {-2000.0f, {1, 2, 0, 1, 2, 0, 1}},  // finger left: the ring moves left, the next element comes in
      {2000.0f, {2, 1, 0, 2, 1, 0, 2}},
  };
  int notified = 0;  // outlives the views that count into it
  for (const Case& c : cases) {
    SCOPED_TRACE(c.dragPixels);
    cards.clear();
    changes.clear();
    if (viewRect != nullptr) w.world.DestroyImmediate(&viewRect->gameObject());
    Build(3);
    notified = 0;
    view->OnIndexChanged.listeners.Subscribe([&notified] { ++notified; });
    DragBy(c.dragPixels, 10.0f);
    EXPECT_EQ(changes, c.order);
    EXPECT_EQ(notified, static_cast<int>(c.order.size()));
    EXPECT_GE(view->position, -600.0f);
    EXPECT_LE(view->position, 600.0f);
    Release();
  }
  // Positions a ring (900) apart lay out alike, also across the wrap's edge.
  for (float p : {-650.0f, -599.0f, 0.0f, 599.0f, 601.0f, 1700.0f}) {
    SCOPED_TRACE(p);
    view->position = p;
    view->UpdateLayout();
    const std::vector<float> a{X(0), X(1), X(2)};
    view->position = p + 900.0f;
    view->UpdateLayout();
    EXPECT_NEAR(X(0), a[0], 1e-3f);
    EXPECT_NEAR(X(1), a[1], 1e-3f);
    EXPECT_NEAR(X(2), a[2], 1e-3f);
  }
}

TEST_F(Carousel, ScrollToItemSnapsAtConstantSpeedAndNotifiesOnce) {
  Build(5);
  view->snapTime = 0.25f;
  view->ScrollToItem(cards[1]);
  std::vector<float> positions;
  for (int i = 0; i < 16; ++i) {
    w.Frames(1, 1.0 / 64.0);
    positions.push_back(view->position);
  }
  EXPECT_FLOAT_EQ(positions[0], 18.75f);
  EXPECT_FLOAT_EQ(positions[7], 150.0f);
  EXPECT_FLOAT_EQ(positions[15], 300.0f);
  EXPECT_FALSE(view->IsMoving());
  EXPECT_EQ(changes, std::vector<int>{1});
  // Two to the left of the centre: the ring snaps back through 0 to the element before it.
  view->ScrollToItem(cards[4]);
  w.Seconds(0.5, 1.0 / 64.0);
  EXPECT_EQ(view->CurrentCentralIndex(), 4);
  EXPECT_EQ(changes, (std::vector<int>{1, 0, 4}));
  // Not an element: nothing.
  view->ScrollToItem(viewRect);
  view->ScrollToItem(nullptr);
  EXPECT_FALSE(view->IsMoving());
}

TEST_F(Carousel, BlockStopsDragsAndScrollToItemButNotSetPosition) {
  Build(5);
  DragBy(-300.0f, 20.0f);  // a fling first (300 + 110 of coast): its last step must not carry over
  Release();
  Settle();
  EXPECT_EQ(view->CurrentCentralIndex(), 1);
  changes.clear();
  view->IsBlock = true;
  DragBy(-200.0f, 20.0f);
  EXPECT_EQ(view->position, 300.0f);
  Release();
  w.Frames(2, kDt);
  EXPECT_EQ(view->position, 300.0f) << "no coast on the earlier fling's last step";
  Settle();
  EXPECT_EQ(view->position, 300.0f) << "the release only re-centres";
  view->IsBlock = false;
  view->SetPosition(cards[0]);
  changes.clear();
  view->IsBlock = true;
  view->ScrollToItem(cards[2]);
  EXPECT_FALSE(view->IsMoving());
  view->SetPosition(cards[2]);
  EXPECT_EQ(view->CurrentCentralIndex(), 2);
  EXPECT_FLOAT_EQ(X(2), 0.0f);
  EXPECT_EQ(changes, std::vector<int>{2});
}

// The coast's last step ends at rest: a strong deceleration does not throw the ring backwards.
TEST_F(Carousel, CoastNeverStepsBackwards) {
  Build(5);
  view->inertia = 100000.0f;
  DragBy(-200.0f, 20.0f);
  const float released = view->position;
  Release();
  EXPECT_GE(view->position, released);
  EXPECT_LE(view->position, released + 20.0f);
  Settle();
  EXPECT_EQ(view->CurrentCentralIndex(), 1) << "200 + the coast is nearer slot 1";
}

// A new press stops a coast or snap where it is; a release starts over from there.
TEST_F(Carousel, NewDragStopsTheSnap) {
  Build(5);
  view->ScrollToItem(cards[1]);  // 25 units a frame
  w.Frames(3, kDt);
  DragBy(-40.0f, 20.0f);  // one more snap step in the press's frame, then 40 units of drag
  EXPECT_FLOAT_EQ(view->position, 140.0f);
  w.Frames(3, kDt);
  EXPECT_FLOAT_EQ(view->position, 140.0f) << "held still: no coast, no snap";
  Release();
  Settle();
  EXPECT_EQ(view->CurrentCentralIndex(), 1);
}

TEST_F(Carousel, DegenerateListsLayOutWithoutFailing) {
  Build(0);
  view->ScrollToItem(nullptr);
  DragBy(-100.0f, 20.0f);
  Release();
  Settle();
  EXPECT_TRUE(view->viewList().empty());
  // One element: always central, wherever the ring is dragged.
  cards.push_back(Box("Only", {0, 0}, {100, 100}, &viewRect->gameObject()));
  view->Init({cards[0]});
  for (float p : {-1000.0f, -1.0f, 299.0f, 1e30f, std::nanf("")}) {
    view->position = p;
    view->UpdateLayout();
    EXPECT_TRUE(std::isfinite(X(0)));
    EXPECT_EQ(view->CurrentCentralIndex(), 0);
  }
  // A destroyed element keeps its slot; the others go on.
  w.Frames(1, kDt);
  for (int i = 0; i < 2; ++i) cards.push_back(Box("More", {0, 0}, {100, 100}, &viewRect->gameObject()));
  view->Init({cards[0], cards[1], cards[2]});
  w.world.DestroyImmediate(&cards[1]->gameObject());
  view->position = 300.0f;
  view->UpdateLayout();
  EXPECT_EQ(view->CurrentCentralIndex(), 1);
  EXPECT_FLOAT_EQ(X(2), 600.0f);
}

}  // namespace
}  // namespace ui_kit_test
