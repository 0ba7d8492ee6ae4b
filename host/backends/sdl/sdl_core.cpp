#include "host_backends/sdl_core.h"

#include <array>
#include <utility>

namespace host::sdl {
namespace {

// Subscribing or unsubscribing from inside a listener is safe (host::Event's guarantee).
Event<const SDL_Event&>& Listeners() {
  static Event<const SDL_Event&> listeners;
  return listeners;
}

// One count per subsystem flag SDL knows.
std::array<int, 32> gCounts{};

}  // namespace

bool Acquire(Uint32 subsystems) {
  if (SDL_InitSubSystem(subsystems) != 0) return false;
  for (int bit = 0; bit < 32; ++bit) {
    if ((subsystems & (1U << bit)) != 0) ++gCounts[static_cast<std::size_t>(bit)];
  }
  return true;
}

void Release(Uint32 subsystems) {
  SDL_QuitSubSystem(subsystems);
  bool any = false;
  for (int bit = 0; bit < 32; ++bit) {
    auto& n = gCounts[static_cast<std::size_t>(bit)];
    if ((subsystems & (1U << bit)) != 0 && n > 0) --n;
    any = any || n > 0;
  }
  if (!any) SDL_Quit();
}

EventToken AddEventListener(EventListener listener) { return Listeners().Subscribe(std::move(listener)); }

void RemoveEventListener(EventToken token) { Listeners().Unsubscribe(token); }

void DispatchEvent(const SDL_Event& event) { Listeners().Raise(event); }

}  // namespace host::sdl
