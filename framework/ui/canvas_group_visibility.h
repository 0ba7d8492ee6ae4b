#pragma once
// CanvasGroupVisibility: fades a panel through a canvas group's alpha and activates the panel's
// container exactly while the alpha is above 0. A full fade takes _AnimationTime seconds of scaled
// time, one step per frame; a new target during a fade turns it around without new start events.
// On an inactive object the change applies at once (with its notifications).
#include "framework/ui/ui_visibility_controller.h"
#include "host/content/type_registry.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/canvas_group.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

class CanvasGroupVisibility : public host::Component, public IUIVisibilityController {
 public:
  SubscriptionEvent onStartShow;
  SubscriptionEvent onEndShow;
  SubscriptionEvent onStartHide;
  SubscriptionEvent onEndHide;

  // Design-time settings (content names "_Container", "_CanvasGroup", "_AnimationTime",
  // "_ShowByDefault").
  host::Ref<host::RectTransform> container;  // the panel whose object is activated
  host::Ref<host::CanvasGroup> canvasGroup;  // whose alpha (0..1) fades
  float animationTime = 0.5f;                // seconds of a full fade
  bool showByDefault = false;

  // Fades in (alpha to 1) or out (alpha to 0).
  void Show() override;
  void Hide() override;
  // Alpha, container and interactable flag at once; no notifications, the fade target stays.
  void ShowImmediately() override;
  void HideImmediately() override;
  SubscriptionEvent& GetOnStartShowEvent() override { return onStartShow; }
  SubscriptionEvent& GetOnEndShowEvent() override { return onEndShow; }
  SubscriptionEvent& GetOnStartHideEvent() override { return onStartHide; }
  SubscriptionEvent& GetOnEndHideEvent() override { return onEndHide; }

  float Alpha() const;
  float TargetAlpha() const { return mTargetAlpha_; }

  // Starts in the state showByDefault names, without notifications.
  void Awake() override;
  // Deactivation stops the fade: forget it so the next Show or Hide starts a new one.
  void OnDisable() override;

  static void Describe(host::TypeBuilder<CanvasGroupVisibility>& t);

 private:
  void InvokeAlphaUpdate();
  host::Routine UpdateAlphaCR();
  void UpdateAlphaImmediately();
  void RaiseStartEvent();
  void RaiseEndEvent();
  void SetAlpha(float alpha);
  void SetContainerActive(bool active);
  bool ContainerActive() const;

  host::RoutineHandle mAlphaUpdating_;
  float mTargetAlpha_ = 0.0f;
  float alpha_ = 0.0f;  // stands in for the group's alpha when no group is set
};

}  // namespace Orvane
