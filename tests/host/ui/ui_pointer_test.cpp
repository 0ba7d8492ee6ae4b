// Pointer events: who receives a press, clicks, drags, canvas groups, scripted input.
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/ui/button.h"
#include "host/ui/canvas_group.h"
#include "host/ui/pointer_event_binding.h"
#include "host/ui/slider.h"
#include "ui_fixture.h"

namespace host::test {
namespace {

using UiPointer = UiFixture;

// Two overlapping boxes; the later sibling is drawn on top. Each case spoils the top box in one
// way and says who gets the press.
TEST_F(UiPointer, TopmostTakingElementGetsThePress) {
  struct Case {
    const char* name;
    void (*spoil)(Image& top);
    bool topGetsIt;
  };
  const Case cases[] = {
      {"as built", [](Image&) {}, true},
      {"image disabled", [](Image& i) { i.SetEnabled(false); }, false},
      {"object inactive", [](Image& i) { i.gameObject().SetActive(false); }, false},
      {"colour transparent", [](Image& i) { i.color.a = 0; }, false},
      {"group transparent", [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0); }, false},
      {"group lets rays through", [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->blocksRaycasts = false; },
       false},
      {"not a raycast target", [](Image& i) { i.raycastTarget = false; }, false},
      {"group half transparent", [](Image& i) { i.gameObject().AddComponent<CanvasGroup>()->SetAlpha(0.5f); }, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Image* bottom = Box("Bottom", {100, 100}, {100, 100});
    Image* top = Box("Top", {120, 120}, {100, 100});
    auto* rb = bottom->gameObject().AddComponent<PointerRecorder>();
    auto* rt = top->gameObject().AddComponent<PointerRecorder>();
    c.spoil(*top);
    Tap({130, 130});
    EXPECT_EQ(rt->Names(), c.topGetsIt ? "down up click" : "");
    EXPECT_EQ(rb->Names(), c.topGetsIt ? "" : "down up click");
    // Outside both: nobody.
    Tap({400, 400});
    EXPECT_EQ(rt->log.size() + rb->log.size(), 3u);
    w.world.DestroyImmediate(&bottom->gameObject());
    w.world.DestroyImmediate(&top->gameObject());
  }
}

class ScrollRecorder : public Component, public IScrollHandler {
 public:
  std::vector<PointerEventData> log;
  void OnScroll(const PointerEventData& e) override { log.push_back(e); }
};

// The wheel goes to the nearest scroll handler at the topmost element under the pointer, pressed
// or not; a press handler on the way does not stop it, and nothing under the pointer hears nothing.
TEST_F(UiPointer, WheelGoesToTheNearestScrollHandlerUnderThePointer) {
  Image* panel = Box("Panel", {200, 200}, {200, 200});
  auto* scroll = panel->gameObject().AddComponent<ScrollRecorder>();
  Image* label = Box("Label", {0, 0}, {50, 50}, &panel->gameObject());
  auto* press = label->gameObject().AddComponent<PointerRecorder>();
  Events({InputEvent::Wheel({110, 110}, {0, -2}), InputEvent::Wheel({400, 400}, {0, 1})});
  ASSERT_EQ(scroll->log.size(), 1u);
  EXPECT_EQ(scroll->log[0].scrollDelta, Vector2(0, -2));
  EXPECT_EQ(scroll->log[0].position, Vector2(110, 110));
  EXPECT_EQ(scroll->log[0].hitObject.Get(), &label->gameObject());
  EXPECT_EQ(press->Names(), "");
  // During a press, and from a scripted timeline through Input.
  Input input;
  ScriptedInputSource script;
  script.Press(0, {150, 150}).Scroll(1, {150, 150}, {0, 1}).Release(2, {150, 150});
  input.SetSource(&script);
  for (int f = 0; f < 3; ++f) {
    input.SampleInput();
    Events(input.frameEvents());
  }
  ASSERT_EQ(scroll->log.size(), 2u);
  EXPECT_EQ(scroll->log[1].scrollDelta, Vector2(0, 1));
  scroll->SetEnabled(false);
  Events({InputEvent::Wheel({150, 150}, {0, 1})});
  EXPECT_EQ(scroll->log.size(), 2u);
}

// A handler on a parent takes events for the graphics below it (a button with a label).
TEST_F(UiPointer, EventsBubbleToTheNearestHandler) {
  Image* panel = Box("Panel", {200, 200}, {200, 200});
  auto* rec = panel->gameObject().AddComponent<PointerRecorder>();
  Box("Label", {0, 0}, {50, 50}, &panel->gameObject());  // centred on the panel's lower left corner
  Tap({110, 110});                                       // the label is the topmost graphic there
  EXPECT_EQ(rec->Names(), "down up click");
}

TEST_F(UiPointer, ClickOnlyWhenReleasedOverThePressedHandler) {
  Image* a = Box("A", {100, 100}, {100, 100});
  Image* b = Box("B", {400, 100}, {100, 100});
  auto* ra = a->gameObject().AddComponent<PointerRecorder>();
  auto* rb = b->gameObject().AddComponent<PointerRecorder>();
  ui.dragThreshold = 1000;  // no drags in this test
  struct Case {
    Vector2 down, up;
    const char* a;
    const char* b;
  };
  const Case cases[] = {
      {{100, 100}, {140, 60}, "down up click", ""},  // released inside
      {{100, 100}, {300, 300}, "down up", ""},       // released over nothing: up, no click
      {{100, 100}, {400, 100}, "down up", ""},       // released over another element
      {{300, 300}, {100, 100}, "", ""},              // pressed outside, released inside
  };
  for (const Case& c : cases) {
    ra->log.clear();
    rb->log.clear();
    Events({InputEvent::Down(c.down)});
    Events({InputEvent::Move(c.up), InputEvent::Up(c.up)});
    EXPECT_EQ(ra->Names(), c.a) << c.down.x << "," << c.down.y << " -> " << c.up.x << "," << c.up.y;
    EXPECT_EQ(rb->Names(), c.b);
  }
  // The up goes to the element that took the down, wherever the release happens.
  ra->log.clear();
  Events({InputEvent::Down({100, 100}), InputEvent::Up({600, 800})});
  ASSERT_EQ(ra->log.size(), 2u);
  EXPECT_TRUE(ra->log[1].position == Vector2(600, 800));
  // A press whose release never arrived ends, without a click, when the next press comes.
  ra->log.clear();
  Events({InputEvent::Down({100, 100})});
  Events({InputEvent::Down({400, 100}), InputEvent::Up({400, 100})});
  EXPECT_EQ(ra->Names(), "down up");
  EXPECT_EQ(rb->Names(), "down up click");
}

TEST_F(UiPointer, DragBeginsPastTheThresholdAndReportsDeltas) {
  Image* area = Box("Area", {300, 300}, {400, 400});
  auto* rec = area->gameObject().AddComponent<PointerRecorder>();
  ui.dragThreshold = 10;
  Events({InputEvent::Down({200, 200})});
  Events({InputEvent::Move({205, 200})});  // under the threshold
  EXPECT_EQ(rec->Names(), "down");
  Events({InputEvent::Move({210, 203}), InputEvent::Move({220, 200})});  // one step per frame
  Events({InputEvent::Move({230, 215})});
  Events({});  // no movement: no drag step
  Events({InputEvent::Move({240, 215}), InputEvent::Up({245, 215})});
  EXPECT_EQ(rec->Names(), "down begin drag drag drag up click end");
  // Begin drag and the first step measure from the press; the steps add up to the whole move.
  EXPECT_TRUE(rec->log[1].delta == Vector2(20, 0));
  EXPECT_TRUE(rec->log[2].delta == Vector2(20, 0));
  EXPECT_TRUE(rec->log[3].delta == Vector2(10, 15));
  EXPECT_TRUE(rec->log[4].delta == Vector2(15, 0));
  EXPECT_TRUE(rec->log[4].position == Vector2(245, 215));
}

// A drag that starts on a button inside a draggable area belongs to the area: the button's press
// ends there and it does not click.
TEST_F(UiPointer, DragTakenByAnAncestorCancelsTheButtonPress) {
  Image* area = Box("Area", {300, 300}, {400, 400});
  auto* areaRec = area->gameObject().AddComponent<PointerRecorder>();
  Image* face = Box("Button", {200, 200}, {100, 100}, &area->gameObject());
  auto* button = face->gameObject().AddComponent<Button>();
  int clicks = 0;
  std::vector<bool> pressed;
  button->onClick.Subscribe([&] { ++clicks; });
  button->onPressedChanged.Subscribe([&](bool p) { pressed.push_back(p); });
  Events({InputEvent::Down({300, 300})});
  EXPECT_TRUE(button->isPressed());
  Events({InputEvent::Move({300, 340})});
  EXPECT_FALSE(button->isPressed());
  Events({InputEvent::Up({300, 300})});
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(pressed, (std::vector<bool>{true, false}));
  EXPECT_EQ(areaRec->Names(), "begin drag drag end");
  // Without the drag, the same press clicks.
  Tap({300, 300});
  EXPECT_EQ(clicks, 1);
}

TEST_F(UiPointer, CanvasGroupInteractabilityReachesButtonsAndSliders) {
  // A screen-sized panel, so positions below it are screen positions.
  GameObject* panel = &Element("Panel", {0, 0}, {720, 1280})->gameObject();
  auto* group = panel->AddComponent<CanvasGroup>();
  Image* face = Box("Button", {100, 100}, {100, 100}, panel);
  auto* button = face->gameObject().AddComponent<Button>();
  RectTransform* bar = Element("Bar", {400, 100}, {200, 20}, panel, {0, 0});
  bar->gameObject().AddComponent<Image>();
  auto* slider = bar->gameObject().AddComponent<Slider>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });

