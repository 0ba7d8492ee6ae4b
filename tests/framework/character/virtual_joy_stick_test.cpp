// The virtual joystick: the shared asset's derived values over a table of drags, the joystick fed
// by a scripted pointer, and the visual on a scaled canvas.
#include "framework/character/virtual_joy_stick.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>
#include <memory>
#include <ostream>
#include <string>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/character/character_types.h"
#include "framework/character/virtual_joy_stick_shared_data.h"
#include "framework/character/virtual_joy_stick_visual.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/ui/canvas.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/ui_module.h"
#include "host/ui/ui_system.h"

namespace {

using host::Vector3;
using host::test::Near;
using Orvane::VirtualJoyStick;
using Orvane::VirtualJoyStickSharedData;
using Orvane::VirtualJoyStickVisual;

// Follows a drag from pointer events to the images it moves. Events queued in the scripted source
// pass through the input system during a world frame to the joystick, and the shared asset asks
// whichever source it was given for its points and dragging flag. The visual reads that same
// asset, as do the checks, so both see one state. Each joystick gets its asset while its object is
// inactive. The user interface and character types are registered once for the whole program,
// before the first test, because content loading finds them by name.
class CharacterTypesEnvironment : public ::testing::Environment {
 public:
  void SetUp() override {
    host::RegisterUiTypes();
    Orvane::RegisterCharacterTypes();
  }
};
// Initialised before main runs, which is early enough for gtest to call SetUp ahead of the first
// test. gtest takes ownership and deletes the object, so nothing here may delete it.
[[maybe_unused]] ::testing::Environment* const kCharacterTypes =
    ::testing::AddGlobalTestEnvironment(new CharacterTypesEnvironment);

// A source that reports whatever the test sets.
struct FixedSource : host::Object, VirtualJoyStickSharedData::Source {
  Vector3 current, down;
  // Off unless a test turns it on; the not-dragging test relies on this default and sets only the
  // two points.
  bool dragging = false;
  Vector3 GetCurrent() const override { return current; }
  Vector3 GetMouseDown() const override { return down; }
  bool GetDragging() const override { return dragging; }
};

// ---- The asset's derived values ----

struct DragCase {
  // Becomes the suffix of the generated test name, so it must be unique in the table and hold only
  // letters, digits and underscores.
  const char* name;
  Vector3 down, current;
  bool clamp;
  // raw is current minus down, normalized is raw divided by DragSize and cut to length 1 when
  // clamp is set, and clamped is down plus normalized times DragSize.
  Vector3 raw, normalized, clamped;
};
// gtest finds this overload by argument lookup and uses it in failure messages, which would
// otherwise show the raw bytes of the struct.
void PrintTo(const DragCase& c, std::ostream* os) { *os << c.name; }

class SharedDataDrags : public ::testing::TestWithParam<DragCase> {};

TEST_P(SharedDataDrags, DeriveTheDragFromTheSource) {
  const DragCase& c = GetParam();
  VirtualJoyStickSharedData data;  // DragSize 200
  data.Clamp = c.clamp;
  FixedSource source;
  source.down = c.down;
  source.current = c.current;
  source.dragging = true;
  data.SetSource(&source);
  EXPECT_TRUE(data.Dragging());
  EXPECT_TRUE(Near(data.RawDragVector(), c.raw));
  EXPECT_TRUE(Near(data.NormalizedDrag(), c.normalized));
  EXPECT_TRUE(Near(data.ClampedCurrentMouse(), c.clamped));
  EXPECT_TRUE(Near(data.MouseDown(), c.down));
  EXPECT_TRUE(Near(data.CurrentMouse(), c.current));
}

// Rows come in pairs that differ only in clamp, up to and beyond the radius of 200. (120, 160) is
// exactly 200 long, so clamping must change nothing there. In BeyondDiagonalClamped the drag
// (-300, -400) is 500 long; cut to 200 it is (-120, -160), which puts the point at (380, 340).
// ZeroDrag has no direction to normalise and must still give zero.
INSTANTIATE_TEST_SUITE_P(
    Table, SharedDataDrags,
    ::testing::Values(
        DragCase{"InsideClamped", {100, 100, 0}, {200, 100, 0}, true, {100, 0, 0}, {0.5f, 0, 0}, {200, 100, 0}},
        DragCase{"InsideFree", {100, 100, 0}, {200, 100, 0}, false, {100, 0, 0}, {0.5f, 0, 0}, {200, 100, 0}},
        DragCase{"OnRadiusClamped", {100, 100, 0}, {220, 260, 0}, true, {120, 160, 0}, {0.6f, 0.8f, 0}, {220, 260, 0}},
        DragCase{"OnRadiusFree", {100, 100, 0}, {220, 260, 0}, false, {120, 160, 0}, {0.6f, 0.8f, 0}, {220, 260, 0}},
        DragCase{"BeyondClamped", {100, 100, 0}, {400, 100, 0}, true, {300, 0, 0}, {1, 0, 0}, {300, 100, 0}},
        DragCase{"BeyondFree", {100, 100, 0}, {400, 100, 0}, false, {300, 0, 0}, {1.5f, 0, 0}, {400, 100, 0}},
        DragCase{"BeyondDiagonalClamped",
                 {500, 500, 0},
                 {200, 100, 0},
                 true,
                 {-300, -400, 0},
                 {-0.6f, -0.8f, 0},
                 {380, 340, 0}},
        DragCase{"ZeroDrag", {300, 300, 0}, {300, 300, 0}, true, {0, 0, 0}, {0, 0, 0}, {300, 300, 0}}),
    [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

// SetSource is never called here, so each read has to answer with false or a zero vector instead
// of reaching through a null source.
TEST(SharedData, WithoutASourceReadsAtRest) {
  VirtualJoyStickSharedData data;
  data.Clamp = false;
  EXPECT_FALSE(data.Dragging());
  EXPECT_EQ(data.MouseDown(), Vector3{});
  EXPECT_EQ(data.CurrentMouse(), Vector3{});
  EXPECT_EQ(data.RawDragVector(), Vector3{});
  EXPECT_EQ(data.NormalizedDrag(), Vector3{});
  EXPECT_EQ(data.ClampedCurrentMouse(), Vector3{});
}

TEST(SharedData, ANotDraggingSourceGivesNoDragButItsPoints) {
  VirtualJoyStickSharedData data;
  FixedSource source;
  source.down = {100, 100, 0};
  source.current = {400, 100, 0};
  data.SetSource(&source);
  // The two points lie 300 apart, so the zero can only come from the dragging flag being off.
  EXPECT_EQ(data.RawDragVector(), Vector3{});
  EXPECT_EQ(data.NormalizedDrag(), Vector3{});
  EXPECT_TRUE(Near(data.ClampedCurrentMouse(), {400, 100, 0}));  // r = 0: the current point as it is
}

// The drag is (300, 0, 0). A plain division by a size of 0 would give infinity in x and NaN in y
// and z, and a joystick reading that would spread it to whatever it steers.
TEST(SharedData, ADragSizeWithoutLengthGivesNoStrengthAndNoNaN) {
  FixedSource source;
  source.down = {100, 100, 0};
  source.current = {400, 100, 0};
  source.dragging = true;
  for (const float size :
       {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN(), std::numeric_limits<float>::infinity()}) {
    SCOPED_TRACE(size);
    for (const bool clamp : {true, false}) {
      VirtualJoyStickSharedData data;
      data.DragSize = size;
      data.Clamp = clamp;
      data.SetSource(&source);
      EXPECT_EQ(data.NormalizedDrag(), Vector3{});
      // With no usable radius the clamped point collapses onto the press point. With Clamp off the
      // radius plays no part and the pointer's own position comes back.
      EXPECT_TRUE(Near(data.ClampedCurrentMouse(), clamp ? Vector3{100, 100, 0} : Vector3{400, 100, 0}));
    }
  }
}

// ---- The joystick fed by a scripted pointer ----

class JoyStickTest : public ::testing::Test {
 protected:
  JoyStickTest() {
    w.world.screen().SetSize(720, 1280);
    input.SetSource(&script);
    // The input is registered twice for two purposes: as a system so that each world frame updates
    // it, and as a service so that the joystick can find it. The test without the service removes
    // only the second.
    w.world.AddSystem(&input);
    w.world.SetService<host::Input>(&input);
    ui.Install(w.world);
    // One asset is shared by the fixture, the joysticks and the visual, so a test can change Clamp
    // or MouseDownFollow here and see the effect at once.
    data = std::make_shared<VirtualJoyStickSharedData>();
  }
  // This body runs before any member is destroyed, so the service is already cleared when the
  // world goes.
  ~JoyStickTest() override { w.world.SetService<host::Input>(nullptr); }

  VirtualJoyStick* MakeStick(const char* name = "Stick") {
    host::GameObject* go = w.Make(name);
    // Kept inactive until data is set. Activation is when the joystick makes itself the asset's
    // source, so it must not wake without one.
    go->SetActive(false);
    auto* stick = go->AddComponent<VirtualJoyStick>();
    stick->data = data;
    go->SetActive(true);
    return stick;
  }
  // One frame with these pointer events.
  void Press(host::Vector2 p) { Frame(host::InputEvent::Down(p)); }
  void Move(host::Vector2 p) { Frame(host::InputEvent::Move(p)); }
  void Release(host::Vector2 p) { Frame(host::InputEvent::Up(p)); }
  // Queues first and then runs the frame that delivers the event, so checks after the call see its
  // result. Events that must share a frame are queued directly instead.
  void Frame(const host::InputEvent& e) {
    script.Queue(e);
    w.Frames(1);
  }
  // Leaves out the press and current points on purpose: they keep their last values after a
  // release, and tests check them separately.
  void ExpectAtRest() {
    EXPECT_FALSE(data->Dragging());
    EXPECT_EQ(data->RawDragVector(), Vector3{});
    EXPECT_EQ(data->NormalizedDrag(), Vector3{});
  }

  // The services outlive the world: its components call them while it dies.
  host::ScriptedInputSource script;
  host::Input input;
  host::UiSystem ui;
  host::test::TestWorld w;
  std::shared_ptr<VirtualJoyStickSharedData> data;
};

TEST_F(JoyStickTest, APressAndDragFeedTheAssetUntilTheRelease) {
  MakeStick();
  ExpectAtRest();
  Press({100, 100});
  EXPECT_TRUE(data->Dragging());
  EXPECT_EQ(data->NormalizedDrag(), Vector3{});  // the press frame has no drag yet
  EXPECT_TRUE(Near(data->ClampedCurrentMouse(), {100, 100, 0}));
  Move({400, 100});
  EXPECT_TRUE(Near(data->RawDragVector(), {300, 0, 0}));
  EXPECT_TRUE(Near(data->NormalizedDrag(), {1, 0, 0}));
  EXPECT_TRUE(Near(data->ClampedCurrentMouse(), {300, 100, 0}));
  // No frame runs between this change and the checks below, so the derived values must be worked
  // out when read and not stored at the last move. 300 / 200 then gives 1.5.
  data->Clamp = false;
  EXPECT_TRUE(Near(data->NormalizedDrag(), {1.5f, 0, 0}));
  EXPECT_TRUE(Near(data->ClampedCurrentMouse(), {400, 100, 0}));
  Release({400, 100});
  ExpectAtRest();
  // The drag is over but the pointer's last position stays, and without a drag there is nothing to
  // clamp.
  EXPECT_TRUE(Near(data->ClampedCurrentMouse(), {400, 100, 0}));
}

TEST_F(JoyStickTest, MouseDownFollowTrailsThePressPointAtTheDragSize) {
  data->MouseDownFollow = true;
  MakeStick();
  Press({100, 100});
  EXPECT_TRUE(Near(data->MouseDown(), {100, 100, 0}));
  Move({250, 100});  // within DragSize: the press point stays
  EXPECT_TRUE(Near(data->MouseDown(), {100, 100, 0}));
  Move({400, 100});
  // The pointer is 300 from the press point, 100 more than DragSize, so the press point moves
  // those 100 towards it: 400 - 200 = 200.
  EXPECT_TRUE(Near(data->MouseDown(), {200, 100, 0}));
  EXPECT_TRUE(Near(data->RawDragVector(), {200, 0, 0}));
  Move({200, 100});  // back towards it: the press point stays where it was pulled to
  EXPECT_TRUE(Near(data->MouseDown(), {200, 100, 0}));
  Release({200, 100});
  // Also with no drag in progress: a pointer moving away pulls the press point along.
  Move({200, 600});
  // From (200, 100) to (200, 600) is 500, so the press point ends 200 short of the pointer: 600 -
  // 200 = 400.
  EXPECT_TRUE(Near(data->MouseDown(), {200, 400, 0}));
  ExpectAtRest();
}

// Both events arrive in one update. If the press won, the drag would stay on, as no further
// release is coming.
TEST_F(JoyStickTest, APressAndReleaseInOneFrameLeavesItAtRest) {
  MakeStick();
  script.Queue(host::InputEvent::Down({100, 100}));
  script.Queue(host::InputEvent::Up({100, 100}));
  w.Frames(1);
  ExpectAtRest();
}

TEST_F(JoyStickTest, TheTouchAreaDecidesWhichPressesStartADrag) {
  host::GameObject* canvasGo = w.Make("Canvas");
  canvasGo->AddComponent<host::RectTransform>();
  canvasGo->AddComponent<host::Canvas>();
  auto* area = w.Make("Area", canvasGo)->AddComponent<host::RectTransform>();
  // Anchors and pivot all sit at the lower left, so the anchored position is the area's own
  // corner: it spans x 400 to 600 and y 0 to 200.
  area->SetAnchors({0, 0}, {0, 0});
  area->SetPivot({0, 0});
  area->SetAnchoredPosition({400, 0});
  area->SetSizeDelta({200, 200});
  VirtualJoyStick* stick = MakeStick();
  stick->touchArea = area;
  w.Frames(1);

  Press({100, 100});  // outside
  Move({300, 100});
  ExpectAtRest();
  Release({300, 100});
  Press({500, 100});  // inside
  Move({700, 400});   // the drag may leave the area
  EXPECT_TRUE(data->Dragging());
  // The raw vector is about 361 long, well over DragSize, and stays uncut even though Clamp is on.
  EXPECT_TRUE(Near(data->RawDragVector(), {200, 300, 0}));
  Release({700, 400});
  ExpectAtRest();
}

TEST_F(JoyStickTest, DisablingTheJoystickMidDragEndsTheDrag) {
  VirtualJoyStick* stick = MakeStick();
  Press({100, 100});
  Move({300, 100});
  ASSERT_TRUE(data->Dragging());
  stick->SetEnabled(false);
  // Checked without a frame in between: disabling itself must end the drag, not a later update.
  ExpectAtRest();
  Release({300, 100});  // the release it never hears
  stick->SetEnabled(true);
  Move({350, 100});
  // The button went up while the joystick was disabled, so enabling it and moving must not resume
  // the old drag.
  ExpectAtRest();
}

TEST_F(JoyStickTest, TheLastJoystickCreatedIsTheSourceAndADestroyedOneLeavesTheAssetAtRest) {
  VirtualJoyStick* first = MakeStick("First");
  VirtualJoyStick* second = MakeStick("Second");
  // Each joystick takes the asset when it is activated, replacing the one before it.
  EXPECT_EQ(data->source(), second);
  Press({100, 100});
  Move({300, 100});
  ASSERT_TRUE(data->Dragging());
  w.world.Destroy(&second->gameObject());
  w.Frames(1);
  EXPECT_EQ(data->source(), nullptr);  // not the first one again: it never took the asset back
  ExpectAtRest();
  EXPECT_EQ(data->MouseDown(), Vector3{});
  // Both joysticks heard the same press and no release was sent, so the first is still dragging.
  // The asset is at rest all the same, because it reads only its source.
  EXPECT_TRUE(first->GetDragging());
}

TEST_F(JoyStickTest, WithoutAnInputServiceItStaysAtRest) {
  w.world.SetService<host::Input>(nullptr);
  host::test::LogCapture log;
  MakeStick();
  // Counted before any frame runs, so the warning has to come from activation.
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "character.no_input"), 1U);
  Press({100, 100});
  Move({300, 100});
  ExpectAtRest();
}

// ---- The visual ----

class JoyStickVisualTest : public JoyStickTest {
 protected:
  // Screen pixels per canvas unit: a pointer at pixel 100 belongs at anchored position 50.
  static constexpr float kScale = 2.0f;

