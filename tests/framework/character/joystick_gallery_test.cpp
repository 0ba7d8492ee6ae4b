// The gallery's joystick corner as a player reaches it: the gallery scene loaded from the source
// tree's content, a scripted pointer dragging in the corner's touch area, the marker walking its pad.
#include <gtest/gtest.h>

#include <string>

#include "common/test_world.h"
#include "framework/character/virtual_joy_stick.h"
#include "framework/character/virtual_joy_stick_visual.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/render/render_types.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"
#include "joystick_marker.h"

namespace {

class JoystickGallery : public ::testing::Test {
 protected:
  // The corner's region of the 720x1280 screen, pixels (the canvas scale is 1 at that size).
  static constexpr float kRegionX0 = 360, kRegionY0 = 0, kRegionX1 = 720, kRegionY1 = 240;
  static constexpr host::Vector2 kAreaCentre{540, 120};

  JoystickGallery() {
    host::RegisterRenderTypes();
    host::RegisterUiTypes();
    gallery::RegisterGalleryComponents();
    w.world.screen().SetSize(720, 1280);
    input.SetSource(&script);
    w.world.AddSystem(&input);
    w.world.SetService<host::Input>(&input);
    w.world.SetService<host::ContentSource>(&content);
    ui.Install(w.world);
  }
  ~JoystickGallery() override { w.world.SetService<host::Input>(nullptr); }

  void Load() {
    host::ContentLoader loader(w.world, content);
    auto roots = loader.LoadScene("scenes/gallery.scene.json");
    ASSERT_TRUE(roots) << roots.error().message;
    marker = w.world.FindObjectOfType<gallery::JoystickMarker>();
    ASSERT_NE(marker, nullptr);
    visual = w.world.FindObjectOfType<Orvane::VirtualJoyStickVisual>();
    ASSERT_NE(visual, nullptr);
    w.Frames(1);
    start = marker->transform().position();
  }
  void Frame(const host::InputEvent& e, int frames = 1) {
    script.Queue(e);
    w.Frames(frames);
  }
  // The marker's offset from where it started, world units.
  host::Vector3 Walked() const { return marker->transform().position() - start; }
  bool InRegion(host::Image* image) {
    ui.Layout();
    const host::Rect r = image->rectTransform()->screenRect();
    return r.x >= kRegionX0 && r.y >= kRegionY0 && r.x + r.width <= kRegionX1 && r.y + r.height <= kRegionY1;
  }

  // The services outlive the world: its components call them while it dies.
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;
  host::test::TestWorld w;
  gallery::JoystickMarker* marker = nullptr;
  Orvane::VirtualJoyStickVisual* visual = nullptr;
  host::Vector3 start;
};

TEST_F(JoystickGallery, ADragInTheTouchAreaWalksTheMarkerThatWay) {
  Load();
  Frame(host::InputEvent::Down(kAreaCentre));
  Frame(host::InputEvent::Move(kAreaCentre + host::Vector2{200, 0}), 32);  // half a second, full right
  EXPECT_GT(Walked().x, 1.0f);
  EXPECT_NEAR(Walked().z, 0.0f, 1e-4f);
  EXPECT_TRUE(visual->mouseDownImage->enabled());
  EXPECT_TRUE(InRegion(visual->mouseDownImage.Get()));
  EXPECT_TRUE(InRegion(visual->mouseCurrImage.Get()));                     // the knob is held within the drag size
  Frame(host::InputEvent::Move(kAreaCentre + host::Vector2{0, 200}), 32);  // screen up: world +z
  EXPECT_GT(Walked().z, 1.0f);
  Frame(host::InputEvent::Up(kAreaCentre + host::Vector2{0, 200}));
  const host::Vector3 stopped = marker->transform().position();
  w.Frames(16);
  EXPECT_TRUE(host::test::Near(marker->transform().position(), stopped));
  EXPECT_FALSE(visual->mouseDownImage->enabled());
}

TEST_F(JoystickGallery, TheMarkerStaysOnItsPadHoweverLongItIsPushed) {
  Load();
  for (const host::Vector2 towards : {host::Vector2{1, 0}, host::Vector2{0, 1}, host::Vector2{-1, -1}}) {
    Frame(host::InputEvent::Down(kAreaCentre));
    Frame(host::InputEvent::Move(kAreaCentre + towards * 300.0f), 64 * 10);
    Frame(host::InputEvent::Up(kAreaCentre));
    // The pad is 14 x 10 around the start; the ball's radius is 0.6.
    EXPECT_LE(std::abs(Walked().x) + 0.6f, 7.0f) << Walked().x;
    EXPECT_LE(std::abs(Walked().z) + 0.6f, 5.0f) << Walked().z;
  }
  EXPECT_LT(Walked().x, -5.0f);  // it did reach the far corner
}

TEST_F(JoystickGallery, DragsElsewhereOnTheScreenLeaveTheMarkerAlone) {
  Load();
  Frame(host::InputEvent::Down({100, 300}));
  Frame(host::InputEvent::Move({400, 300}), 32);
  Frame(host::InputEvent::Up({400, 300}));
  EXPECT_TRUE(host::test::Near(Walked(), {}));
  EXPECT_FALSE(visual->mouseDownImage->enabled());
}

}  // namespace
