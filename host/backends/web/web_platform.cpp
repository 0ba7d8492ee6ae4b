#include "host_backends/web_platform.h"

#include <emscripten.h>

#include <utility>

#include "host/core/log.h"
#include "host/storage/atomic_file.h"
#include "host_backends/sdl_platform.h"

namespace host {
namespace {

// JavaScript bodies: kept as written.
// clang-format off
// Resolves on the browser's next animation frame (a hidden tab gets none: the run waits there).
EM_ASYNC_JS(void, WaitForAnimationFrame, (), { await new Promise(resolve => requestAnimationFrame(resolve)); });

// Writes the in-memory data folder back to IndexedDB; queued behind any write-back in progress.
void PersistDataFolder() {
  MAIN_THREAD_ASYNC_EM_ASM({
    if (typeof Module.stampPersist === 'function') Module.stampPersist();
  });
}
// clang-format on

// The SDL window with the browser's pacing. It is an SdlPlatform, so the render module finds its
// window and GL context as it does on the desktop.
class WebPlatform final : public SdlPlatform {
 public:
  explicit WebPlatform(SdlWindowOptions options) : SdlPlatform(std::move(options)) {}
  void SleepSeconds(double /*seconds*/) override { WaitForAnimationFrame(); }
};

}  // namespace

std::unique_ptr<Platform> MakeWebPlatform(const std::string& title) {
  SdlWindowOptions w;
  w.title = title;
  auto window = std::make_unique<WebPlatform>(w);
  if (Status s = window->Open(); !s) {
    Log::Error("web.no_webgl2: {}", s.error().message);
    // clang-format off
    EM_ASM({
      if (typeof Module.stampNoWebGL === 'function') Module.stampNoWebGL();
    });
    // clang-format on
    return nullptr;
  }
  SetDurableWriteObserver(PersistDataFolder);
  return window;
}

}  // namespace host
