#pragma once
// WebPlatform (WebAssembly builds only): the SDL window on the page's canvas with a WebGL 2 context
// (SDL's Emscripten backend over the same GLES 3 renderer), the main loop paced by the browser's
// animation frames, and the save folder in the browser's persistent storage.
//
// - SleepSeconds yields to the browser until its next animation frame (Asyncify), so the host's
//   main loop runs unchanged and the page stays responsive. A fixed --frame-dt run never sleeps; it
//   still gives the page its turn every frame, because SDL's swap and event poll yield to the
//   browser in Asyncify builds (SDL_HINT_EMSCRIPTEN_ASYNCIFY, on by default; the browser test
//   checks the page answers during such a run), without waiting for an animation frame.
// - The data folder lives in IndexedDB (IDBFS, mounted and loaded by the page before main). After
//   every durable write the folder is written back to IndexedDB, so a closed tab loses no more than
//   a killed process would.
// - A hidden tab reaches SdlPlatform as a hidden window: the world pauses (and the game saves).
#include <memory>
#include <string>

#include "host/app/platform.h"

namespace host {

// The browser's platform, or null (logged) when the canvas has no WebGL 2 context.
std::unique_ptr<Platform> MakeWebPlatform(const std::string& title);

}  // namespace host