  group->interactable = false;
  w.Frames(1);  // the tint follows in LateUpdate
  Tap({100, 100});
  Tap({350, 100});
  EXPECT_EQ(clicks, 0);
  EXPECT_FLOAT_EQ(slider->value(), 0);
  EXPECT_FALSE(button->IsInteractable());
  EXPECT_EQ(face->tint(), button->disabledColor);
  // Not interactable still blocks: the press does not reach what lies below.
  auto* below = canvasObject->AddComponent<PointerRecorder>();
  Box("Backdrop", {360, 640}, {720, 1280})->gameObject().transform().SetSiblingIndex(0);
  Tap({100, 100});
  EXPECT_EQ(below->Names(), "");

  group->interactable = true;
  w.Frames(1);
  Tap({100, 100});
  Tap({350, 100});
  EXPECT_EQ(clicks, 1);
  EXPECT_FLOAT_EQ(slider->value(), 0.25f);
  EXPECT_EQ(face->tint(), button->normalColor);
}

TEST_F(UiPointer, ScriptedTimelineDrivesAButton) {
  ScriptedInputSource script;
  Input input(&script);
  // Input samples before the user interface dispatches: it must be added first.
  ui.Uninstall();
  w.world.AddSystem(&input);
  w.world.SetService<Input>(&input);
  ui.Install(w.world);
  Image* face = Box("Button", {200, 300}, {160, 60});
  auto* button = face->gameObject().AddComponent<Button>();
  int clicks = 0;
  button->onClick.Subscribe([&] { ++clicks; });
  script.Press(2, {200, 300}).Release(4, {210, 310});                      // a tap
  script.Press(6, {200, 300}).Move(7, {600, 900}).Release(8, {600, 900});  // dragged off: no click
  script.Press(10, {150, 280}).Release(10, {150, 280});                    // down and up in one frame
  w.Frames(3);
  EXPECT_TRUE(button->isPressed());
  w.Frames(9);
  EXPECT_EQ(clicks, 2);
  EXPECT_FALSE(button->isPressed());
  ui.Uninstall();
  w.world.RemoveSystem(&input);
  w.world.SetService<Input>(nullptr);
}