  // A canvas at scale 2 with a full-screen panel holding the visual and its two images (anchored
  // at the centre, to show Awake pins them to the lower left).
  void Build() {
    MakeStick();
    host::GameObject* canvasGo = w.Make("Canvas");
    canvasGo->AddComponent<host::RectTransform>();
    canvas = canvasGo->AddComponent<host::Canvas>();
    canvas->constantScaleFactor = kScale;
    host::GameObject* panel = w.Make("Visual", canvasGo);
    panel->SetActive(false);
    auto* panelRect = panel->AddComponent<host::RectTransform>();
    // Stretched over the whole canvas with no extra size, the panel has its lower-left corner at
    // the screen's origin. Only then does a pointer position divided by the scale work as an
    // anchored position for its children.
    panelRect->SetAnchors({0, 0}, {1, 1});
    panelRect->SetSizeDelta({0, 0});
    downImage = MakeImage("Down", panel);
    currImage = MakeImage("Curr", panel);
    visual = panel->AddComponent<VirtualJoyStickVisual>();
    visual->data = data;
    visual->mouseDownImage = downImage;
    visual->mouseCurrImage = currImage;
    panel->SetActive(true);
    w.Frames(1);
  }
  host::Image* MakeImage(const char* name, host::GameObject* parent) {
    host::GameObject* go = w.Make(name, parent);
    auto* rect = go->AddComponent<host::RectTransform>();
    rect->SetSizeDelta({40, 40});
    return go->AddComponent<host::Image>();
  }
  // The centre of an image on screen, pixels, as the user interface lays it out.
  host::Vector2 ScreenCentre(host::Image* image) {
    // Laid out afresh before reading, since the rectangle on screen would otherwise lag behind a
    // position set in the last frame.
    ui.Layout();
    return image->rectTransform()->screenRect().center();
  }
  bool Shown() const { return downImage->enabled() && currImage->enabled(); }
  // Not the opposite of Shown: if just one image is enabled both return false, so a half-hidden
  // visual fails either check.
  bool Hidden() const { return !downImage->enabled() && !currImage->enabled(); }

