// SDL events as the pointer and keys: pixels with the origin at the lower left, one pointer.
#include "host_backends/sdl_input_source.h"

#include <gtest/gtest.h>

#include "host/app/screen.h"
#include "host/input/input.h"

namespace host::sdl {
namespace {

// Builds a mouse event in SDL's window coordinates, whose origin is at the upper left. `which` is
// the mouse id, with SDL_TOUCH_MOUSEID marking events SDL made from a touch. For motion, `button`
// is ignored.
SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
  // SDL_Event is a union, so only the member that belongs to the type may be filled; the other
  // would overwrite it.
  if (type == SDL_MOUSEMOTION) {
    e.motion.x = x;
    e.motion.y = y;
    e.motion.which = which;
  } else {
    e.button.x = x;
    e.button.y = y;
    e.button.which = which;
    e.button.button = button;
  }
  return e;
}

// Finger positions are fractions of the window from 0 to 1, not pixels, measured from the upper
// left. The default touch id stands for a real touch device, unlike SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = touch;
  return e;
}

// Sets the key by its symbol, not its position on the keyboard. A `repeat` other than 0 marks a
// key down that the system generated while the key was held.
SDL_Event Key(Uint32 type, SDL_Keycode k, Uint8 repeat = 0) {
  SDL_Event e{};
  e.type = type;
  e.key.keysym.sym = k;
  e.key.repeat = repeat;
  return e;
}

class SdlInput : public ::testing::Test {
 protected:
  static Screen Portrait() {
    Screen s;
    s.SetSize(400, 800);  // no window: positions scale 1:1
    return s;
  }
  // Members are built in this order and each uses the one above it: the source reads the screen's
  // size and the input samples the source.
  Screen screen = Portrait();
  SdlInputSource source{screen};
  Input input{&source};
};

TEST_F(SdlInput, MouseIsThePointerWithYFromTheBottom) {
  // On a height of 800 the mouse's y becomes 799 - y: the top row 0 turns into 799 and the bottom
  // row 799 into 0.
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0));
  source.HandleEvent(Mouse(SDL_MOUSEMOTION, 20, 799));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  // The motion in the same frame moves the pointer, but the press point stays where the button
  // went down.
  EXPECT_EQ(input.pointerDownPosition(), Vector2(10, 799));
  EXPECT_EQ(input.pointerPosition(), Vector2(20, 0));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 30, 30, 0, SDL_BUTTON_RIGHT));  // not the pointer
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 25, 700));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerUp());
  // 799 - 700 = 99, so the release moves the pointer without a motion event before it.
  EXPECT_EQ(input.pointerPosition(), Vector2(25, 99));
}

// Fills both the precise amounts and the whole-number ones, as SDL does. The mouse position
// travels in the event itself, so a wheel turn needs no motion event first.
SDL_Event Wheel(float x, float y, int mouseX, int mouseY, Uint32 direction = SDL_MOUSEWHEEL_NORMAL, Uint32 which = 0) {
  SDL_Event e{};
  e.type = SDL_MOUSEWHEEL;
  e.wheel.preciseX = x;
  e.wheel.preciseY = y;
  // The cast cuts toward zero, so 1.5 becomes 1. A source that read these fields would lose the
  // half notch the test looks for.
  e.wheel.x = static_cast<Sint32>(x);
  e.wheel.y = static_cast<Sint32>(y);
  e.wheel.direction = direction;
  e.wheel.which = which;
  e.wheel.mouseX = mouseX;
  e.wheel.mouseY = mouseY;
  return e;
}

// The wheel arrives as scroll events at the mouse's pixel, in notches away from the user whatever
// the system's scrolling direction; touch copies and empty turns are dropped.
TEST_F(SdlInput, WheelScrollsAtTheMouseInNotchesAwayFromTheUser) {
  source.HandleEvent(Wheel(0, 1.5f, 10, 0));
  source.HandleEvent(Wheel(0, 1, 20, 799, SDL_MOUSEWHEEL_FLIPPED));
  source.HandleEvent(Wheel(0, 0, 20, 799));
  source.HandleEvent(Wheel(0, 3, 20, 799, SDL_MOUSEWHEEL_NORMAL, SDL_TOUCH_MOUSEID));
  input.SampleInput();
  // Four events went in and two come out: the empty turn and the touch copy leave no trace.
  ASSERT_EQ(input.frameEvents().size(), 2u);
  EXPECT_EQ(input.frameEvents()[0], InputEvent::Wheel({10, 799}, {0, 1.5f}));
  // A flipped direction changes the sign, so 1 becomes -1.
  EXPECT_EQ(input.frameEvents()[1], InputEvent::Wheel({20, 0}, {0, -1}));
  // The frame's scrolls are summed: 1.5 - 1 = 0.5.
  EXPECT_EQ(input.scrollDelta(), Vector2(0, 0.5f));
  EXPECT_FALSE(input.GetPointerDown());
  input.SampleInput();
  // Scrolling belongs to the frame it arrived in and falls back to zero without new events.
  EXPECT_EQ(input.scrollDelta(), Vector2(0, 0));
}

TEST_F(SdlInput, FirstFingerPointsAndDuplicatesFromTheOtherDeviceAreSkipped) {
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));                    // a second finger
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.frameEvents().size(), 1u);
  // 0.5 of 400 is 200, and 0.25 of 800 is 200 from the top, so 800 - 200 = 600 from the bottom.
  // Fingers flip against the full height, while mouse pixels flip against 799.
  EXPECT_EQ(input.pointerPosition(), Vector2(200, 600));
  // Lifting the second finger must not release a pointer that belongs to the first, so the hold
  // goes on below.
  source.HandleEvent(Finger(SDL_FINGERUP, 0.9f, 0.9f, 8));
  source.HandleEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.pointerPosition(), Vector2(200, 400));
  source.HandleEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
  // Finger 7 has already lifted, so the pointer is free to be taken; the touch id alone is what
  // rules this finger out.
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID));  // the mouse's copy
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointerDown());
}

TEST_F(SdlInput, KeysMapByCodeRepeatsAreDroppedAndFocusLossReleasesEverything) {
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_s));
  // Marked as a repeat by SDL itself, so the source can drop it before Input sees it.
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_s, 1));
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_F3));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
  input.SampleInput();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::S));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F3));
  EXPECT_EQ(ToKeyCode(SDLK_BACKSLASH), KeyCode::Backslash);
  EXPECT_EQ(ToKeyCode(SDLK_UP), KeyCode::UpArrow);
  // A key without a counterpart maps to None.
  EXPECT_EQ(ToKeyCode(SDLK_CAPSLOCK), KeyCode::None);
  // The window will not receive the key and button releases that happen while it is out of focus,
  // so without this the keys and pointer would stay held.
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  source.HandleEvent(focus);
  input.SampleInput();
  // No key up or button up was sent; these releases come from the focus event alone.
  EXPECT_TRUE(input.GetKeyUp(KeyCode::S));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::F3));
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
}

TEST_F(SdlInput, EventsReachTheSourceThroughTheSdlListeners) {
  SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 1, 799);
  // Goes through the shared dispatch instead of HandleEvent. The fixture does nothing but
  // construct the source, so construction must have registered it as a listener.
  DispatchEvent(e);
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.pointerPosition(), Vector2(1, 0));
}

}  // namespace
}  // namespace host::sdl
