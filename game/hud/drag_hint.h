#pragma once
// DragHint: the "Drag to drive" line. It shows until the player first drives, hides then, and
// comes back only after idleSeconds without any touch; the next drive hides it again. Showing and
// hiding fade the object's CanvasGroup over fadeSeconds (the object stays active). Scaled time.
//
// "Driving": the joystick held past the vehicle's drive threshold. "A touch": the pointer held
// anywhere (a tap on a button counts: the player is not lost).
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/ui/canvas_group.h"

namespace host {
class Input;
}

// The hint's show/hide rule, apart from the scene.
class DragHintTimer {
 public:
  explicit DragHintTimer(float idleSeconds) : idleSeconds_(idleSeconds) {}
  // One frame of `dt` seconds; whether the hint should show after it.
  bool Step(float dt, bool driving, bool touching);
  bool visible() const { return visible_; }
  float idle() const { return idle_; }

 private:
  float idleSeconds_;
  float idle_ = 0.0f;  // seconds without a touch
  bool visible_ = true;
};

class DragHint : public host::Component {
 public:
  // Design-time settings.
  float idleSeconds = 20.0f;  // without a touch before the hint returns
  float fadeSeconds = 0.3f;

  bool visible() const { return timer_.visible(); }

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<DragHint>& t);

 private:
  DragHintTimer timer_{20.0f};
  host::Ref<host::CanvasGroup> group_;
  host::Input* input_ = nullptr;
};
