/*
 * Filters the host's trigger callbacks by tag and passes the admitted ones on as events. Enter
 * appends to the list of colliders and exit erases from it, both before raising, so subscribers
 * see the updated list; stay leaves it alone.
 */
#include "framework/utils/trigger_event.h"

#include <algorithm>

#include "framework/utils/tag_filter.h"

namespace Orvane {

TriggerEvent::TriggerEvent() {
  OnTriggerEnteredEvent.Subscribe([](host::Collider&) {});
  OnTriggerExitedEvent.Subscribe([](host::Collider&) {});
  OnTriggerStayEvent.Subscribe([](host::Collider&) {});
}

void TriggerEvent::Describe(host::TypeBuilder<TriggerEvent>& t) {
  t.Field("TagFilter", &TriggerEvent::TagFilter);
  t.Field("TagFilterExclude", &TriggerEvent::TagFilterExclude);
}

bool TriggerEvent::Admits(const std::string& tag) const { return IsTagAdmitted(tag, TagFilter, TagFilterExclude); }

void TriggerEvent::OnTriggerEnter(host::Collider& other) {
  if (!Admits(other.gameObject().tag())) return;
  enteredObjects_.emplace_back(&other);
  OnTriggerEnteredEvent.Raise(other);
}

void TriggerEvent::OnTriggerStay(host::Collider& other) {
  if (!Admits(other.gameObject().tag())) return;
  OnTriggerStayEvent.Raise(other);
}

void TriggerEvent::OnTriggerExit(host::Collider& other) {
  if (!Admits(other.gameObject().tag())) return;
  // Matches by address and takes the oldest entry: with A, B, A listed, an exit of A leaves B, A.
  // An entry reading as nullptr never matches.
  const auto it = std::find_if(enteredObjects_.begin(), enteredObjects_.end(),
                               [&other](const host::Ref<host::Collider>& c) { return c.Get() == &other; });
  if (it != enteredObjects_.end()) enteredObjects_.erase(it);
  OnTriggerExitedEvent.Raise(other);
}

}  // namespace Orvane