  host::Canvas* canvas = nullptr;
  host::Image* downImage = nullptr;
  host::Image* currImage = nullptr;
  VirtualJoyStickVisual* visual = nullptr;
};

TEST_F(JoyStickVisualTest, ImagesFollowTheDragOnAScaledCanvas) {
  Build();
  EXPECT_EQ(visual->parentCanvas(), canvas);
  EXPECT_TRUE(downImage->rectTransform()->anchorMin() == host::Vector2(0, 0));
  EXPECT_TRUE(currImage->rectTransform()->anchorMax() == host::Vector2(0, 0));
  EXPECT_TRUE(Hidden());

  Press({100, 100});
  EXPECT_TRUE(Shown());
  EXPECT_TRUE(downImage->rectTransform()->anchoredPosition() == host::Vector2(50, 50));
  Move({400, 100});
  EXPECT_TRUE(currImage->rectTransform()->anchoredPosition() == host::Vector2(150, 50));  // clamped, ÷ 2
  EXPECT_TRUE(ScreenCentre(downImage) == host::Vector2(100, 100));
  // The full way round: the pointer at 400 is clamped to 300, stored as 150 canvas units, and
  // drawn at 150 * 2 = 300 again.
  EXPECT_TRUE(ScreenCentre(currImage) == host::Vector2(300, 100));
  data->Clamp = false;
  Move({400, 160});
  EXPECT_TRUE(ScreenCentre(currImage) == host::Vector2(400, 160));
  Release({400, 160});
  EXPECT_TRUE(Hidden());
}

TEST_F(JoyStickVisualTest, AnAssetWithoutAJoystickShowsNothing) {
  Build();
  // Only the joystick goes; the visual keeps its asset, which now has no source and so never
  // reports a drag.
  w.world.Destroy(&w.world.FindObjectOfType<VirtualJoyStick>()->gameObject());
  w.Frames(1);
  Press({100, 100});
  Move({300, 100});
  EXPECT_TRUE(Hidden());
}

// ---- Content ----

class JoyStickContent : public JoyStickTest {
 protected:
  // The temporary stream closes at the end of the statement, so the file is complete before a
  // loader opens it.
  void Write(const std::string& name, const std::string& text) { std::ofstream(folder / name) << text; }
  host::test::TempFolder folder{"joystick-content"};
};

TEST_F(JoyStickContent, TheAssetAndComponentsLoadByTheirFieldNames) {
  Write("stick.json", R"({"asset": "VirtualJoyStickSharedData", "DragSize": 80, "Clamp": false,
                          "MouseDownFollow": true})");
  host::FolderContentSource source(folder.path());
  host::ContentLoader loader(w.world, source);
  auto roots = loader.LoadSceneText("stick.scene.json", R"({"scene": "S", "objects": [
    {"name": "Canvas", "components": [{"type": "RectTransform"}, {"type": "Canvas"},
                                      {"type": "VirtualJoyStick", "data": "stick.json"}],
     "children": [{"name": "Visual", "components": [{"type": "RectTransform"},
        {"type": "VirtualJoyStickVisual", "data": "stick.json",
         "mouseDownImage": {"object": "Canvas/Down", "component": "Image"},
         "mouseCurrImage": {"object": "Canvas/Curr", "component": "Image"}}]},
      {"name": "Down", "components": [{"type": "RectTransform"}, {"type": "Image"}]},
      {"name": "Curr", "components": [{"type": "RectTransform"}, {"type": "Image"}]}]}]})");
  ASSERT_TRUE(roots) << roots.error().message;
  auto* stick = w.world.FindObjectOfType<VirtualJoyStick>();
  ASSERT_NE(stick, nullptr);
  ASSERT_NE(stick->data, nullptr);
  EXPECT_EQ(stick->data->DragSize, 80.0f);
  EXPECT_FALSE(stick->data->Clamp);
  EXPECT_TRUE(stick->data->MouseDownFollow);
  // True with no frame run yet, so the loader must have set data before the joystick woke.
  EXPECT_EQ(stick->data->source(), stick);
  auto* visual = w.world.FindObjectOfType<VirtualJoyStickVisual>();
  ASSERT_NE(visual, nullptr);
  EXPECT_EQ(visual->data, stick->data);  // one asset, shared
  Press({100, 100});
  Move({300, 100});  // MouseDownFollow: the press point trails at 80
  // The pointer is 200 away and the size is 80, so the press point lands at 300 - 80 = 220. The
  // remaining drag of 80 is exactly full strength.
  EXPECT_TRUE(Near(stick->data->MouseDown(), {220, 100, 0}));
  EXPECT_TRUE(Near(stick->data->NormalizedDrag(), {1, 0, 0}));
}

