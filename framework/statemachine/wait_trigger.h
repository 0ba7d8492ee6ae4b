#pragma once
// WaitTrigger: fires `time` seconds of scaled time after its state was entered (a host time scale
// of 0 holds it). Entering again restarts the wait from zero; leaving does not stop it, so a wait
// that ends after its state was left fires into a state nobody listens to.
//
// Content: {"type": "WaitTrigger", "time": 2.5}; time is 0..86400 seconds, default 1.
#include "framework/statemachine/state_event.h"
#include "host/content/type_registry.h"

namespace Orvane {

class WaitTrigger : public StateEvent {
 public:
  static constexpr float kMaxTime = 86400.0f;  // one day: content beyond it is a mistake

  // Design-time setting: seconds of scaled time.
  float time = 1.0f;

  // Stops this component's routines and starts the wait.
  void EnableTrigger() override;

  static void Describe(host::TypeBuilder<WaitTrigger>& t);
};

}  // namespace Orvane
