#include "game/rig/stamping_trigger.h"

#include "game/rig/stampers_manager.h"
#include "host/core/log.h"

void StampingTrigger::Start() {
  trigger_ = GetComponent<Orvane::TriggerEvent>();
  Orvane::TriggerEvent* relay = trigger_.Get();
  if (relay == nullptr) {
    host::Log::Warning("stamping_trigger.no_relay: '{}' has no TriggerEvent; the rig never starts checking here",
                       gameObject().name());
    return;
  }
  relay->OnTriggerEnteredEvent.Subscribe(this, &StampingTrigger::PlayerEntered);
  relay->OnTriggerExitedEvent.Subscribe(this, &StampingTrigger::PlayerExited);
}

void StampingTrigger::OnDestroy() {
  leaving_ = true;
  // The trigger lives in a level: it leaves no callback behind on a relay that outlives it.
  if (Orvane::TriggerEvent* relay = trigger_.Get()) {
    // A destroyed volume sends no exit, so a vehicle still inside would cast rays on for good.
    for (const host::Ref<host::Collider>& inside : relay->GetEnteredObjects()) {
      if (host::Collider* other = inside.Get()) PlayerExited(*other);
    }
    relay->OnTriggerEnteredEvent.Unsubscribe(this, &StampingTrigger::PlayerEntered);
    relay->OnTriggerExitedEvent.Unsubscribe(this, &StampingTrigger::PlayerExited);
  }
}

void StampingTrigger::PlayerEntered(host::Collider& other) {
  if (StampersManager* rig = other.gameObject().GetComponent<StampersManager>()) rig->StartCheckingStampable();
}

bool StampingTrigger::Holds(const host::Collider& other) const {
  const Orvane::TriggerEvent* relay = trigger_.Get();
  if (leaving_ || relay == nullptr) return false;
  for (const host::Ref<host::Collider>& inside : relay->GetEnteredObjects()) {
    if (inside.Get() == &other) return true;
  }
  return false;
}

void StampingTrigger::PlayerExited(host::Collider& other) {
  // Neighbouring stamping areas may overlap around the vehicle: leaving one while still inside
  // another keeps the heads checking.
  bool held = false;
  world().ForEachObjectOfType<StampingTrigger>(
      false, [&](const StampingTrigger* area) { held = held || (area != this && area->Holds(other)); });
  if (held) return;
  if (StampersManager* rig = other.gameObject().GetComponent<StampersManager>()) rig->StopCheckingStampable();
}

void StampingTrigger::Describe(host::TypeBuilder<StampingTrigger>& /*t*/) {}