TEST_F(JoyStickContent, ADragSizeOutOfBoundsOrAMissingAssetIsRefused) {
  host::FolderContentSource source(folder.path());
  // Zero, a negative and a value above the upper bound. Content refuses them at load, while code
  // can still set any size, which is why the asset guards its own division too.
  for (const char* size : {"0", "-1", "1e9"}) {
    SCOPED_TRACE(size);
    const std::string name = std::string("size") + size + ".json";
    Write(name, std::string(R"({"asset": "VirtualJoyStickSharedData", "DragSize": )") + size + "}");
    host::ContentLoader loader(w.world, source);
    auto asset = loader.Load<VirtualJoyStickSharedData>(name);
    ASSERT_FALSE(asset);
    EXPECT_NE(asset.error().message.find("DragSize"), std::string::npos) << asset.error().message;
  }
  host::ContentLoader loader(w.world, source);
  auto roots = loader.LoadSceneText(
      "s.scene.json", R"({"scene": "S", "objects": [{"name": "A", "components": [{"type": "VirtualJoyStick"}]}]})");
  // One component without its required asset fails the whole scene, and the message must name the
  // field.
  ASSERT_FALSE(roots);
  EXPECT_NE(roots.error().message.find("'data': required"), std::string::npos) << roots.error().message;
}

}  // namespace
