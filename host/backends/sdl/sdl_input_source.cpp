#include "host_backends/sdl_input_source.h"

#include <algorithm>

#include "host/app/screen.h"
#include "host/scene/world.h"

namespace host::sdl {

KeyCode ToKeyCode(SDL_Keycode key) {
  // SDL names printable keys by their ASCII code, as we do.
  if ((key >= 32 && key < 127) || key == SDLK_BACKSPACE || key == SDLK_TAB || key == SDLK_RETURN ||
      key == SDLK_ESCAPE || key == SDLK_DELETE) {
    const auto code = static_cast<KeyCode>(key);
    return KeyName(code).empty() ? KeyCode::None : code;
  }
  switch (key) {
    case SDLK_UP:
      return KeyCode::UpArrow;
    case SDLK_DOWN:
      return KeyCode::DownArrow;
    case SDLK_LEFT:
      return KeyCode::LeftArrow;
    case SDLK_RIGHT:
      return KeyCode::RightArrow;
    case SDLK_HOME:
      return KeyCode::Home;
    case SDLK_END:
      return KeyCode::End;
    case SDLK_PAGEUP:
      return KeyCode::PageUp;
    case SDLK_PAGEDOWN:
      return KeyCode::PageDown;
    case SDLK_INSERT:
      return KeyCode::Insert;
    case SDLK_LSHIFT:
      return KeyCode::LeftShift;
    case SDLK_RSHIFT:
      return KeyCode::RightShift;
    case SDLK_LCTRL:
      return KeyCode::LeftControl;
    case SDLK_RCTRL:
      return KeyCode::RightControl;
    case SDLK_LALT:
      return KeyCode::LeftAlt;
    case SDLK_RALT:
      return KeyCode::RightAlt;
    case SDLK_AC_BACK:
      return KeyCode::Back;
    default:
      break;
  }
  if (key >= SDLK_F1 && key <= SDLK_F12) {
    return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (key - SDLK_F1));
  }
  return KeyCode::None;
}

SdlInputSource::SdlInputSource(const Screen& screen) : screen_(screen) {
  token_ = AddEventListener([this](const SDL_Event& e) { HandleEvent(e); });
}

SdlInputSource::~SdlInputSource() { RemoveEventListener(token_); }

void SdlInputSource::Poll(std::int64_t /*frame*/, std::vector<InputEvent>& out) {
  out.insert(out.end(), pending_.begin(), pending_.end());
  pending_.clear();
}

Vector2 SdlInputSource::MousePixels(Uint32 windowId, int x, int y) const {
  // Mouse positions are in window points; the drawable may have more pixels (high density).
  int w = screen_.width();
  int h = screen_.height();
  if (SDL_Window* win = SDL_GetWindowFromID(windowId)) SDL_GetWindowSize(win, &w, &h);
  const float sx = w > 0 ? static_cast<float>(screen_.width()) / static_cast<float>(w) : 1.0f;
  const float sy = h > 0 ? static_cast<float>(screen_.height()) / static_cast<float>(h) : 1.0f;
  return {static_cast<float>(x) * sx, static_cast<float>(screen_.height() - 1) - static_cast<float>(y) * sy};
}

void SdlInputSource::ReleaseAll() {
  if (mouseHeld_ || fingerHeld_) pending_.push_back(InputEvent::Up(last_));
  mouseHeld_ = false;
  fingerHeld_ = false;
  for (KeyCode k : keysHeld_) pending_.push_back(InputEvent::KeyRelease(k));
  keysHeld_.clear();
}

void SdlInputSource::HandleEvent(const SDL_Event& e) {
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (e.motion.which == SDL_TOUCH_MOUSEID || fingerHeld_) return;
      last_ = MousePixels(e.motion.windowID, e.motion.x, e.motion.y);
      pending_.push_back(InputEvent::Move(last_));
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP: {
      if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || fingerHeld_) return;
      last_ = MousePixels(e.button.windowID, e.button.x, e.button.y);
      const bool down = e.type == SDL_MOUSEBUTTONDOWN;
      if (down == mouseHeld_) {
        pending_.push_back(InputEvent::Move(last_));
        return;
      }
      mouseHeld_ = down;
      pending_.push_back(down ? InputEvent::Down(last_) : InputEvent::Up(last_));
      return;
    }
    case SDL_MOUSEWHEEL: {
      if (e.wheel.which == SDL_TOUCH_MOUSEID) return;
      // Notches with the fractions of precise wheels; a "natural scrolling" system setting flips
      // SDL's values, so flip them back: y > 0 always means turned away from the user.
      const float flip = e.wheel.direction == SDL_MOUSEWHEEL_FLIPPED ? -1.0f : 1.0f;
      const Vector2 notches{e.wheel.preciseX * flip, e.wheel.preciseY * flip};
      if (notches.x == 0.0f && notches.y == 0.0f) return;
#if SDL_VERSION_ATLEAST(2, 26, 0)
      const Vector2 at = MousePixels(e.wheel.windowID, e.wheel.mouseX, e.wheel.mouseY);
#else
      const Vector2 at = last_;
#endif
      pending_.push_back(InputEvent::Wheel(at, notches));
      return;
    }
    case SDL_FINGERDOWN:
    case SDL_FINGERMOTION:
    case SDL_FINGERUP: {
      if (e.tfinger.touchId == SDL_MOUSE_TOUCHID || mouseHeld_) return;
      if (fingerHeld_ && e.tfinger.fingerId != finger_) return;  // only the first finger points
      const Vector2 p{e.tfinger.x * static_cast<float>(screen_.width()),
                      (1.0f - e.tfinger.y) * static_cast<float>(screen_.height())};
      if (e.type == SDL_FINGERDOWN) {
        if (fingerHeld_) return;
        fingerHeld_ = true;
        finger_ = e.tfinger.fingerId;
        last_ = p;
        pending_.push_back(InputEvent::Down(p));
      } else if (fingerHeld_) {
        last_ = p;
        if (e.type == SDL_FINGERUP) fingerHeld_ = false;
        pending_.push_back(e.type == SDL_FINGERUP ? InputEvent::Up(p) : InputEvent::Move(p));
      }
      return;
    }
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      const KeyCode k = ToKeyCode(e.key.keysym.sym);
      if (k == KeyCode::None) return;
      const bool held = std::find(keysHeld_.begin(), keysHeld_.end(), k) != keysHeld_.end();
      if (e.type == SDL_KEYDOWN) {
        if (held) return;  // key repeat
        keysHeld_.push_back(k);
        pending_.push_back(InputEvent::KeyPress(k));
      } else if (held) {
        std::erase(keysHeld_, k);
        pending_.push_back(InputEvent::KeyRelease(k));
      }
      return;
    }
    case SDL_WINDOWEVENT:
      if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) ReleaseAll();
      return;
    case SDL_APP_WILLENTERBACKGROUND:
      ReleaseAll();
      return;
    default:
      return;
  }
}

std::unique_ptr<InputSource> MakeSdlInputSource(World& world) {
  return std::make_unique<SdlInputSource>(world.screen());
}

}  // namespace host::sdl
