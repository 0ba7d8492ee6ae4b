/*
 * Relays collision notifications as events after a tag filter, and keeps a list of the contacts
 * that are open. Enter adds a record, exit removes the matching one, and stay only passes the
 * notification on. All three go through AdmitsContact first, so a refused contact neither changes
 * the list nor raises an event.
 */
#include "framework/utils/collider_event.h"

#include <algorithm>

#include "framework/utils/tag_filter.h"
#include "host/physics/collider.h"
#include "host/scene/game_object.h"

namespace Orvane {

ColliderEvent::ColliderEvent() {
  OnColliderEnteredEvent.Subscribe([](const host::Collision&) {});
  OnColliderExitedEvent.Subscribe([](const host::Collision&) {});
  OnColliderStayEvent.Subscribe([](const host::Collision&) {});
}

void ColliderEvent::Describe(host::TypeBuilder<ColliderEvent>& t) {
  t.Field("TagFilter", &ColliderEvent::TagFilter);
  t.Field("TagFilterExclude", &ColliderEvent::TagFilterExclude);
}

bool ColliderEvent::Admits(const std::string& tag) const { return IsTagAdmitted(tag, TagFilter, TagFilterExclude); }

bool ColliderEvent::AdmitsContact(const host::Collision& collision) const {
  const host::GameObject* other = collision.gameObject();
  return Admits(other != nullptr ? other->tag() : std::string());
}

void ColliderEvent::OnCollisionEnter(const host::Collision& collision) {
  if (!AdmitsContact(collision)) return;
  enteredObjects_.push_back(collision);
  OnColliderEnteredEvent.Raise(collision);
}

void ColliderEvent::OnCollisionStay(const host::Collision& collision) {
  if (!AdmitsContact(collision)) return;
  OnColliderStayEvent.Raise(collision);
}

void ColliderEvent::OnCollisionExit(const host::Collision& collision) {
  if (!AdmitsContact(collision)) return;
  const auto it = std::find_if(enteredObjects_.begin(), enteredObjects_.end(), [&collision](const host::Collision& c) {
    // Both colliders must match: if two own colliders touch the same other one, two records are
    // listed, and the end of one contact leaves the other's record in place.
    return c.collider == collision.collider && c.thisCollider == collision.thisCollider;
  });
  if (it != enteredObjects_.end()) enteredObjects_.erase(it);
  OnColliderExitedEvent.Raise(collision);
}

}  // namespace Orvane
