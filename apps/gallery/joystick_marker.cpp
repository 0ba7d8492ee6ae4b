/*
 * Slides an object over a rectangle on the ground from shared joystick data. The start position
 * taken in Awake is the centre Update clamps against.
 */
#include "joystick_marker.h"

#include <algorithm>

#include "host/content/type_registry.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace gallery {

void JoystickMarker::Awake() { centre_ = transform().position(); }

void JoystickMarker::Update() {
  if (!data) return;
  const host::Vector3 drag = data->NormalizedDrag();
  // No drag means no write, so the position is left alone, clamping included.
  if (drag.x == 0.0f && drag.y == 0.0f) return;
  const float dt = world().time().deltaTime();
  host::Vector3 p = transform().position() + host::Vector3{drag.x, 0.0f, drag.y} * (speed * dt);
  // With a centre of 10 and a half width of 6, x stays within 4..16.
  p.x = std::clamp(p.x, centre_.x - halfWidth, centre_.x + halfWidth);
  p.z = std::clamp(p.z, centre_.z - halfDepth, centre_.z + halfDepth);
  transform().SetPosition(p);
}

void JoystickMarker::Describe(host::TypeBuilder<JoystickMarker>& t) {
  t.Field("data", &JoystickMarker::data).Required();
  t.Field("speed", &JoystickMarker::speed).Range(0, 100);
  t.Field("halfWidth", &JoystickMarker::halfWidth).Range(0, 1000);
  t.Field("halfDepth", &JoystickMarker::halfDepth).Range(0, 1000);
}

}  // namespace gallery
