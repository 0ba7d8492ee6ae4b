#pragma once
// StampingTrigger: the trigger volume over a stamping area. When the vehicle (admitted by the
// relay's tag filter) enters, its StampersManager starts checking; when it leaves every stamping
// area (neighbouring areas may overlap around it), it stops.
#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"
#include "host/physics/collider.h"
#include "host/scene/component.h"
#include "host/core/object.h"

class StampingTrigger : public host::Component {
 public:
  Orvane::TriggerEvent* trigger() const { return trigger_.Get(); }

  // Finds the TriggerEvent on its own object and subscribes to its entered and exited events.
  void Start() override;
  // Stops the checks of every vehicle still inside (a destroyed volume sends no exit), then unsubscribes.
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StampingTrigger>& t);

 private:
  void PlayerEntered(host::Collider& other);
  void PlayerExited(host::Collider& other);
  // Whether `other` is inside this area now (false once the area is being destroyed).
  bool Holds(const host::Collider& other) const;

  host::Ref<Orvane::TriggerEvent> trigger_;
  bool leaving_ = false;
};
