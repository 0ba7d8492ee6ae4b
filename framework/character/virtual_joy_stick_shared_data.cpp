/*
 * Derives joystick readings on demand from a weakly held source; nothing is cached, so readers see
 * the source's state at the moment they ask. The drag flag gates RawDragVector, on which the
 * strength and the clamped point are built, while the two plain points are passed on whether or
 * not a drag runs.
 */
#include "framework/character/virtual_joy_stick_shared_data.h"

#include <algorithm>
#include <cmath>

#include "host/content/type_registry.h"
#include "host/core/assert.h"

namespace Orvane {

void VirtualJoyStickSharedData::SetSource(Source* source) {
  // A source that is not an Object could not be watched, and would read as none.
  if (!HOST_ASSERT(source == nullptr || dynamic_cast<host::Object*>(source) != nullptr, "character.source_not_object",
                   "a joystick source must be a host::Object")) {
    return;
  }
  source_ = source;
}

host::Vector3 VirtualJoyStickSharedData::MouseDown() const {
  const Source* s = source_.Get();
  return s != nullptr ? s->GetMouseDown() : host::Vector3{};
}

host::Vector3 VirtualJoyStickSharedData::CurrentMouse() const {
  const Source* s = source_.Get();
  return s != nullptr ? s->GetCurrent() : host::Vector3{};
}

bool VirtualJoyStickSharedData::Dragging() const {
  const Source* s = source_.Get();
  return s != nullptr && s->GetDragging();
}

float VirtualJoyStickSharedData::EffectiveDragSize() const {
  // Folds NaN, infinity, zero and negatives into 0, so callers need just one test before dividing
  // by it.
  return std::isfinite(DragSize) && DragSize > 0.0f ? DragSize : 0.0f;
}

host::Vector3 VirtualJoyStickSharedData::RawDragVector() const {
  if (!Dragging()) return {};
  return CurrentMouse() - MouseDown();
}

host::Vector3 VirtualJoyStickSharedData::NormalizedDrag() const {
  const host::Vector3 raw = RawDragVector();
  const float length = raw.Magnitude();
  const float size = EffectiveDragSize();
  if (length == 0.0f || size == 0.0f) return {};
  float s = length / size;
  if (Clamp) s = std::clamp(s, 0.0f, 1.0f);
  // With size 200, a 100 pixel drag gives a vector of length 0.5; a 300 pixel drag gives s = 1.5,
  // which Clamp cuts to 1.
  return raw / length * s;
}

host::Vector3 VirtualJoyStickSharedData::ClampedCurrentMouse() const {
  const host::Vector3 current = CurrentMouse();
  if (!Clamp) return current;
  const float length = RawDragVector().Magnitude();
  // The length is also zero when no drag runs, so the point is then returned as it is.
  if (length == 0.0f) return current;
  const host::Vector3 down = MouseDown();
  const float size = EffectiveDragSize();
  if (size == 0.0f) return down;
  const float r = length / size;
  // At 300 pixels with size 200, r is 1.5 and the factor 1 / 1.5 leaves 200 pixels; up to r = 1
  // the factor is 1.
  return down + (current - down) * (std::min(r, 1.0f) / r);
}

void VirtualJoyStickSharedData::Describe(host::TypeBuilder<VirtualJoyStickSharedData>& t) {
  t.Field("DragSize", &VirtualJoyStickSharedData::DragSize).Range(kMinDragSize, kMaxDragSize);
  t.Field("Clamp", &VirtualJoyStickSharedData::Clamp);
  t.Field("MouseDownFollow", &VirtualJoyStickSharedData::MouseDownFollow);
}

}  // namespace Orvane
