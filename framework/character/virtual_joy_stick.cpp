/*
 * Polls the pointer each frame and keeps the three values that the shared asset reads back through
 * the Source getters. Awake has to find the input service first, because Update leaves them
 * untouched without it.
 */
#include "framework/character/virtual_joy_stick.h"

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/input/input.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

void VirtualJoyStick::Awake() {
  if (data) data->SetSource(this);
  input_ = world().GetService<host::Input>();
  if (input_ == nullptr) {
    host::Log::Warning("character.no_input: '{}': no input service; the joystick stays at rest", gameObject().name());
  }
}

void VirtualJoyStick::OnDisable() { dragging_ = false; }

void VirtualJoyStick::Update() {
  if (input_ == nullptr) return;
  current_ = input_->pointerPosition3();
  if (input_->GetPointerDown()) {
    const host::RectTransform* area = touchArea.Get();
    if (area == nullptr || area->ContainsScreenPoint(input_->pointerPosition())) {
      dragging_ = true;
      mouseDown_ = current_;
    }
  }
  // Handled after the press, so a tap that starts and ends within one frame leaves no drag behind.
  if (input_->GetPointerUp()) dragging_ = false;
  if (data && data->MouseDownFollow) {
    const float size = data->EffectiveDragSize();
    const host::Vector3 offset = current_ - mouseDown_;
    const float distance = offset.Magnitude();
    // With size 200 and the pointer 250 pixels right of the press point, the press point moves 50
    // right.
    if (distance > size) mouseDown_ = current_ - offset / distance * size;
  }
}

void VirtualJoyStick::Describe(host::TypeBuilder<VirtualJoyStick>& t) {
  t.Field("data", &VirtualJoyStick::data).Required();
  t.Field("touchArea", &VirtualJoyStick::touchArea);
  t.Order(kExecutionOrder);
}

}  // namespace Orvane
