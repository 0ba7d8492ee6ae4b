#pragma once
// Pool: turns the stamping zone on its own object into a sunken pool. Its floor and ramps
// ("inclines") lie on `poolLayer` below ground level. While the vehicle is inside `trigger`, every
// frame a ray from 1 unit above the vehicle, 5 units straight down, finds the floor or ramp under
// it: the vehicle is set to that height and tilts towards the surface's normal at its
// controller's rotateSpeed. Leaving the volume puts it back at height 0, untilted. Once the zone
// is fully stamped and the vehicle is outside, the pool closes (once): closedColliders switch on,
// the ramps shrink to nothing in 1 s and the water plane rises to its local height 0 in 2 s.
//
// Timeline: Start subscribes to the trigger's entered/exited events and the zone's OnFinished,
// and creates the helper node "PoolUpwards" (at the scene root) with an unnamed child; OnDestroy
// unsubscribes and destroys the helper node. The floor and ramp colliders are meant to be
// triggers: nothing but the ray sets the vehicle's height (see Update).
#include <cstdint>
#include <vector>

#include "framework/utils/trigger_event.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/physics/physics_world.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace host {
class Collider;
class Rigidbody;
}  // namespace host
class PlayerController;
class StampingZone;

class Pool : public host::Component {
 public:
  // World units above the vehicle the height ray starts, and its length.
  static constexpr float kRayLift = 1.0f;
  static constexpr float kRayLength = 5.0f;
  // A floor exactly at the ray's end (4 units below the vehicle) counts, although the physics
  // query reports only hits strictly closer than its maximum distance.
  static constexpr float kRayEndSlack = 1e-3f;
  // Seconds of the closing tweens.
  static constexpr float kInclineSeconds = 1.0f;
  static constexpr float kWaterSeconds = 2.0f;

  // Design-time settings.
  std::int32_t poolLayer = 0;                        // bit per layer of the floor and ramps
  host::Ref<Orvane::TriggerEvent> trigger;           // covers the pool; admits only the vehicle
  host::Ref<host::GameObject> closedColliders;       // inactive until the pool closes
  std::vector<host::Ref<host::Transform>> inclines;  // the ramps
  host::Ref<host::Transform> poolWaterPlane;         // local height 0 is its resting height

  // State.
  host::Ref<host::Transform> player;             // the vehicle, from the collider that entered
  host::Ref<PlayerController> playerController;  // for its rotateSpeed
  bool playerEntered = false;
  bool isFinished = false;  // the zone is fully stamped
  host::RaycastHit hit;     // the last height ray that hit

  // The helper nodes: "PoolUpwards" aims along the floor normal; its child's world rotation is
  // the tilt the vehicle turns towards (identity over a flat floor). None before Start.
  host::Transform* poolUpwards() const { return poolUpwards_.Get(); }
  host::Transform* poolRotation() const { return poolRotation_.Get(); }
  // Whether the pool has closed.
  bool closed() const { return closed_; }

  void Awake() override;
  void Start() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<Pool>& t);

 private:
  void HandlePlayerEntered(host::Collider& other);
  void HandlePlayerExited(host::Collider& other);
  void HandleZoneFinished();
  void ClosePool();
  // Moves the vehicle through its body when it has one (see Update), else its transform.
  void Place(host::Transform& vehicle, const host::Vector3& position, const host::Quaternion& rotation);

  host::PhysicsWorld* physics_ = nullptr;  // looked up once, in Awake
  host::Ref<host::Rigidbody> playerBody_;
  host::Ref<Orvane::TriggerEvent> listenedTrigger_;
  host::Ref<StampingZone> listenedZone_;
  host::Ref<host::Transform> poolUpwards_;
  host::Ref<host::Transform> poolRotation_;
  bool closed_ = false;
};
