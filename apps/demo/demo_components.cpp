/*
 * Shows three ways of moving objects: rotation scaled by frame time, a coroutine that waits on
 * tween handles, and a tween whose completion callback starts the next. Start begins the coroutine
 * and the tween chain, which then run without an Update of their own. The bobber and the pulser
 * keep counters that are logged at quit.
 */
#include "demo_components.h"

#include "hud_test_driver.h"
#include "render_demo.h"
#include "ui_demo.h"

#include "host/core/log.h"
#include "host/scene/world.h"

namespace demo {

void Spinner::Update() { transform().Rotate({0, degreesPerSecond * time().deltaTime(), 0}, host::Space::World); }

void Bobber::Start() { StartRoutine(CRBob()); }

host::Routine Bobber::CRBob() {
  // The low point is read once, before the loop, so both ends stay fixed and no error builds up: a
  // start at y 2 with height 1 moves between 3 and 2 on each pass.
  const host::Vector3 low = transform().localPosition();
  const host::Vector3 high = low + host::Vector3{0, height, 0};
  while (true) {
    host::TweenHandle up = world().tweens().LocalMove(transform(), high, moveSeconds);
    co_await host::WaitUntil{[&up] { return !up.IsActive(); }};
    co_await host::WaitSeconds{pauseSeconds};
    host::TweenHandle down = world().tweens().LocalMove(transform(), low, moveSeconds).SetEase(host::Ease::InQuad);
    co_await host::WaitWhile{[&down] { return down.IsActive(); }};
    // Counted after the downward tween has ended, so a bounce still under way at quit is left out.
    ++bounces;
    co_await host::WaitSeconds{pauseSeconds};
  }
}

void Bobber::OnApplicationQuit() { host::Log::Info("demo.bobber: {} bounced {} times", gameObject().name(), bounces); }

void Pulser::Start() {
  if (!target) {
    host::Log::Warning("demo.pulser: {} has no target", gameObject().name());
    return;
  }
  Pulse(true);
}

void Pulser::Pulse(bool up) {
  // The target is looked up again for each half of the pulse, so the chain stops quietly once it
  // is gone.
  host::Transform* t = target.Get();
  if (t == nullptr) return;
  const float s = up ? scaleUp : 1.0f;
  // Completion starts the opposite half: Pulse(true) grows to 1.5, Pulse(false) shrinks to 1, and
  // the end of the shrink adds one to pulses.
  world().tweens().Scale(*t, {s, s, s}, seconds).OnComplete([this, up] {
    if (!up) ++pulses;
    Pulse(!up);
  });
}

void Pulser::OnApplicationQuit() { host::Log::Info("demo.pulser: {} pulsed {} times", gameObject().name(), pulses); }

void RegisterDemoComponents() {
  host::Types().Register<Spinner>("Spinner");
  host::Types().Register<Bobber>("Bobber");
  host::Types().Register<Pulser>("Pulser");
  host::Types().Register<GridSpawner>("GridSpawner");
  host::Types().Register<TextureScroller>("TextureScroller");
  host::Types().Register<HudTestDriver>("HudTestDriver");
  RegisterUiDemoComponents();
}

}  // namespace demo
