// The overlay the user interface hands to the renderer.
#include <algorithm>

#include "host/render/texture.h"
#include "host/ui/canvas_group.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_mask.h"
#include "ui_fixture.h"

namespace host::test {
namespace {

using UiDraw = UiFixture;

class FakeOverlayHost : public OverlayHost {
 public:
  std::vector<std::pair<OverlaySource*, int>> sources;
  void AddOverlaySource(OverlaySource* s, int order) override { sources.emplace_back(s, order); }
  void RemoveOverlaySource(OverlaySource* s) override {
    std::erase_if(sources, [s](const auto& e) { return e.first == s; });
  }
};

// A mask cuts what is below it to its rectangle, draws and hits; a mask inside it to the overlap;
// what is beside it is not cut.
TEST_F(UiDraw, RectMaskClipsDrawsAndHitsBelowIt) {
  Image* viewport = Box("Viewport", {200, 200}, {100, 100});  // pixels 150..250
  viewport->gameObject().AddComponent<RectMask>();
  Image* row = Box("Row", {50, 50}, {300, 20}, &viewport->gameObject());     // centre at (200, 200)
  Image* inner = Box("Inner", {20, 50}, {40, 40}, &viewport->gameObject());  // 150..190 x 180..220
  inner->gameObject().AddComponent<RectMask>();
  Image* deep = Box("Deep", {20, 20}, {100, 100}, &inner->gameObject());  // 120..220 x 150..250
  Image* beside = Box("Beside", {400, 200}, {50, 50});
  OverlayDrawList list;
  ui.BuildOverlay(list);
  std::vector<OverlayClip> clips;
  for (const OverlayDrawCommand& c : list.commands) {
    for (std::uint32_t i = 0; i < c.indexCount / 6; ++i) clips.push_back(c.clip);
  }
  ASSERT_EQ(clips.size(), 5u);  // viewport, row, inner, deep, beside in drawing order
  for (int i : {0, 1}) {
    EXPECT_TRUE(clips[static_cast<std::size_t>(i)].enabled);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].x, 150);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].width, 100);
  }
  for (int i : {2, 3}) {  // a mask cuts its own graphic too
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].x, 150);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].y, 180);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].width, 40);
    EXPECT_EQ(clips[static_cast<std::size_t>(i)].height, 40);
  }
  EXPECT_FALSE(clips[4].enabled);
  EXPECT_EQ(ui.RaycastTop({300, 200}), nullptr) << "the row outside the viewport takes nothing";
  EXPECT_EQ(ui.RaycastTop({240, 200}), row);
  EXPECT_EQ(ui.RaycastTop({170, 195}), deep);
  EXPECT_EQ(ui.RaycastTop({195, 205}), row) << "deep is cut at the inner mask's right edge";
  EXPECT_EQ(ui.RaycastTop({400, 200}), beside);
  viewport->gameObject().GetComponent<RectMask>()->SetEnabled(false);
  EXPECT_EQ(ui.RaycastTop({300, 200}), row);
}

TEST_F(UiDraw, QuadsFollowHierarchyAndCanvasOrderBatchedByTexture) {
  auto tex = Texture::CreateSolid(Color::Red());
  Image* back = Box("Back", {100, 100}, {100, 100});
  Image* front = Box("Front", {100, 100}, {50, 50});
  front->sprite = tex;
  Image* child = Box("Child", {0, 0}, {10, 10}, &front->gameObject());
  child->sprite = tex;
  Image* hidden = Box("Hidden", {300, 300}, {10, 10});
  hidden->SetEnabled(false);
  // A second canvas with a lower sorting order draws first.
  GameObject* other = w.Make("Under");
  other->AddComponent<RectTransform>();
  other->AddComponent<Canvas>()->sortingOrder = -1;
  Image* under = Box("UnderImage", {10, 10}, {5, 5}, other);

  OverlayDrawList list;
  ui.BuildOverlay(list);
  ASSERT_EQ(list.vertices.size(), 4u * 4u);  // the disabled image is not drawn
  // Vertex colours tell the images apart: under, back (white, no texture), then front and child.
  under->color = Color::Green();
  back->color = Color::Blue();
  list.Clear();
  ui.BuildOverlay(list);
  EXPECT_EQ(list.vertices[0].color, Color32(Color::Green()));
  EXPECT_EQ(list.vertices[4].color, Color32(Color::Blue()));
  ASSERT_EQ(list.commands.size(), 2u);  // untextured pair, textured pair
  EXPECT_EQ(list.commands[0].texture, nullptr);
  EXPECT_EQ(list.commands[0].indexCount, 12u);
  EXPECT_EQ(list.commands[1].texture, tex.get());
  EXPECT_EQ(list.commands[1].indexCount, 12u);
  // Front's corners in pixels, counter-clockwise from the lower left.
  EXPECT_TRUE(list.vertices[8].position == Vector2(75, 75));
  EXPECT_TRUE(list.vertices[10].position == Vector2(125, 125));
}

TEST_F(UiDraw, GroupAlphaScalesVertexAlphaAndZeroHidesTheSubtree) {
  RectTransform* panel = Element("Panel", {0, 0}, {720, 1280});
  auto* group = panel->gameObject().AddComponent<CanvasGroup>();
  Image* img = Box("Img", {100, 100}, {10, 10}, &panel->gameObject());
  img->color = Color(1, 1, 1, 0.8f);
  group->SetAlpha(0.5f);
  OverlayDrawList list;
  ui.BuildOverlay(list);
  ASSERT_EQ(list.vertices.size(), 4u);
  EXPECT_EQ(list.vertices[0].color.a, Color32(Color(1, 1, 1, 0.4f)).a);
  group->SetAlpha(0);
  list.Clear();
  ui.BuildOverlay(list);
  EXPECT_TRUE(list.vertices.empty());
}

TEST_F(UiDraw, FilledImagesAndRawImageUvs) {
  Image* fill = Box("Fill", {100, 100}, {200, 10});
  fill->imageType = ImageType::Filled;
  fill->fillAmount = 0.25f;
  fill->fillOrigin = 1;  // from the right
  auto* raw = Element("Raw", {400, 400}, {10, 10}, nullptr, {0, 0})->gameObject().AddComponent<RawImage>();
  raw->uvRect = {0.5f, 0, 2, 1};
  OverlayDrawList list;
  ui.BuildOverlay(list);
  ASSERT_EQ(list.vertices.size(), 8u);
  EXPECT_TRUE(list.vertices[0].position == Vector2(150, 95));
  EXPECT_TRUE(list.vertices[2].position == Vector2(200, 105));
  EXPECT_TRUE(list.vertices[0].uv == Vector2(0.75f, 0));
  EXPECT_TRUE(list.vertices[6].uv == Vector2(2.5f, 1));
}

TEST_F(UiDraw, RegistersWithTheOverlayHostOnlyWhileInstalled) {
  FakeOverlayHost host;
  UiSystem ui2;
  TestWorld w2;
  w2.world.SetService<OverlayHost>(&host);
  ui2.Install(w2.world);
  ASSERT_EQ(host.sources.size(), 1u);
  EXPECT_EQ(host.sources[0].first, &ui2);
  EXPECT_EQ(w2.world.GetService<UiSystem>(), &ui2);
  ui2.Uninstall();
  EXPECT_TRUE(host.sources.empty());
  EXPECT_EQ(w2.world.GetService<UiSystem>(), &ui2);  // kept for the world's teardown
}

}  // namespace
}  // namespace host::test