// Content binds pointer events to operations by name.
class BuyCounter : public Component {
 public:
  int downs = 0;
  int ups = 0;
  void BuyButtonClicked() { ++downs; }
  void BuyButtonReleased() { ++ups; }
  static void Describe(TypeBuilder<BuyCounter>& t) {
    t.Call("BuyButtonClicked", &BuyCounter::BuyButtonClicked);
    t.Call("BuyButtonReleased", &BuyCounter::BuyButtonReleased);
  }
};

TEST_F(UiPointer, BindingCallsOperationsByName) {
  Types().Register<BuyCounter>("UiTestBuyCounter");
  Image* face = Box("Buy", {100, 100}, {100, 100});
  auto* counter = face->gameObject().AddComponent<BuyCounter>();
  auto* binding = face->gameObject().AddComponent<PointerEventBinding>();
  binding->target = counter;
  binding->pointerDown = "BuyButtonClicked";
  binding->pointerUp = "BuyButtonReleased";
  Tap({100, 100});
  Tap({100, 100});
  EXPECT_EQ(counter->downs, 2);
  EXPECT_EQ(counter->ups, 2);
  LogCapture log;
  binding->target = nullptr;
  Tap({100, 100});
  EXPECT_EQ(log.Count(LogLevel::Warning, "ui.binding"), 2u);
}

