// SDL events as the pointer and keys: pixels with the origin at the lower left, one pointer.
#include "host_backends/sdl_input_source.h"

#include <gtest/gtest.h>

#include "host/app/screen.h"
#include "host/input/input.h"

namespace host::sdl {
namespace {

SDL_Event Mouse(Uint32 type, int x, int y, Uint32 which = 0, Uint8 button = SDL_BUTTON_LEFT) {
  SDL_Event e{};
  e.type = type;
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

SDL_Event Finger(Uint32 type, float x, float y, SDL_FingerID id, SDL_TouchID touch = 1) {
  SDL_Event e{};
  e.type = type;
  e.tfinger.x = x;
  e.tfinger.y = y;
  e.tfinger.fingerId = id;
  e.tfinger.touchId = touch;
  return e;
}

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
  Screen screen = Portrait();
  SdlInputSource source{screen};
  Input input{&source};
};

TEST_F(SdlInput, MouseIsThePointerWithYFromTheBottom) {
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 10, 0));
  source.HandleEvent(Mouse(SDL_MOUSEMOTION, 20, 799));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.pointerDownPosition(), Vector2(10, 799));
  EXPECT_EQ(input.pointerPosition(), Vector2(20, 0));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 30, 30, 0, SDL_BUTTON_RIGHT));  // not the pointer
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONUP, 25, 700));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_EQ(input.pointerPosition(), Vector2(25, 99));
}

TEST_F(SdlInput, FirstFingerPointsAndDuplicatesFromTheOtherDeviceAreSkipped) {
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.5f, 0.25f, 7));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 200, 200, SDL_TOUCH_MOUSEID));  // SDL's copy of the touch
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.9f, 0.9f, 8));                    // a second finger
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.frameEvents().size(), 1u);
  EXPECT_EQ(input.pointerPosition(), Vector2(200, 600));
  source.HandleEvent(Finger(SDL_FINGERUP, 0.9f, 0.9f, 8));
  source.HandleEvent(Finger(SDL_FINGERMOTION, 0.5f, 0.5f, 7));
  input.SampleInput();
  EXPECT_TRUE(input.GetPointer());
  EXPECT_EQ(input.pointerPosition(), Vector2(200, 400));
  source.HandleEvent(Finger(SDL_FINGERUP, 0.5f, 0.5f, 7));
  source.HandleEvent(Finger(SDL_FINGERDOWN, 0.1f, 0.1f, 1, SDL_MOUSE_TOUCHID));  // the mouse's copy
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointerDown());
}

TEST_F(SdlInput, KeysMapByCodeRepeatsAreDroppedAndFocusLossReleasesEverything) {
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_s));
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_s, 1));
  source.HandleEvent(Key(SDL_KEYDOWN, SDLK_F3));
  source.HandleEvent(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5));
  input.SampleInput();
  EXPECT_TRUE(input.GetKeyDown(KeyCode::S));
  EXPECT_TRUE(input.GetKeyDown(KeyCode::F3));
  EXPECT_EQ(ToKeyCode(SDLK_BACKSLASH), KeyCode::Backslash);
  EXPECT_EQ(ToKeyCode(SDLK_UP), KeyCode::UpArrow);
  EXPECT_EQ(ToKeyCode(SDLK_CAPSLOCK), KeyCode::None);
  SDL_Event focus{};
  focus.type = SDL_WINDOWEVENT;
  focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  source.HandleEvent(focus);
  input.SampleInput();
  EXPECT_TRUE(input.GetKeyUp(KeyCode::S));
  EXPECT_TRUE(input.GetKeyUp(KeyCode::F3));
  EXPECT_TRUE(input.GetPointerUp());
  EXPECT_FALSE(input.GetPointer());
}

TEST_F(SdlInput, EventsReachTheSourceThroughTheSdlListeners) {
  SDL_Event e = Mouse(SDL_MOUSEBUTTONDOWN, 1, 799);
  DispatchEvent(e);
  input.SampleInput();
  EXPECT_TRUE(input.GetPointerDown());
  EXPECT_EQ(input.pointerPosition(), Vector2(1, 0));
}

}  // namespace
}  // namespace host::sdl
