/*
 * Turns a finger drag into a direction and a pull strength that other code reads. A press places
 * the circle and sets isDragging; while that holds, Update moves the dot and derives both outputs
 * from its offset, and a release or a disable clears them. Readers get the joystick through a
 * shared instance, which is the one whose Awake ran last.
 */
#include "game/vehicle/joystick.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

host::Ref<Joystick> Joystick::instance_;

void Joystick::SetVisible(bool visible) {
  if (host::Image* circle = circleImage.Get()) circle->SetEnabled(visible);
  if (host::Image* dot = dotImage.Get()) dot->SetEnabled(visible);
}

void Joystick::PointerPressed(const host::PointerEventData& e) {
  if (host::Image* circle = circleImage.Get()) {
    host::Transform& t = circle->transform();
    // The press point, even when the finger moved on later in the same frame.
    const host::Vector2 p = e.pressPosition;
    // Only x and y follow the finger; z stays, so the circle keeps its depth.
    t.SetPosition({p.x, p.y, t.position().z});
  }
  if (host::RectTransform* dot = dot_.Get()) dot->SetAnchoredPosition({0.0f, 0.0f});
  // Clears the outputs so that nothing of an earlier drag is read before the next Update.
  normalizedVector_ = {};
  speedMultiplier_ = 0.0f;
  SetVisible(true);
  isDragging = true;
}

void Joystick::PointerReleased() {
  SetVisible(false);
  isDragging = false;
  normalizedVector_ = {};
  speedMultiplier_ = 0.0f;
}

void Joystick::OnDisable() {
  if (isDragging) PointerReleased();
}

void Joystick::Awake() {
  instance_ = this;
  input_ = world().GetService<host::Input>();
  if (input_ == nullptr) host::Log::Warning("joystick.no_input: '{}' has no input service", gameObject().name());
  if (host::Image* dot = dotImage.Get()) dot_ = dot->GetComponent<host::RectTransform>();
  if (!dot_) host::Log::Warning("joystick.no_dot: '{}' has no dot image with a layout rectangle", gameObject().name());
  SetVisible(false);
}

void Joystick::Update() {
  if (!isDragging) return;
  host::RectTransform* dot = dot_.Get();
  if (dot == nullptr || input_ == nullptr) return;
  // Placing the dot at the finger in screen pixels and reading its anchored position back gives
  // the offset from the circle's centre in canvas units, whatever the canvas scale factor.
  host::Transform& t = dot->transform();
  const host::Vector2 p = input_->pointerPosition();
  t.SetPosition({p.x, p.y, t.position().z});
  host::Vector2 offset = dot->anchoredPosition();
  // A negative maxDistance counts as 0, which pins the dot to the centre and keeps the pull at 0.
  const float reach = std::max(maxDistance, 0.0f);
  const float length = offset.Magnitude();
  // Beyond the radius the dot keeps its direction and stops at the edge: with reach 100, an offset
  // of (120, 160) has length 200 and becomes (60, 80).
  if (length > reach) {
    offset = length > 0.0f ? offset * (reach / length) : host::Vector2{};
    dot->SetAnchoredPosition(offset);
  }
  // Measured again because the offset may just have been shortened. With reach 100, an offset of
  // (30, 40) gives the direction (0.6, 0.8) and a pull of 0.5.
  const float clamped = offset.Magnitude();
  // At the exact centre there is no direction, and dividing by the length would fail.
  if (clamped > 0.0f) {
    const host::Vector2 unit = offset / clamped;
    normalizedVector_ = {unit.x, unit.y, 0.0f};
  } else {
    normalizedVector_ = {};
  }
  speedMultiplier_ = reach > 0.0f ? std::clamp(clamped / reach, 0.0f, 1.0f) : 0.0f;
}

void Joystick::Describe(host::TypeBuilder<Joystick>& t) {
  t.Field("maxDistance", &Joystick::maxDistance);
  t.Field("circleImage", &Joystick::circleImage);
  t.Field("dotImage", &Joystick::dotImage).Required();
  t.Call("PointerPressed", &Joystick::PointerPressed);
  t.Call("PointerReleased", &Joystick::PointerReleased);
  t.Order(kExecutionOrder);
}
