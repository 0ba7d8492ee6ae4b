#pragma once
// TriggerVolumeEvent: what EnterTrigger and ExitTrigger share. They fire when a collider enters
// (leaves) the volume of a trigger relay (TriggerEvent), after the relay's own tag filters; when
// tagCompare is not empty only a collider whose object's tag is exactly tagCompare (letter case
// counts) fires them. They listen from creation (Awake) to destruction, whether or not their state
// is current: a trigger of a state that is not current fires into a state nobody listens to.
#include <string>

#include "framework/statemachine/state_event.h"
#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"

namespace Orvane {

class TriggerVolumeEvent : public StateEvent {
 public:
  // Design-time settings.
  host::Ref<TriggerEvent> trigger;
  std::string tagCompare;

  void Awake() override;
  void OnDestroy() override;

 protected:
  // The relay's event this trigger listens to.
  virtual TriggerEvent::Notification& Source(TriggerEvent& relay) const = 0;

 private:
  void HandleCollider(host::Collider& other);

  host::Ref<TriggerEvent> subscribedTo_;
  host::EventToken token_ = 0;
};

// Declares trigger (required) and tagCompare on a class derived from TriggerVolumeEvent.
template <class T>
void DescribeTriggerVolumeEvent(host::TypeBuilder<T>& t) {
  t.Field("trigger", &T::trigger).Required();
  t.Field("tagCompare", &T::tagCompare);
}

}  // namespace Orvane
