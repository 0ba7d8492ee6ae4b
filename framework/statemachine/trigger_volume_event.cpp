/*
 * Turns a relay's collider event into Trigger. Awake subscribes to the event that the derived
 * class picks through Source, HandleCollider applies the tag test, and OnDestroy ends the
 * subscription.
 */
#include "framework/statemachine/trigger_volume_event.h"

#include "host/core/log.h"
#include "host/physics/collider.h"
#include "host/scene/game_object.h"

namespace Orvane {

void TriggerVolumeEvent::Awake() {
  TriggerEvent* relay = trigger.Get();
  if (relay == nullptr) {
    // Content requires the relay; a component added in code may lack it.
    host::Log::Warning("statemachine.no_trigger: the {} on '{}' has no trigger relay; it never fires", type().name(),
                       gameObject().name());
    return;
  }
  token_ = Source(*relay).Subscribe(*this, [this](host::Collider& other) { HandleCollider(other); });
  // Kept apart from trigger, which is public and may be reassigned, so that OnDestroy hands token_
  // back to the relay that issued it.
  subscribedTo_ = relay;
}

void TriggerVolumeEvent::OnDestroy() {
  if (TriggerEvent* relay = subscribedTo_.Get()) Source(*relay).Unsubscribe(token_);
  subscribedTo_.Reset();
  token_ = 0;
}

void TriggerVolumeEvent::HandleCollider(host::Collider& other) {
  if (tagCompare.empty() || other.gameObject().tag() == tagCompare) Trigger();
}

}  // namespace Orvane
