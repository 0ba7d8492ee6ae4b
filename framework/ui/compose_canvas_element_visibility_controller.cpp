#include "framework/ui/compose_canvas_element_visibility_controller.h"

#include "host/core/log.h"

namespace Orvane {

namespace {

// The controller on `go` other than `self` (a list naming its own object must not recurse).
IUIVisibilityController* ControllerOn(const host::GameObject* go, const IUIVisibilityController* self) {
  if (go == nullptr) return nullptr;
  for (IUIVisibilityController* c : go->GetComponents<IUIVisibilityController>()) {
    if (c != self) return c;
  }
  return nullptr;
}

}  // namespace

template <class F>
void ComposeCanvasElementVisibilityController::ForEach(F&& f) {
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

IUIVisibilityController* ComposeCanvasElementVisibilityController::First() {
  IUIVisibilityController* first =
      visibilityControllers.empty() ? nullptr : ControllerOn(visibilityControllers.front().Get(), this);
  if (first == nullptr) {
    host::Log::Error("ui.compose_empty: {}: the first listed object has no visibility controller (list of {})",
                     gameObject().name(), visibilityControllers.size());
  }
  return first;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartShowEvent() {
  IUIVisibilityController* c = First();
  return c != nullptr ? c->GetOnStartShowEvent() : detached_;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndShowEvent() {
  IUIVisibilityController* c = First();
  return c != nullptr ? c->GetOnEndShowEvent() : detached_;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnStartHideEvent() {
  IUIVisibilityController* c = First();
  return c != nullptr ? c->GetOnStartHideEvent() : detached_;
}

SubscriptionEvent& ComposeCanvasElementVisibilityController::GetOnEndHideEvent() {
  IUIVisibilityController* c = First();
  return c != nullptr ? c->GetOnEndHideEvent() : detached_;
}

}  // namespace Orvane
