#include "game/vehicle/joystick.h"

// Not built yet: every operation does nothing.

host::Ref<Joystick> Joystick::instance_;
void Joystick::SetVisible(bool /*visible*/) {}
void Joystick::PointerPressed() {}
void Joystick::PointerReleased() {}
void Joystick::Awake() { instance_ = this; }
void Joystick::Update() {}
void Joystick::Describe(host::TypeBuilder<Joystick>& t) {
  t.Field("maxDistance", &Joystick::maxDistance);
  t.Field("circleImage", &Joystick::circleImage);
  t.Field("dotImage", &Joystick::dotImage);
  t.Call("PointerPressed", &Joystick::PointerPressed);
  t.Call("PointerReleased", &Joystick::PointerReleased);
  t.Order(kExecutionOrder);
}
