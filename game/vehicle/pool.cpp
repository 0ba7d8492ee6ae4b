#include "game/vehicle/pool.h"

#include <cstdint>

#include "game/rig/stamping_zone.h"
#include "game/vehicle/player_controller.h"
#include "host/core/log.h"
#include "host/core/quaternion.h"
#include "host/physics/collider.h"
#include "host/physics/rigidbody.h"
#include "host/scene/world.h"
#include "host/time/time.h"
#include "host/tween/tween.h"

void Pool::Awake() {
  physics_ = world().GetService<host::PhysicsWorld>();
  if (physics_ == nullptr) {
    host::Log::Warning("pool.no_physics: pool '{}' finds no physics service; it never holds the vehicle",
                       gameObject().name());
  }
}

void Pool::Start() {
  if (Orvane::TriggerEvent* relay = trigger.Get()) {
    relay->OnTriggerEnteredEvent.Subscribe(this, &Pool::HandlePlayerEntered);
    relay->OnTriggerExitedEvent.Subscribe(this, &Pool::HandlePlayerExited);
    listenedTrigger_ = relay;
  } else {
    host::Log::Warning("pool.no_trigger: pool '{}' has no trigger; the vehicle is never held on its floor",
                       gameObject().name());
  }
  if (StampingZone* zone = GetComponent<StampingZone>()) {
    zone->OnFinished.Subscribe(this, &Pool::HandleZoneFinished);
    listenedZone_ = zone;
  } else {
    host::Log::Warning("pool.no_zone: pool '{}' has no StampingZone on its object; it never closes",
                       gameObject().name());
  }

  // Over a flat floor "PoolUpwards" keeps this rotation, so the child's world rotation is the
  // identity; aimed along a ramp's normal it carries world up onto that normal.
  host::GameObject* upwards = world().CreateObject("PoolUpwards");
  upwards->transform().SetRotation(host::Quaternion::LookRotation(host::Vector3::Up(), host::Vector3::Back()));
  host::GameObject* rotation = world().CreateObject("");
  rotation->transform().SetParent(&upwards->transform(), true);
  poolUpwards_ = &upwards->transform();
  poolRotation_ = &rotation->transform();
}

void Pool::Update() {
  if (!playerEntered || physics_ == nullptr) return;
  host::Transform* vehicle = player.Get();
  host::Transform* upwards = poolUpwards_.Get();
  host::Transform* tilt = poolRotation_.Get();
  if (vehicle == nullptr || upwards == nullptr || tilt == nullptr) return;

  const host::Vector3 at = vehicle->position();
  host::RaycastHit found;
  // Triggers are asked for explicitly: the floor and ramps are trigger colliders.
  if (!physics_->Raycast(at + host::Vector3::Up() * kRayLift, host::Vector3::Down(), found, kRayLength + kRayEndSlack,
                         static_cast<std::uint32_t>(poolLayer), host::TriggerQuery::Collide)) {
    return;
  }
  hit = found;
  upwards->SetRotation(host::Quaternion::LookRotation(hit.normal, host::Vector3::Back()));
  const PlayerController* controller = playerController.Get();
  const float maxDegrees = time().deltaTime() * (controller != nullptr ? controller->rotateSpeed : 0.0f);
  // The vehicle's heading lives on its pivot: the root only tilts.
  Place(*vehicle, {at.x, hit.point.y, at.z},
        host::Quaternion::RotateTowards(vehicle->rotation(), tilt->rotation(), maxDegrees));
}

void Pool::Place(host::Transform& vehicle, const host::Vector3& position, const host::Quaternion& rotation) {
  // The vehicle is a dynamic body (no gravity, rotation frozen) that its controller drives by
  // velocity, flat, every physics step; after each step physics writes the body's pose back to
  // the transform. Writing the transform alone would leave the body at its old pose until the
  // next step's sync, so queries in between see two vehicles. MovePosition/MoveRotation set body
  // and transform together and keep the velocity, so the drive carries on from the new height;
  // the step never changes that height itself (vertical velocity 0, and the floor and ramps are
  // triggers, so no contact pushes back). Without a body the transform is all there is.
  if (host::Rigidbody* body = playerBody_.Get()) {
    body->MovePosition(position);
    body->MoveRotation(rotation);
    return;
  }
  vehicle.SetPositionAndRotation(position, rotation);
}

void Pool::HandlePlayerEntered(host::Collider& other) {
  if (playerEntered) return;
  playerEntered = true;
  host::GameObject& vehicle = other.gameObject();
  player = &vehicle.transform();
  playerController = vehicle.GetComponent<PlayerController>();
  playerBody_ = vehicle.GetComponent<host::Rigidbody>();
  if (!playerController) {
    host::Log::Warning("pool.no_controller: '{}' entered pool '{}' without a PlayerController; it does not tilt",
                       vehicle.name(), gameObject().name());
  }
}

void Pool::HandlePlayerExited(host::Collider& /*other*/) {
  playerEntered = false;
  if (host::Transform* vehicle = player.Get()) {
    const host::Vector3 at = vehicle->position();
    Place(*vehicle, {at.x, 0.0f, at.z}, host::Quaternion::Identity());
  }
  if (isFinished) ClosePool();
}

void Pool::HandleZoneFinished() {
  isFinished = true;
  if (!playerEntered) ClosePool();
}

void Pool::ClosePool() {
  if (closed_) return;
  closed_ = true;
  if (host::GameObject* seal = closedColliders.Get()) seal->SetActive(true);
  host::TweenManager& tweens = world().tweens();
  for (const host::Ref<host::Transform>& incline : inclines) {
    if (host::Transform* t = incline.Get()) tweens.Scale(*t, {0.0f, 0.0f, 0.0f}, kInclineSeconds);
  }
  if (host::Transform* water = poolWaterPlane.Get()) {
    const host::Vector3 p = water->localPosition();
    tweens.LocalMove(*water, {p.x, 0.0f, p.z}, kWaterSeconds);
  }
}

void Pool::OnDestroy() {
  if (Orvane::TriggerEvent* relay = listenedTrigger_.Get()) {
    relay->OnTriggerEnteredEvent.Unsubscribe(this, &Pool::HandlePlayerEntered);
    relay->OnTriggerExitedEvent.Unsubscribe(this, &Pool::HandlePlayerExited);
  }
  if (StampingZone* zone = listenedZone_.Get()) zone->OnFinished.Unsubscribe(this, &Pool::HandleZoneFinished);
  // The helper node sits at the scene root: it would outlive the level otherwise.
  if (host::Transform* upwards = poolUpwards_.Get()) world().Destroy(&upwards->gameObject());
}

void Pool::Describe(host::TypeBuilder<Pool>& t) {
  t.Field("poolLayer", &Pool::poolLayer);
  t.Field("trigger", &Pool::trigger);
  t.Field("closedColliders", &Pool::closedColliders);
  t.Field("inclines", &Pool::inclines);
  t.Field("poolWaterPlane", &Pool::poolWaterPlane);
}
