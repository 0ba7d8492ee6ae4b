#pragma once
// TriggerEvent: relays the trigger notifications of the collider on its own object as three
// events, and keeps the list of colliders inside the volume. Only colliders whose object's tag
// passes TagFilter / TagFilterExclude (see tag_filter.h) count: a refused one changes nothing and
// raises nothing. Filters are read at every notification, so run-time changes apply at once.
//
// enteredObjects holds admitted colliders that entered and have not left, in entry order; a
// collider that enters twice without leaving is listed twice, and one exit removes one entry.
// When a collider inside is destroyed or disabled the host may send no exit: its entry stays and
// reads as nullptr once the collider is gone.
//
// Each event starts with one empty callback, so raising never needs a subscriber check. An
// exception thrown by a subscriber stops the remaining subscribers of that notification; the list
// has already been updated by then.
#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/physics/collider.h"
#include "host/scene/component.h"
#include "host/core/object.h"

namespace Orvane {

class TriggerEvent : public host::Component {
 public:
  using Notification = host::Event<host::Collider&>;

  TriggerEvent();

  // Raised with the other collider after it was listed.
  Notification OnTriggerEnteredEvent;
  // Raised with the other collider after its first entry was removed (also when none was listed).
  Notification OnTriggerExitedEvent;
  // Raised every physics step while an admitted collider stays inside.
  Notification OnTriggerStayEvent;

  // Design-time settings: tags to admit (empty admits every tag) and tags to refuse.
  std::vector<std::string> TagFilter;
  std::vector<std::string> TagFilterExclude;

  // The live list (not a copy); changed only by admitted enter and exit notifications.
  const std::vector<host::Ref<host::Collider>>& GetEnteredObjects() const { return enteredObjects_; }
  // Whether an object with this tag passes the filters as they are now.
  bool Admits(const std::string& tag) const;

  void OnTriggerEnter(host::Collider& other) override;
  void OnTriggerStay(host::Collider& other) override;
  void OnTriggerExit(host::Collider& other) override;

  static void Describe(host::TypeBuilder<TriggerEvent>& t);

 private:
  std::vector<host::Ref<host::Collider>> enteredObjects_;
};

}  // namespace Orvane
