/*
 * Passes each visibility call on to one controller per listed object and lends out the first
 * object's events as its own. Calls go through ForEach and event lookups through FirstEvent; both
 * hold a ForwardGuard on the same forwarding_ flag while they work. Composites that list each
 * other therefore end in a logged error instead of endless recursion. A listed object that is gone
 * or has no other controller is passed over when forwarding.
 */
#include "framework/ui/compose_canvas_element_visibility_controller.h"

#include "host/core/log.h"

namespace Orvane {

namespace {

// The controller on `go` other than `self` (a list naming its own object must not recurse).
IUIVisibilityController* ControllerOn(const host::GameObject* go, const IUIVisibilityController* self) {
  if (go == nullptr) return nullptr;
  // The first match is used; further controllers on the same object get no call.
  for (IUIVisibilityController* c : go->GetComponents<IUIVisibilityController>()) {
    if (c != self) return c;
  }
  return nullptr;
}

// Marks a forward in progress; a second forward through the same composite (a cycle of composites
// listing each other) is refused instead of recursing without end.
class ForwardGuard {
 public:
  // entered_ takes the flag's old value before the body sets it, so the outermost guard alone has
  // entered() true.
  ForwardGuard(bool& flag, const host::GameObject& go) : flag_(flag), entered_(!flag) {
    if (!entered_) {
      host::Log::Error("ui.compose_cycle: {}: composite visibility controllers list each other; stopped here",
                       go.name());
    }
    flag_ = true;
  }
  ~ForwardGuard() {
    // A refused guard leaves the flag set, because the outer forward is still running.
    if (entered_) flag_ = false;
  }
  ForwardGuard(const ForwardGuard&) = delete;
  ForwardGuard& operator=(const ForwardGuard&) = delete;
  bool entered() const { return entered_; }

 private:
  bool& flag_;
  bool entered_;
};

}  // namespace

template <class F>
void ComposeCanvasElementVisibilityController::ForEach(F&& f) {
  // If A lists B and B lists A, A.Show calls B.Show, which calls A.Show again; that third call
  // stops here and B continues with its next entry.
  const ForwardGuard guard(forwarding_, gameObject());
  if (!guard.entered()) return;
  // Copied first: a controller's callbacks may edit the list.
  const std::vector<host::Ref<host::GameObject>> targets = visibilityControllers;
  for (const auto& go : targets) {
    if (IUIVisibilityController* c = ControllerOn(go.Get(), this)) f(*c);
  }
}

void ComposeCanvasElementVisibilityController::Show() {
  ForEach([](IUIVisibilityController& c) { c.Show(); });
}

void ComposeCanvasElementVisibilityController::Hide() {
  ForEach([](IUIVisibilityController& c) { c.Hide(); });
}

void ComposeCanvasElementVisibilityController::ShowImmediately() {
  ForEach([](IUIVisibilityController& c) { c.ShowImmediately(); });
}

void ComposeCanvasElementVisibilityController::HideImmediately() {
  ForEach([](IUIVisibilityController& c) { c.HideImmediately(); });
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::FirstEvent(
    SubscriptionEvent& (IUIVisibilityController::*get)()) {
  // Needed here too, as the first controller may itself be a composite that asks this one for its
  // event.
  const ForwardGuard guard(forwarding_, gameObject());
  if (!guard.entered()) return detached_;
  IUIVisibilityController* c = First();
  // The result is a reference, so the fallback has to be a member that outlives the call.
  return c != nullptr ? (c->*get)() : detached_;
}

IUIVisibilityController* ComposeCanvasElementVisibilityController::First() {
  IUIVisibilityController* first =
      visibilityControllers.empty() ? nullptr : ControllerOn(visibilityControllers.front().Get(), this);
  if (first == nullptr) {
    host::Log::Error("ui.compose_empty: {}: the first listed object has no visibility controller (list of {})",
                     gameObject().name(), visibilityControllers.size());
  }
  return first;
}

// Subscribers attach to the first controller's own event, so editing the list later does not move
// them, and an end event reports that controller rather than the whole group.
SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartShowEvent() {
  return FirstEvent(&IUIVisibilityController::GetOnStartShowEvent);
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndShowEvent() {
  return FirstEvent(&IUIVisibilityController::GetOnEndShowEvent);
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartHideEvent() {
  return FirstEvent(&IUIVisibilityController::GetOnStartHideEvent);
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndHideEvent() {
  return FirstEvent(&IUIVisibilityController::GetOnEndHideEvent);
}

}  // namespace Orvane
