#pragma once
// SubscriptionEvent: the listener list of a visibility controller's notifications (callbacks
// without arguments, called in subscription order; calling it with none does nothing).
#include <functional>
#include <utility>

#include "host/core/event.h"

namespace Orvane {

class SubscriptionEvent {
 public:
  host::Event<> sEvent;

  // Appends a callback; keep the token to unsubscribe it.
  host::EventToken Subscribe(std::function<void()> callback) { return sEvent.Subscribe(std::move(callback)); }
  // Appends a callback that ends with `owner` (see host::Event).
  host::EventToken Subscribe(const host::Object& owner, std::function<void()> callback) {
    return sEvent.Subscribe(owner, std::move(callback));
  }
  // Appends obj->method; Unsubscribe(obj, method) removes it again. A host::Object's ends with it.
  template <class C, class M>
  host::EventToken Subscribe(C* obj, M method) {
    return sEvent.Subscribe(obj, method);
  }
  // Removes the last subscription with this token (false when none).
  bool Unsubscribe(host::EventToken token) { return sEvent.Unsubscribe(token); }
  // Removes the last subscription of obj->method (false when none).
  template <class C, class M>
  bool Unsubscribe(C* obj, M method) {
    return sEvent.Unsubscribe(obj, method);
  }
  void Invoke() { sEvent.Raise(); }
};

}  // namespace Orvane
