#pragma once
// ExitTrigger: fires when a collider leaves its relay's volume (see trigger_volume_event.h).
//
// Content: {"type": "ExitTrigger", "trigger": {"object": "Gate", "component": "TriggerEvent"},
//           "tagCompare": "Player"}; trigger is required, tagCompare defaults to "" (every tag).
#include "framework/statemachine/trigger_volume_event.h"

namespace Orvane {

class ExitTrigger : public TriggerVolumeEvent {
 public:
  static void Describe(host::TypeBuilder<ExitTrigger>& t) { DescribeTriggerVolumeEvent(t); }

 protected:
  TriggerEvent::Notification& Source(TriggerEvent& relay) const override { return relay.OnTriggerExitedEvent; }
};

}  // namespace Orvane
