#pragma once
// ColliderEvent: the solid-contact twin of TriggerEvent. It relays the contact begin / stay / end
// notifications of the collider on its own object as three events carrying the host's contact
// record, and lists the records of admitted contacts that began and have not ended. The tag
// tested is that of the other collider's object (an empty tag once that object is gone).
//
// The host hands a fresh record to each notification, so an end is matched with a listed begin
// by the pair (other collider, own collider): the first listed record of the same pair is
// removed. A contact whose other collider was destroyed matches any listed record of a destroyed
// collider on the same own collider.
#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/physics/collision.h"
#include "host/scene/component.h"

namespace Orvane {

class ColliderEvent : public host::Component {
 public:
  using Notification = host::Event<const host::Collision&>;

  ColliderEvent();

  // Raised with the contact record after it was listed.
  Notification OnColliderEnteredEvent;
  // Raised with the end record after the matching listed record was removed (also when none).
  Notification OnColliderExitedEvent;
  // Raised every physics step while an admitted contact lasts.
  Notification OnColliderStayEvent;

  // Design-time settings: tags to admit (empty admits every tag) and tags to refuse.
  std::vector<std::string> TagFilter;
  std::vector<std::string> TagFilterExclude;

  // The live list (not a copy): records as they were at each contact's begin.
  const std::vector<host::Collision>& GetEnteredObjects() const { return enteredObjects_; }
  bool Admits(const std::string& tag) const;

  void OnCollisionEnter(const host::Collision& collision) override;
  void OnCollisionStay(const host::Collision& collision) override;
  void OnCollisionExit(const host::Collision& collision) override;

  static void Describe(host::TypeBuilder<ColliderEvent>& t);

 private:
  bool AdmitsContact(const host::Collision& collision) const;

  std::vector<host::Collision> enteredObjects_;
};

}  // namespace Orvane
