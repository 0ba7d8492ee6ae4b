#include "host_backends/sdl_core.h"

#include <algorithm>
#include <array>
#include <utility>
#include <vector>

namespace host::sdl {
namespace {

struct Listener {
  int token;
  EventListener callback;
};

std::vector<Listener>& Listeners() {
  static std::vector<Listener> listeners;
  return listeners;
}
int gNextToken = 1;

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

int AddEventListener(EventListener listener) {
  const int token = gNextToken++;
  Listeners().push_back({token, std::move(listener)});
  return token;
}

void RemoveEventListener(int token) {
  std::erase_if(Listeners(), [token](const Listener& l) { return l.token == token; });
}

void DispatchEvent(const SDL_Event& event) {
  // By index: a listener may subscribe or unsubscribe others while it runs.
  auto& list = Listeners();
  for (std::size_t i = 0; i < list.size(); ++i) {
    auto callback = list[i].callback;
    callback(event);
  }
}

}  // namespace host::sdl
