/*
 * Forwards pointer down, up and click events to operations on a target component, chosen by name,
 * so the wiring can be set as data. An empty name means the event is ignored, without a warning.
 */
#include "host/ui/pointer_event_binding.h"

#include "host/content/type_registry.h"
#include "host/core/log.h"

namespace host {

void PointerEventBinding::Describe(TypeBuilder<PointerEventBinding>& t) {
  t.Field("target", &PointerEventBinding::target);
  t.Field("pointerDown", &PointerEventBinding::pointerDown);
  t.Field("pointerUp", &PointerEventBinding::pointerUp);
  t.Field("pointerClick", &PointerEventBinding::pointerClick);
}

void PointerEventBinding::OnPointerDown(const PointerEventData& e) { Call(pointerDown, e); }
void PointerEventBinding::OnPointerUp(const PointerEventData& e) { Call(pointerUp, e); }
void PointerEventBinding::OnPointerClick(const PointerEventData& e) { Call(pointerClick, e); }

void PointerEventBinding::Call(const std::string& name, const PointerEventData& e) {
  if (name.empty()) return;
  Component* c = target.Get();
  if (c == nullptr) {
    Log::Warning("ui.binding: {} has no target for '{}'", gameObject().name(), name);
    return;
  }
  // The form that takes the event is tried first, so it wins over one without parameters.
  if (c->type().InvokeCallWith(*c, name, e)) return;
  c->CallByName(name);  // an operation without parameters, or a warning that there is none
}

}  // namespace host
