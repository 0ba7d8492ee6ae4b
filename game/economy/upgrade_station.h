#pragma once
// UpgradeStation: a floor area where the vehicle parks to buy upgrades. When the player's vehicle
// enters the station's trigger relay (the first TriggerEvent on the station or below it, its tag
// filter admitting only the player), the station disables the vehicle controller, moves the
// vehicle onto playerPlacement and turns its pivot to the placement's rotation (kParkSeconds
// each), and at once slides the upgrade panel in and raises closeCam to kCloseCamPriority. When
// the turn ends the controller is enabled again; once the vehicle is more than kLeaveDistance
// world units from the spot (measured every frame, inside the volume or not) the panel slides out
// and closeCam drops back to 0.
//
//   idle --enter--> parking (no control) --turned--> parked (panel open) --moved off--> idle
//
// `triggered` is set by the entry that parks and cleared only when the vehicle leaves the trigger
// volume, so driving about inside the volume never parks twice.
#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/physics/collider.h"
#include "host/render/virtual_camera.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"
#include "host/tween/tween.h"

class PlayerController;

class UpgradeStation : public host::Component {
 public:
  static constexpr float kParkSeconds = 1.0f;
  // World units off the parking spot at which the panel closes.
  static constexpr float kLeaveDistance = 0.1f;
  // closeCam's priority while parked; the follow camera's is 1, and the newer of equals wins.
  static constexpr int kCloseCamPriority = 1;

  // Design-time settings.
  host::Ref<host::Transform> playerPlacement;  // the parking spot: the vehicle's position and rotation
  host::Ref<host::VirtualCamera> closeCam;     // the close-up view while parked

  // State.
  host::Ref<Orvane::TriggerEvent> trigger;  // found in Start on this object or below it
  bool triggered = false;                   // a parking happened; cleared by the vehicle's exit

  // The vehicle is being moved onto the spot (the player has no control).
  bool isParking() const { return phase_ == Phase::Parking; }
  // The vehicle stands on the spot under the player's control, the panel open.
  bool isParked() const { return phase_ == Phase::Parked; }

  void Start() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<UpgradeStation>& t);

 private:
  enum class Phase { Idle, Parking, Parked };

  void HandleVehicleEntered(host::Collider& other);
  void HandleVehicleLeft(host::Collider& other);
  // The turn has ended: control back, then wait for the vehicle to move off the spot.
  void HandleParked();
  host::Routine CRWaitForLeaving();
  void Release();

  Phase phase_ = Phase::Idle;
  host::Ref<PlayerController> vehicle_;
  host::TweenHandle move_;
  host::TweenHandle turn_;
  host::RoutineHandle waitForLeaving_;
};
