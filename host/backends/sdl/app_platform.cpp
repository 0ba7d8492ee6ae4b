/*
 * Picks the platform for a run by trying choices in order. Browser builds go straight to the web
 * platform; elsewhere a visible window comes first, then plain headless or a hidden offscreen
 * context, depending on drawReason. Only a failed offscreen open gives null, so callers must check
 * the result.
 */
#include "host_backends/app_platform.h"

#include <cstdio>

#include "host_backends/headless_platform.h"
#include "host_backends/sdl_platform.h"
#ifdef __EMSCRIPTEN__
#include "host_backends/web_platform.h"
#endif

namespace host {

std::unique_ptr<Platform> MakeAppPlatform(const AppOptions& o, const std::string& title,
                                          const std::string& drawReason) {
#ifdef __EMSCRIPTEN__
  // The page's canvas is the only display a browser build has.
  (void)o;
  (void)drawReason;
  return MakeWebPlatform(title);
#else
  const char* app = o.appName.c_str();
  if (!o.headless) {
    SdlWindowOptions w;
    w.title = title;
    auto window = std::make_unique<SdlPlatform>(w);
    const Status s = window->Open();
    // On failure the window is destroyed at the end of this block, before any offscreen platform
    // is created.
    if (s) return window;
    std::fprintf(stderr, "%s: no window (%s): playing headless.\n", app, s.error().message.c_str());
  }
  if (drawReason.empty()) return std::make_unique<HeadlessPlatform>();
  SdlWindowOptions offscreen;
  offscreen.title = title;
  offscreen.offscreen = true;
  offscreen.hidden = true;
  offscreen.resizable = false;
  auto drawn = std::make_unique<SdlPlatform>(offscreen);
  if (Status s = drawn->Open(); !s) {
    std::fprintf(stderr, "%s: %s needs an offscreen OpenGL ES 3 context: %s\n", app, drawReason.c_str(),
                 s.error().message.c_str());
    return nullptr;
  }
  return drawn;
#endif
}

}  // namespace host
