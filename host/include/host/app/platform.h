#pragma once
// The platform under the main loop: window and app events, presenting a frame, the clock.
// Backends: headless (no window), and the SDL window with GLES 3.
#include "host/scene/world.h"

namespace host {

class Platform {
 public:
  virtual ~Platform() = default;
  // False for the headless backend.
  virtual bool hasWindow() const = 0;
  // The world this platform serves from now on (nullptr: none, before that world is destroyed).
  // A window backend sets the world's Screen here and on every resize.
  virtual void Serve(World* /*world*/) {}
  // Handles window and app events: pause/resume and quit reach the world here.
  virtual void PumpEvents(World& /*world*/) {}
  virtual void Present() {}
  // Monotonic seconds.
  virtual double NowSeconds() const = 0;
  virtual void SleepSeconds(double seconds) = 0;
};

}  // namespace host
