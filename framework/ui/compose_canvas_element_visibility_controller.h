#pragma once
// ComposeCanvasElementVisibilityController: forwards every show and hide request, in list order,
// to the visibility controllers on other scene objects; its notifications are those of the first
// listed object's controller.
#include <vector>

#include "framework/ui/ui_visibility_controller.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"

namespace Orvane {

class ComposeCanvasElementVisibilityController : public host::Component, public IUIVisibilityController {
 public:
  // Objects expected to carry a visibility controller; those without one are skipped.
  std::vector<host::Ref<host::GameObject>> visibilityControllers;

  void Show() override;
  void Hide() override;
  void ShowImmediately() override;
  void HideImmediately() override;
  // The first listed object's events. With an empty list (or no controller there) the request
  // fails with a "ui.compose_empty" error and returns an event that nothing raises.
  SubscriptionEvent& GetOnStartShowEvent() override;
  SubscriptionEvent& GetOnEndShowEvent() override;
  SubscriptionEvent& GetOnStartHideEvent() override;
  SubscriptionEvent& GetOnEndHideEvent() override;

  static void Describe(host::TypeBuilder<ComposeCanvasElementVisibilityController>& t) {
    t.Field("visibilityControllers", &ComposeCanvasElementVisibilityController::visibilityControllers);
  }

 private:
  template <class F>
  void ForEach(F&& f);
  IUIVisibilityController* First();
  // The first listed controller's event through `get`; detached_ when there is none or in a cycle.
  SubscriptionEvent& FirstEvent(SubscriptionEvent& (IUIVisibilityController::*get)());

  SubscriptionEvent detached_;  // handed out when there is no first controller; never raised
  bool forwarding_ = false;     // inside a forward: composites listing each other stop here
};

}  // namespace Orvane
