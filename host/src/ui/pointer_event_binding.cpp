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

void PointerEventBinding::OnPointerDown(const PointerEventData& /*e*/) { Call(pointerDown); }
void PointerEventBinding::OnPointerUp(const PointerEventData& /*e*/) { Call(pointerUp); }
void PointerEventBinding::OnPointerClick(const PointerEventData& /*e*/) { Call(pointerClick); }

void PointerEventBinding::Call(const std::string& name) {
  if (name.empty()) return;
  Component* c = target.Get();
  if (c == nullptr) {
    Log::Warning("ui.binding: {} has no target for '{}'", gameObject().name(), name);
    return;
  }
  c->CallByName(name);
}

}  // namespace host
