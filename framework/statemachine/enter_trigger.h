#pragma once
// EnterTrigger: fires when a collider enters its relay's volume (see trigger_volume_event.h).
//
// Content: {"type": "EnterTrigger", "trigger": {"object": "Gate", "component": "TriggerEvent"},
//           "tagCompare": "Player"}; trigger is required, tagCompare defaults to "" (every tag).
#include "framework/statemachine/trigger_volume_event.h"

namespace Orvane {

class EnterTrigger : public TriggerVolumeEvent {
 public:
  static void Describe(host::TypeBuilder<EnterTrigger>& t) { DescribeTriggerVolumeEvent(t); }

 protected:
  TriggerEvent::Notification& Source(TriggerEvent& relay) const override { return relay.OnTriggerEnteredEvent; }
};

}  // namespace Orvane
