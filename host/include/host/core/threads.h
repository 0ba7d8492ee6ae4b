#pragma once
// Whether this build can start threads. The WebAssembly build is single-threaded (threads there
// need shared memory, which a page gets only under cross-origin isolation headers that hosts of
// web demos and playable ads do not send): std::thread cannot start, and work that would run
// beside the main thread runs inline on it instead.
namespace host {

#ifdef __EMSCRIPTEN__
inline constexpr bool kThreadsAvailable = false;
#else
inline constexpr bool kThreadsAvailable = true;
#endif

}  // namespace host
