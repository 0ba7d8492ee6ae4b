#pragma once
// SdlPlatform: the SDL2 window with an OpenGL ES 3.0 context (EGL), the clock, and the app's
// window events: resize sets the Screen of the world it serves; minimise, focus loss and going to the background pause
// the world, restore resumes it; closing the window quits. Every event then goes to the SDL
// event listeners (host::sdl::DispatchEvent) for input and audio.
//
// With `offscreen` it opens SDL's offscreen video driver instead: a GL context on an EGL pbuffer
// with no display at all (headless screenshots and render tests); such a platform has no window.
// This header carries no SDL types.
#include <memory>
#include <string>

#include "host/app/platform.h"
#include "host/core/result.h"

namespace host {

struct SdlWindowOptions {
  std::string title;  // the window's caption (AppSetup::title for an app)
  int width = 720;    // pixels; portrait by default
  int height = 1280;
  bool resizable = true;
  bool hidden = false;     // for tests: a window that never shows
  bool offscreen = false;  // SDL's offscreen driver: no display needed
};

class SdlPlatform : public Platform {  // the browser build's WebPlatform derives from it
 public:
  explicit SdlPlatform(SdlWindowOptions options = {});
  ~SdlPlatform() override;
  SdlPlatform(const SdlPlatform&) = delete;
  SdlPlatform& operator=(const SdlPlatform&) = delete;

  // Opens the window and its GLES 3 context (current on this thread) and measures its drawable.
  // Fails (with SDL's reason) when there is no display or no GLES 3 driver.
  Status Open();
  bool isOpen() const;

  bool hasWindow() const override;
  // Sets the world's Screen to the drawable now and on every resize until the next Serve.
  void Serve(World* world) override;
  void PumpEvents(World& world) override;
  void Present() override;
  double NowSeconds() const override;
  void SleepSeconds(double seconds) override;

  // Swap interval: 1 waits for the display's refresh, 0 does not.
  void SetVSync(int interval);
  // Makes the context current again (after another context was used on this thread).
  void MakeCurrent();
  // Resizes the window (and the served world's Screen).
  void SetSize(int width, int height);
  // The drawable as last measured, in pixels, and the display's dots per inch.
  int drawableWidth() const;
  int drawableHeight() const;
  float dpi() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace host
