#include "game/economy/upgrade_station.h"

#include "game/economy/upgrade_ui.h"
#include "game/vehicle/player_controller.h"
#include "host/core/log.h"
#include "host/physics/rigidbody.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

namespace {

// The vehicle's body keeps the velocity of its last drive while the controller is off, and the
// controller's drive of the frame before the parking would run for one more physics step once it
// is enabled: both would push the vehicle off the spot it was just placed on.
void Halt(PlayerController& vehicle) {
  vehicle.moveDelta = {};
  if (auto* body = vehicle.GetComponent<host::Rigidbody>()) body->SetVelocity({});
}

}  // namespace

void UpgradeStation::Describe(host::TypeBuilder<UpgradeStation>& t) {
  t.Field("playerPlacement", &UpgradeStation::playerPlacement).Required();
  t.Field("closeCam", &UpgradeStation::closeCam).Required();
}

void UpgradeStation::Start() {
  trigger = GetComponentInChildren<Orvane::TriggerEvent>(true);
  Orvane::TriggerEvent* relay = trigger.Get();
  if (relay == nullptr) {
    host::Log::Warning("upgrade_station.no_trigger: UpgradeStation '{}' has no TriggerEvent on it or below it",
                       gameObject().name());
    return;
  }
  relay->OnTriggerEnteredEvent.Subscribe(this, &UpgradeStation::HandleVehicleEntered);
  relay->OnTriggerExitedEvent.Subscribe(this, &UpgradeStation::HandleVehicleLeft);
}

void UpgradeStation::OnDestroy() {
  if (Orvane::TriggerEvent* relay = trigger.Get()) {
    relay->OnTriggerEnteredEvent.Unsubscribe(this, &UpgradeStation::HandleVehicleEntered);
    relay->OnTriggerExitedEvent.Unsubscribe(this, &UpgradeStation::HandleVehicleLeft);
  }
  // Going away mid-parking (the level is replaced) must not leave the vehicle without control or
  // the panel open over the next level.
  if (phase_ == Phase::Parking) {
    move_.Kill();
    turn_.Kill();
    if (PlayerController* vehicle = vehicle_.Get()) vehicle->SetEnabled(true);
  }
  if (phase_ != Phase::Idle) Release();
}

void UpgradeStation::HandleVehicleEntered(host::Collider& other) {
  if (triggered) return;
  auto* vehicle = other.gameObject().GetComponentInParent<PlayerController>(true);
  host::Transform* spot = playerPlacement.Get();
  if (vehicle == nullptr || spot == nullptr) {
    host::Log::Warning("upgrade_station.cannot_park: '{}' entered UpgradeStation '{}' without {}",
                       other.gameObject().name(), gameObject().name(),
                       vehicle == nullptr ? "a PlayerController" : "a playerPlacement to park on");
    return;
  }
  triggered = true;
  // A parking right after the last one (the vehicle left the volume while still near the spot)
  // takes over from it.
  StopRoutine(waitForLeaving_);
  phase_ = Phase::Parking;
  vehicle_ = vehicle;
  vehicle->SetEnabled(false);
  Halt(*vehicle);

  host::TweenManager& tweens = world().tweens();
  move_.Kill();
  turn_.Kill();
  move_ = tweens.Move(vehicle->transform(), spot->position(), kParkSeconds);
  // The controller turns its pivot, never its root; without a pivot the move's end stands for the turn.
  if (host::Transform* pivot = vehicle->pivot.Get()) {
    turn_ = tweens.Rotate(*pivot, spot->rotation(), kParkSeconds);
    turn_.OnComplete([this] { HandleParked(); });
  } else {
    move_.OnComplete([this] { HandleParked(); });
  }

  if (UpgradeUI* panel = UpgradeUI::Instance()) {
    panel->Show();
  } else {
    host::Log::Warning("upgrade_station.no_panel: UpgradeStation '{}' found no UpgradeUI to show", gameObject().name());
  }
  if (host::VirtualCamera* cam = closeCam.Get()) cam->SetPriority(kCloseCamPriority);
}

void UpgradeStation::HandleVehicleLeft(host::Collider& /*other*/) { triggered = false; }

void UpgradeStation::HandleParked() {
  PlayerController* vehicle = vehicle_.Get();
  if (vehicle == nullptr) {
    Release();
    return;
  }
  Halt(*vehicle);
  vehicle->SetEnabled(true);
  phase_ = Phase::Parked;
  waitForLeaving_ = StartRoutine(CRWaitForLeaving());
}

host::Routine UpgradeStation::CRWaitForLeaving() {
  co_await host::WaitUntil{[this] {
    const PlayerController* vehicle = vehicle_.Get();
    const host::Transform* spot = playerPlacement.Get();
    if (vehicle == nullptr || spot == nullptr) return true;
    return (vehicle->transform().position() - spot->position()).Magnitude() > kLeaveDistance;
  }};
  Release();
}

void UpgradeStation::Release() {
  phase_ = Phase::Idle;
  if (UpgradeUI* panel = UpgradeUI::Instance()) panel->Hide();
  if (host::VirtualCamera* cam = closeCam.Get()) cam->SetPriority(0);
}
