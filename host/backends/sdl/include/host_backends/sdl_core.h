#pragma once
// Shared SDL plumbing for the SDL backends (window and GL context, input, audio). Only backend
// code includes this header: it brings in SDL.
#include <SDL.h>

#include <functional>

#include "host/core/event.h"

namespace host::sdl {

// Reference-counted SDL subsystem start-up: each backend acquires what it uses and releases it when
// it closes; SDL quits when the last user is gone. Returns false (with SDL_GetError()) on failure.
bool Acquire(Uint32 subsystems);
void Release(Uint32 subsystems);

// Backends that read SDL events subscribe here. The SDL platform polls the event queue once per
// frame, handles window and app events itself, then hands every event to each listener in
// subscription order.
using EventListener = std::function<void(const SDL_Event&)>;
EventToken AddEventListener(EventListener listener);
void RemoveEventListener(EventToken token);
void DispatchEvent(const SDL_Event& event);

}  // namespace host::sdl
