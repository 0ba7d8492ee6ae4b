#pragma once
// Components of the sample scene, showing the host at work: a per-frame spinner, a bobber driven
// by a routine with timed and condition waits, and a pulser chaining tweens through completion
// callbacks.
#include "host/scene/component.h"
#include "host/tween/tween.h"

namespace demo {

// Turns its object around the world up axis.
class Spinner : public host::Component {
 public:
  float degreesPerSecond = 90.0f;
  void Update() override;
  static void Describe(host::TypeBuilder<Spinner>& t) { t.Field("degreesPerSecond", &Spinner::degreesPerSecond); }
};

// Moves up and down by `height` forever: a tween up, a pause, a tween down, a pause.
class Bobber : public host::Component {
 public:
  float height = 1.0f;
  float moveSeconds = 0.5f;
  float pauseSeconds = 0.25f;
  int bounces = 0;
  void Start() override;
  void OnApplicationQuit() override;
  static void Describe(host::TypeBuilder<Bobber>& t) {
    t.Field("height", &Bobber::height);
    t.Field("moveSeconds", &Bobber::moveSeconds);
    t.Field("pauseSeconds", &Bobber::pauseSeconds);
  }

 private:
  host::Routine CRBob();
};

// Grows and shrinks `target` with chained scale tweens; counts finished pulses.
class Pulser : public host::Component {
 public:
  host::Ref<host::Transform> target;
  float scaleUp = 1.5f;
  float seconds = 0.4f;
  int pulses = 0;
  void Start() override;
  void OnApplicationQuit() override;
  static void Describe(host::TypeBuilder<Pulser>& t) {
    t.Field("target", &Pulser::target).Required();
    t.Field("scaleUp", &Pulser::scaleUp);
    t.Field("seconds", &Pulser::seconds);
  }

 private:
  void Pulse(bool up);
};

void RegisterDemoComponents();

}  // namespace demo
