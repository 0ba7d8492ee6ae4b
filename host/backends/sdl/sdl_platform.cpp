#include "host_backends/sdl_platform.h"

#include <cstring>

#include "host/app/screen.h"
#include "host/core/log.h"
#include "host_backends/sdl_core.h"

namespace host {

struct SdlPlatform::Impl {
  SdlWindowOptions options;
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  bool acquired = false;
  int vsync = -1;  // applied swap interval; -1 before the first frame
  // The drawable as last measured; copied into the served world's Screen.
  Screen measured;
  World* served = nullptr;

  void UpdateScreen() {
    int w = 0;
    int h = 0;
    SDL_GL_GetDrawableSize(window, &w, &h);
    measured.SetSize(w, h);
    float ddpi = 0;
    if (SDL_GetDisplayDPI(SDL_GetWindowDisplayIndex(window), &ddpi, nullptr, nullptr) == 0 && ddpi > 0) {
      measured.SetDpi(ddpi);
    }
    if (served != nullptr) served->screen() = measured;
  }
};

SdlPlatform::SdlPlatform(SdlWindowOptions options) : impl_(std::make_unique<Impl>()) {
  impl_->options = std::move(options);
}

SdlPlatform::~SdlPlatform() {
  Impl& p = *impl_;
  if (p.context != nullptr) SDL_GL_DeleteContext(p.context);
  if (p.window != nullptr) SDL_DestroyWindow(p.window);
  if (p.acquired) sdl::Release(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
}

Status SdlPlatform::Open() {
  Impl& p = *impl_;
  if (p.window != nullptr) return Status::Ok();
  if (p.options.offscreen) {
    // The override beats SDL_VIDEODRIVER from the environment: offscreen means no display.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_OVERRIDE);
  }
  // EGL on X11 too, so desktop runs take the same context path as Android.
  SDL_SetHint(SDL_HINT_VIDEO_X11_FORCE_EGL, "1");
  // Android's back button arrives as a key (KeyCode::Back, for the game to handle) instead of
  // ending the activity.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // Phones hold the game upright (read by the mobile platforms only).
  SDL_SetHint(SDL_HINT_ORIENTATIONS, "Portrait");
  if (!sdl::Acquire(SDL_INIT_VIDEO | SDL_INIT_EVENTS)) {
    return Status::Fail("window.init", std::string("cannot start SDL video: ") + SDL_GetError());
  }
  p.acquired = true;
  if (!p.options.offscreen) {
    // Without a display SDL falls back to its offscreen driver: a window nobody can see, which
    // would leave the player with a game that runs invisibly.
    const char* driver = SDL_GetCurrentVideoDriver();
    if (driver != nullptr && (std::strcmp(driver, "offscreen") == 0 || std::strcmp(driver, "dummy") == 0)) {
      return Status::Fail("window.no_display",
                          std::string("no display to open a window on (SDL video driver ") + driver + ")");
    }
  }
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  if (p.options.resizable) flags |= SDL_WINDOW_RESIZABLE;
#if defined(__ANDROID__)
  // A phone: the whole screen, immersive (SDL's activity hides the system bars for a full-screen
  // window), held in portrait like the manifest says.
  if (!p.options.offscreen) flags |= SDL_WINDOW_FULLSCREEN;
#endif
  flags |= p.options.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  p.window = SDL_CreateWindow(p.options.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, p.options.width,
                              p.options.height, flags);
  if (p.window == nullptr) {
    return Status::Fail("window.open", std::string("cannot open a window: ") + SDL_GetError());
  }
  p.context = SDL_GL_CreateContext(p.window);
  if (p.context == nullptr) {
    const std::string why = SDL_GetError();
    SDL_DestroyWindow(p.window);
    p.window = nullptr;
    return Status::Fail("window.gl", "cannot create an OpenGL ES 3.0 context: " + why);
  }
  SDL_GL_MakeCurrent(p.window, p.context);
  SetVSync(1);
  p.UpdateScreen();
  Log::Info("window.open: {}x{} ({}), driver {}", p.measured.width(), p.measured.height(),
            p.options.offscreen ? "offscreen" : "window", SDL_GetCurrentVideoDriver());
  return Status::Ok();
}

bool SdlPlatform::isOpen() const { return impl_->window != nullptr; }

bool SdlPlatform::hasWindow() const { return impl_->window != nullptr && !impl_->options.offscreen; }

void SdlPlatform::Serve(World* world) {
  impl_->served = world;
  if (world != nullptr && impl_->window != nullptr) world->screen() = impl_->measured;
}

int SdlPlatform::drawableWidth() const { return impl_->measured.width(); }
int SdlPlatform::drawableHeight() const { return impl_->measured.height(); }
float SdlPlatform::dpi() const { return impl_->measured.dpi(); }

void SdlPlatform::PumpEvents(World& world) {
  Impl& p = *impl_;
  if (p.window == nullptr) return;
  const int wanted = world.time().vSyncCount > 0 ? 1 : 0;
  if (wanted != p.vsync) SetVSync(wanted);
  SDL_Event e;
  while (SDL_PollEvent(&e) != 0) {
    switch (e.type) {
      case SDL_QUIT:
        world.Quit();
        break;
      case SDL_APP_WILLENTERBACKGROUND:
      case SDL_APP_DIDENTERBACKGROUND:
        world.SetPaused(true);
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        world.SetPaused(false);
        break;
      case SDL_WINDOWEVENT:
        switch (e.window.event) {
          case SDL_WINDOWEVENT_SIZE_CHANGED:
          case SDL_WINDOWEVENT_RESIZED:
            p.UpdateScreen();
            break;
          case SDL_WINDOWEVENT_MINIMIZED:
          case SDL_WINDOWEVENT_HIDDEN:
          case SDL_WINDOWEVENT_FOCUS_LOST:
            world.SetPaused(true);
            break;
          case SDL_WINDOWEVENT_RESTORED:
          case SDL_WINDOWEVENT_SHOWN:
          case SDL_WINDOWEVENT_FOCUS_GAINED:
            world.SetPaused(false);
            break;
          case SDL_WINDOWEVENT_CLOSE:
            world.Quit();
            break;
          default:
            break;
        }
        break;
      default:
        break;
    }
    sdl::DispatchEvent(e);
  }
}

void SdlPlatform::Present() {
  if (impl_->window != nullptr) SDL_GL_SwapWindow(impl_->window);
}

double SdlPlatform::NowSeconds() const {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

void SdlPlatform::SleepSeconds(double seconds) {
  if (seconds > 0) SDL_Delay(static_cast<Uint32>(seconds * 1000.0));
}

void SdlPlatform::SetVSync(int interval) {
  impl_->vsync = interval;
  if (impl_->context != nullptr && SDL_GL_SetSwapInterval(interval) != 0) {
    Log::Info("window.vsync: swap interval {} not available ({})", interval, SDL_GetError());
  }
}

void SdlPlatform::MakeCurrent() {
  if (impl_->window != nullptr) SDL_GL_MakeCurrent(impl_->window, impl_->context);
}

void SdlPlatform::SetSize(int width, int height) {
  if (impl_->window == nullptr) return;
  SDL_SetWindowSize(impl_->window, width, height);
  impl_->UpdateScreen();
}

}  // namespace host
