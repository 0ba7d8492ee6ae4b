// User-interface components read from content and cloned.
#include "host/content/content_loader.h"
#include "host/ui/button.h"
#include "host/ui/raw_image.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"
#include "ui_fixture.h"

namespace host::test {
namespace {

using UiContent = UiFixture;

// Bar's slider names its fill by a path that starts at the scene root, and Fill comes later in the
// text than that reference, so the load has to resolve it once the whole tree exists. Renaming
// Root, Bar or Fill means changing the path and the Find calls below too.
constexpr const char* kScene = R"({"scene": "UI", "objects": [{
  "name": "Root",
  "components": [{"type": "RectTransform"}, {"type": "Canvas", "referenceResolution": [360, 640]}],
  "children": [
    {"name": "Bar", "components": [
       {"type": "RectTransform", "anchorMin": [0, 1], "anchorMax": [1, 1], "pivot": [0.5, 1],
        "anchoredPosition": [0, -10], "sizeDelta": [-20, 30]},
       {"type": "Image", "color": "#FF000080", "imageType": "Filled", "fillAmount": 0.5, "fillMethod": "Vertical"},
       {"type": "Slider", "value": 0.75, "direction": "BottomToTop", "fillRect": {"object": "Root/Bar/Fill"}}],
     "children": [{"name": "Fill", "components": [{"type": "RectTransform"}, {"type": "RawImage", "uvRect": [0, 0, 2, 1]}]}]},
    {"name": "Label", "components": [{"type": "RectTransform", "sizeDelta": [200, 40]},
       {"type": "Text", "text": "Hello", "fontSize": 24, "alignment": "LowerRight", "wrap": false, "raycastTarget": false},
       {"type": "Button", "pressedColor": [0.5, 0.5, 0.5]}]}
  ]}]})";

TEST_F(UiContent, ComponentsLoadFromContentAndClone) {
  FolderContentSource folder(STAMP_SOURCE_CONTENT_DIR);
  ContentLoader loader(w.world, folder);
  // The scene is parsed from the string; the assertion that follows must stay ahead of value(),
  // which needs a successful load.
  auto roots = loader.LoadSceneText("ui.scene.json", kScene);
  ASSERT_TRUE(roots) << roots.error().message;
  GameObject* root = roots.value()[0];
  auto* bar = root->transform().Find("Bar")->gameObject().GetComponent<RectTransform>();
  auto* img = bar->GetComponent<Image>();
  auto* slider = bar->GetComponent<Slider>();
  auto* text = root->transform().Find("Label")->gameObject().GetComponent<Text>();
  // The fixture's screen is 720 x 1280, so both axes give 2 against 360 x 640 and the canvas's
  // width-or-height matching cannot alter the result.
  EXPECT_FLOAT_EQ(root->GetComponent<Canvas>()->scaleFactor(), 2);
  // At twice the reference resolution: a bar across the top, 10 units down, 10 in from each side.
  const Rect r = bar->screenRect();
  // The anchors span the parent's width, so the size delta of -20 is added to it: 360 - 20 = 340
  // units, or 680 pixels. The centred pivot splits the remaining 40 pixels into 20 on each side.
  EXPECT_NEAR(r.x, 20, 1e-3f);
  EXPECT_NEAR(r.yMax(), 1280 - 20, 1e-3f);
  EXPECT_NEAR(r.width, 720 - 40, 1e-3f);
  EXPECT_NEAR(r.height, 60, 1e-3f);
  EXPECT_EQ(img->imageType, ImageType::Filled);
  EXPECT_EQ(img->fillMethod, FillMethod::Vertical);
  // The last hex pair of the colour is alpha: 80 is 128 of 255.
  EXPECT_NEAR(img->color.a, 128.0f / 255.0f, 1e-3f);
  EXPECT_FLOAT_EQ(slider->value(), 0.75f);
  EXPECT_EQ(slider->direction, SliderDirection::BottomToTop);
  // Fill has no anchors in the content, so this value comes from the slider: running bottom to
  // top, it puts 0.75 on the y axis and leaves x at 1.
  EXPECT_TRUE(slider->fillRect->anchorMax() == Vector2(1, 0.75f));
  EXPECT_EQ(text->alignment, TextAnchor::LowerRight);
  EXPECT_FALSE(text->raycastTarget);  // a Graphic field, inherited
  EXPECT_TRUE(slider->fillRect->GetComponent<RawImage>()->uvRect == Rect(0, 0, 2, 1));

  // A clone keeps the design and its references point into the clone.
  GameObject* copy = w.world.Instantiate(*root);
  auto* copySlider = copy->transform().Find("Bar")->gameObject().GetComponent<Slider>();
  EXPECT_FLOAT_EQ(copySlider->value(), 0.75f);
  // Addresses are compared because the original and the clone hold objects with the same names; a
  // reference still pointing at the original's Fill would fail here.
  EXPECT_EQ(&copySlider->fillRect->gameObject(), &copy->transform().Find("Bar/Fill")->gameObject());
  EXPECT_EQ(copy->transform().Find("Label")->gameObject().GetComponent<Button>()->pressedColor,
            Color(0.5f, 0.5f, 0.5f));
}

TEST_F(UiContent, BadValuesNameTheField) {
  FolderContentSource folder(STAMP_SOURCE_CONTENT_DIR);
  ContentLoader loader(w.world, folder);
  struct Case {
    const char* component;
    const char* field;
  };
  // Each entry has one bad value in otherwise well-formed JSON: an unknown alignment name, three
  // numbers where a rectangle takes four, and a string where a pair belongs.
  const Case cases[] = {
      {R"({"type": "Text", "alignment": "Sideways"})", "alignment"},
      {R"({"type": "RawImage", "uvRect": [0, 0, 1]})", "uvRect"},
      {R"({"type": "RectTransform", "pivot": "middle"})", "pivot"},
  };
  for (const Case& c : cases) {
    const std::string scene =
        std::string(R"({"scene": "Bad", "objects": [{"name": "A", "components": [)") + c.component + "]}]}";
    auto r = loader.LoadSceneText("bad.scene.json", scene);
    ASSERT_FALSE(r) << c.field;
    // Only the field's name is looked for, so the rest of the message can be reworded freely.
    EXPECT_NE(r.error().message.find(c.field), std::string::npos) << r.error().message;
  }
}

}  // namespace
}  // namespace host::test
