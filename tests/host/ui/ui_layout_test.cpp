// Layout rectangles on a screen-overlay canvas: anchors, pivot, size, nesting, scale factor.
#include <cmath>

#include "host/ui/canvas_group.h"
#include "host/ui/slider.h"
#include "host/ui/ui_tweens.h"
#include "ui_fixture.h"

namespace host::test {
namespace {

::testing::AssertionResult SameRect(const Rect& a, const Rect& b, float eps = 1e-3f) {
  if (std::fabs(a.x - b.x) < eps && std::fabs(a.y - b.y) < eps && std::fabs(a.width - b.width) < eps &&
      std::fabs(a.height - b.height) < eps) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure() << "(" << a.x << ", " << a.y << ", " << a.width << ", " << a.height << ") vs ("
                                       << b.x << ", " << b.y << ", " << b.width << ", " << b.height << ")";
}

using UiLayout = UiFixture;

// One designed layout, shown at the reference resolution and at twice it: every rectangle keeps
// its place relative to the screen and doubles in pixels.
TEST_F(UiLayout, AnchoredRectanglesAtTwoResolutions) {
  canvas->referenceResolution = {720, 1280};
  // Top-right corner, 10 and 20 units in.
  RectTransform* corner = Element("Corner", {-10, -20}, {100, 50}, nullptr, {1, 1});
  corner->SetPivot({1, 1});
  // Stretched over the canvas with a 10-unit margin.
  RectTransform* panel = Element("Panel", {0, 0}, {0, 0});
  panel->SetAnchors({0, 0}, {1, 1});
  panel->SetSizeDelta({-20, -20});
  // Centred in the panel, 30 units up; its child hangs from the parent's lower left.
  RectTransform* inner = Element("Inner", {0, 30}, {200, 100}, &panel->gameObject());
  RectTransform* leaf = Element("Leaf", {5, 5}, {10, 10}, &inner->gameObject(), {0, 0});
  leaf->SetPivot({0, 0});

  struct Case {
    int width, height;
    float scale;
  };
  for (const Case c : {Case{720, 1280, 1.0f}, Case{1440, 2560, 2.0f}}) {
    SCOPED_TRACE(c.width);
    w.world.screen().SetSize(c.width, c.height);
    ui.Layout();
    const float s = c.scale;
    const float w = static_cast<float>(c.width);
    const float h = static_cast<float>(c.height);
    EXPECT_FLOAT_EQ(canvas->scaleFactor(), s);
    EXPECT_TRUE(SameRect(canvasObject->GetComponent<RectTransform>()->screenRect(), {0, 0, w, h}));
    EXPECT_TRUE(SameRect(corner->screenRect(), {w - 110 * s, h - 70 * s, 100 * s, 50 * s}));
    EXPECT_TRUE(SameRect(panel->screenRect(), {10 * s, 10 * s, w - 20 * s, h - 20 * s}));
    EXPECT_TRUE(SameRect(inner->screenRect(), {w / 2 - 100 * s, h / 2 - 20 * s, 200 * s, 100 * s}));
    EXPECT_TRUE(SameRect(leaf->screenRect(), {w / 2 - 95 * s, h / 2 - 15 * s, 10 * s, 10 * s}));
    // On an overlay canvas the world position is the screen position of the pivot.
    EXPECT_TRUE(Near(leaf->transform().position(), {w / 2 - 95 * s, h / 2 - 15 * s, 0}));
    // The designed values do not change with the screen.
    EXPECT_TRUE(corner->anchoredPosition() == Vector2(-10, -20));
    EXPECT_TRUE(panel->size() == Vector2(720 - 20, 1280 - 20));
  }
}

TEST_F(UiLayout, ScaleFactorFollowsWidthHeightOrBoth) {
  canvas->referenceResolution = {720, 1280};
  w.world.screen().SetSize(1440, 1280);  // twice as wide, as tall
  struct Case {
    float match, scale;
  };
  for (const Case c : {Case{0, 2}, Case{1, 1}, Case{0.5f, std::sqrt(2.0f)}}) {
    canvas->matchWidthOrHeight = c.match;
    EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f) << c.match;
  }
  canvas->referenceResolution = {0, 0};
  canvas->constantScaleFactor = 1.5f;
  EXPECT_FLOAT_EQ(canvas->scaleFactor(), 1.5f);
}

// Moving an element's transform directly (a world-position tween, a joystick following the
// finger) is taken over as its anchored position; a resize then keeps that offset.
TEST_F(UiLayout, TransformMovesBecomeTheAnchoredPosition) {
  RectTransform* e = Element("E", {0, 0}, {50, 50}, nullptr, {1, 0});
  e->transform().SetPosition({700, 40, 0});
  EXPECT_TRUE(e->anchoredPosition() == Vector2(-20, 40));
  w.world.screen().SetSize(1000, 1280);
  ui.Layout();
  EXPECT_TRUE(Near(e->transform().position(), {980, 40, 0}));
}

// An element moved to another parent hangs from the new parent's rectangle.
TEST_F(UiLayout, ReparentedElementsFollowTheirNewParent) {
  RectTransform* left = Element("Left", {-200, 0}, {100, 100});
  RectTransform* right = Element("Right", {200, 0}, {300, 100});
  RectTransform* e = Element("E", {0, 0}, {0, 0}, &left->gameObject());
  e->SetAnchors({0, 0}, {1, 1});
  EXPECT_TRUE(SameRect(e->screenRect(), {110, 590, 100, 100}));
  e->transform().SetParent(&right->transform(), false);
  ui.Layout();
  EXPECT_TRUE(SameRect(e->screenRect(), {410, 590, 300, 100}));
  // A disabled canvas draws nothing and takes no pointer.
  e->gameObject().AddComponent<Image>();
  EXPECT_EQ(ui.RaycastAll({500, 640}).size(), 1u);
  canvas->SetEnabled(false);
  EXPECT_TRUE(ui.RaycastAll({500, 640}).empty());
  OverlayDrawList list;
  ui.BuildOverlay(list);
  EXPECT_TRUE(list.vertices.empty());
}

// An element scaled to nothing (hidden at scale 0) takes no pointer anywhere, nor do its children.
TEST_F(UiLayout, CollapsedElementsTakeNoPointer) {
  RectTransform* e = Element("E", {100, 100}, {200, 200}, nullptr, {0, 0});
  e->gameObject().AddComponent<Image>();
  RectTransform* child = Element("Child", {0, 0}, {100, 100}, &e->gameObject());
  child->gameObject().AddComponent<Image>();
  EXPECT_EQ(ui.RaycastAll({100, 100}).size(), 2u);
  e->transform().SetLocalScale({0, 0, 0});
  for (const Vector2 p : {Vector2{100, 100}, Vector2{130, 90}, Vector2{600, 1000}}) {
    EXPECT_TRUE(ui.RaycastAll(p).empty()) << p.x << "," << p.y;
    EXPECT_FALSE(e->ContainsScreenPoint(p));
  }
  e->transform().SetLocalScale({1, 1, 1});
  EXPECT_EQ(ui.RaycastAll({100, 100}).size(), 2u);
}

// A clone placed at a screen point stays there; one placed by its parent takes its design.
TEST_F(UiLayout, ClonesPlacedAtAScreenPointKeepIt) {
  GameObject* tpl = w.Template("Icon");
  auto* trt = tpl->AddComponent<RectTransform>();
  trt->SetAnchors({0, 0}, {0, 0});
  trt->SetAnchoredPosition({30, 40});
  GameObject* atPoint = w.world.Instantiate(*tpl, {300, 500, 0}, Quaternion::Identity(), &canvasObject->transform());
  GameObject* designed = w.world.Instantiate(*tpl, &canvasObject->transform());
  EXPECT_TRUE(Near(atPoint->transform().position(), {300, 500, 0}));
  EXPECT_TRUE(atPoint->GetComponent<RectTransform>()->anchoredPosition() == Vector2(300, 500));
  EXPECT_TRUE(Near(designed->transform().position(), {30, 40, 0}));
}

TEST_F(UiLayout, AnchoredPositionTweensMoveOneOrBothAxes) {
  RectTransform* a = Element("A", {100, 100}, {10, 10});
  RectTransform* b = Element("B", {100, 100}, {10, 10});
  TweenAnchoredPosition(w.world.tweens(), *a, {200, 300}, 0.5f).SetEase(Ease::Linear);
  TweenAnchoredPositionX(w.world.tweens(), *b, 0, 0.5f).SetEase(Ease::Linear);
  TweenAnchoredPositionY(w.world.tweens(), *b, 50, 0.25f).SetEase(Ease::Linear);
  w.Seconds(0.25);
  EXPECT_TRUE(a->anchoredPosition() == Vector2(150, 200));
  EXPECT_TRUE(b->anchoredPosition() == Vector2(50, 50));
  bool done = false;
  TweenAnchoredPositionY(w.world.tweens(), *a, 0, 0.25f).SetSnapping(true).OnComplete([&] { done = true; });
  w.Seconds(0.25);
  EXPECT_TRUE(done);
  EXPECT_TRUE(a->anchoredPosition() == Vector2(200, 0));
  EXPECT_TRUE(b->anchoredPosition() == Vector2(0, 50));
  // A destroyed element's tween stops quietly.
  TweenAnchoredPositionX(w.world.tweens(), *b, 500, 1).OnComplete([&] { done = false; });
  w.world.Destroy(&b->gameObject());
  w.Seconds(1.1);
  EXPECT_TRUE(done);
}

TEST_F(UiLayout, SliderFillFollowsTheValue) {
  RectTransform* bar = Element("Bar", {0, 0}, {200, 20});
  auto* slider = bar->gameObject().AddComponent<Slider>();
  RectTransform* fill = Element("Fill", {0, 0}, {0, 0}, &bar->gameObject());
  slider->fillRect = fill;
  float reported = -1;
  slider->onValueChanged.Subscribe([&](float v) { reported = v; });
  slider->SetValue(0.3f);
  EXPECT_FLOAT_EQ(reported, 0.3f);
  EXPECT_TRUE(SameRect(fill->screenRect(), {260, 630, 60, 20}));
  slider->SetValue(7);  // clamped
  EXPECT_FLOAT_EQ(slider->value(), 1);
  EXPECT_TRUE(SameRect(fill->screenRect(), {260, 630, 200, 20}));
  slider->direction = SliderDirection::RightToLeft;
  slider->SetValueWithoutNotify(0.25f);
  EXPECT_FLOAT_EQ(reported, 1);
  EXPECT_TRUE(SameRect(fill->screenRect(), {410, 630, 50, 20}));
}

TEST_F(UiLayout, CanvasGroupAlphaClampsAndMultipliesDownTheTree) {
  auto* outer = canvasObject->AddComponent<CanvasGroup>();
  Image* img = Box("Img", {100, 100}, {10, 10});
  auto* inner = img->gameObject().AddComponent<CanvasGroup>();
  outer->SetAlpha(0.5f);
  inner->SetAlpha(2.0f);
  EXPECT_FLOAT_EQ(inner->alpha(), 1.0f);
  inner->SetAlpha(0.5f);
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(img->gameObject()), 0.25f);
  inner->ignoreParentGroups = true;
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(img->gameObject()), 0.5f);
  inner->ignoreParentGroups = false;
  outer->SetEnabled(false);  // a disabled group has no effect
  EXPECT_FLOAT_EQ(CanvasGroup::EffectiveAlpha(img->gameObject()), 0.5f);
}

}  // namespace
}  // namespace host::test
