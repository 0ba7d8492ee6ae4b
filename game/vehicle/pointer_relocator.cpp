/*
 * Casts a ray from the main camera through the pointer's screen position each frame, moves the
 * local pointer to where the ray crosses a plane, and turns its local x and y into a ground
 * position for the world pointer. Awake publishes the component as the shared instance and looks
 * up the input service; while input, a marker or the main camera is absent, both markers stay
 * where they were.
 */
#include "game/vehicle/pointer_relocator.h"

#include "host/core/log.h"
#include "host/core/ray.h"
#include "host/input/input.h"
#include "host/render/camera.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

host::Ref<PointerRelocator> PointerRelocator::instance_;

host::Vector3 PointerRelocator::GetWorldPointerPos() const {
  const host::Transform* world = worldPointer.Get();
  return world != nullptr ? world->position() : host::Vector3{};
}

void PointerRelocator::Awake() {
  instance_ = this;
  input_ = world().GetService<host::Input>();
  if (input_ == nullptr) host::Log::Warning("pointer.no_input: '{}' has no input service", gameObject().name());
  if (!localPointer || !worldPointer) {
    host::Log::Warning("pointer.no_markers: '{}' needs localPointer and worldPointer", gameObject().name());
  }
}

void PointerRelocator::Update() { RelocatePointer(); }

void PointerRelocator::RelocatePointer() {
  host::Transform* local = localPointer.Get();
  host::Transform* ground = worldPointer.Get();
  if (local == nullptr || ground == nullptr || input_ == nullptr) return;
  const host::Camera* camera = host::Camera::main(world());
  if (camera == nullptr) {
    if (!warnedNoCamera_) host::Log::Warning("pointer.no_camera: no main camera to project the pointer from");
    warnedNoCamera_ = true;
    return;
  }
  warnedNoCamera_ = false;

  const host::Ray ray = camera->ScreenPointToRay(input_->pointerPosition());
  // The plane passes through the marker's own position, so moving the marker to the crossing keeps
  // it in that plane for the next frame.
  plane = host::Plane(-local->forward(), local->position());
  // The signed distance is used whether the crossing lies ahead or behind; parallel gives 0.
  float enter = 0.0f;
  plane.Raycast(ray, enter);
  local->SetPosition(ray.GetPoint(enter));

  const host::Vector3 drag = local->localPosition();
  // Nothing is added to the old position: a drag of (2, 3) gives 3 × forward + 2 × right.
  ground->SetPosition(ground->forward() * drag.y + ground->right() * drag.x);
}

void PointerRelocator::Describe(host::TypeBuilder<PointerRelocator>& t) {
  t.Field("localPointer", &PointerRelocator::localPointer).Required();
  t.Field("worldPointer", &PointerRelocator::worldPointer).Required();
  t.Order(kExecutionOrder);
}