// An operation that takes the pointer event gets it; others are called without it.
class DragPad : public Component {
 public:
  std::vector<PointerEventData> presses;
  int releases = 0;
  int wrongType = 0;
  void Pressed(const PointerEventData& e) { presses.push_back(e); }
  void Released() { ++releases; }
  void Counted(const int& /*n*/) { ++wrongType; }
  static void Describe(TypeBuilder<DragPad>& t) {
    t.Call("Pressed", &DragPad::Pressed);
    t.Call("Released", &DragPad::Released);
    t.Call("Counted", &DragPad::Counted);
  }
};

TEST_F(UiPointer, BindingHandsThePointerEventToOperationsThatTakeIt) {
  Types().Register<DragPad>("UiTestDragPad");
  Image* face = Box("Pad", {100, 100}, {100, 100});
  auto* pad = face->gameObject().AddComponent<DragPad>();
  auto* binding = face->gameObject().AddComponent<PointerEventBinding>();
  binding->target = pad;
  binding->pointerDown = "Pressed";
  binding->pointerUp = "Released";
  binding->pointerClick = "Counted";  // takes something else: neither called nor mistaken for one
  LogCapture log;
  // The press and a move in one batch: the down carries the press point.
  Events({InputEvent::Down({90, 110}), InputEvent::Move({140, 60}), InputEvent::Up({120, 80})});
  ASSERT_EQ(pad->presses.size(), 1U);
  EXPECT_EQ(pad->presses[0].position, Vector2(90, 110));
  EXPECT_EQ(pad->presses[0].pressPosition, Vector2(90, 110));
  EXPECT_EQ(pad->presses[0].hitObject.Get(), &face->gameObject());
  EXPECT_EQ(pad->presses[0].pressObject.Get(), &face->gameObject());
  EXPECT_EQ(pad->releases, 1);
  EXPECT_EQ(pad->wrongType, 0);
  EXPECT_EQ(log.Count(LogLevel::Warning, "call.unknown"), 1U);
  // Not a zero-argument operation either: delayed calls do not see it.
  EXPECT_FALSE(pad->type().HasCall("Pressed"));
}

// A handler that goes away during its press hears nothing more and nothing breaks.
TEST_F(UiPointer, HandlerDestroyedDuringAPress) {
  Image* a = Box("A", {100, 100}, {100, 100});
  auto* rec = a->gameObject().AddComponent<PointerRecorder>();
  Events({InputEvent::Down({100, 100})});
  EXPECT_EQ(rec->Names(), "down");
  a->gameObject().SetActive(false);
  Events({InputEvent::Move({200, 200})});
  EXPECT_EQ(rec->Names(), "down");
  w.world.Destroy(&a->gameObject());
  w.Frames(1);
  Events({InputEvent::Up({100, 100})});
  EXPECT_FALSE(ui.isPressing());
  Tap({100, 100});  // nothing there any more
}

// Destroys its object at once when the pointer is released on it (a "close" element).
class CloseOnUp : public Component, public IPointerUpHandler {
 public:
  void OnPointerUp(const PointerEventData& /*e*/) override { world().DestroyImmediate(&gameObject()); }
};

TEST_F(UiPointer, UpHandlerDestroyingItsElementAtOnceEndsTheRelease) {
  Image* a = Box("A", {100, 100}, {100, 100});
  a->gameObject().AddComponent<CloseOnUp>();
  a->gameObject().AddComponent<PointerRecorder>();  // would receive the click of a freed object
  Tap({100, 100});
  EXPECT_FALSE(ui.isPressing());
  EXPECT_EQ(w.world.Find("A"), nullptr);
  Tap({100, 100});  // nothing there any more
}

}  // namespace
}  // namespace host::test
