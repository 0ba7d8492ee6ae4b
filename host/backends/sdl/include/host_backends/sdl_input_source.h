#pragma once
// SdlInputSource: the primary pointer and keys from SDL events. The left mouse button or the
// first finger down is the pointer (later fingers are ignored until it lifts); SDL's mouse
// events made from touches and touch events made from the mouse are skipped, so a pointer is
// never seen twice. Positions become drawable pixels of its world's Screen with the origin at
// the lower left. Losing the window's focus releases a held pointer and every held key.
#include <memory>
#include <vector>

#include "host/input/input_source.h"
#include "host_backends/sdl_core.h"

namespace host {
class Screen;
class World;
}  // namespace host

namespace host::sdl {

class SdlInputSource : public InputSource {
 public:
  // Subscribes to the SDL platform's events; positions scale to `screen`, which outlives it.
  explicit SdlInputSource(const Screen& screen);
  ~SdlInputSource() override;
  SdlInputSource(const SdlInputSource&) = delete;
  SdlInputSource& operator=(const SdlInputSource&) = delete;

  void Poll(std::int64_t frame, std::vector<InputEvent>& out) override;
  // One SDL event (the subscription calls this; tests may too).
  void HandleEvent(const SDL_Event& e);

 private:
  Vector2 MousePixels(Uint32 windowId, int x, int y) const;
  void ReleaseAll();

  const Screen& screen_;
  EventToken token_ = 0;
  std::vector<InputEvent> pending_;
  bool mouseHeld_ = false;
  bool fingerHeld_ = false;
  SDL_FingerID finger_ = 0;
  Vector2 last_;
  std::vector<KeyCode> keysHeld_;
};

// The input source of a windowed run of `world`.
std::unique_ptr<InputSource> MakeSdlInputSource(World& world);

// Our key code for an SDL key, KeyCode::None for keys we do not name.
KeyCode ToKeyCode(SDL_Keycode key);

}  // namespace host::sdl
