#pragma once
// RectTransformTween: slides a panel between its place (anchored position (0, 0), shown) and
// hidePosition (hidden). normalizedTime_ runs 0 (shown) .. 1 (hidden); the panel sits at
// lerp((0, 0), hidePosition, clamp01(normalizedTime_)). A full slide takes transitionDuration
// seconds of scaled time, one step per frame, without easing.
#include "framework/ui/ui_visibility_controller.h"
#include "host/content/type_registry.h"
#include "host/core/vector2.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/ui/rect_transform.h"

namespace Orvane {

class RectTransformTween : public host::Component, public IUIVisibilityController {
 public:
  SubscriptionEvent onStartShow;
  SubscriptionEvent onEndShow;
  SubscriptionEvent onStartHide;
  SubscriptionEvent onEndHide;

  float transitionDuration = 0.3f;         // seconds of a full slide
  host::Vector2 hidePosition{0.0f, 0.0f};  // anchored position when hidden, canvas units
  bool showByDefault = false;
  host::Ref<host::RectTransform> container;  // the panel that slides

  // Stops a running slide and slides towards shown (Show) or hidden (Hide) from where it is.
  void Show() override;
  void Hide() override;
  // Stops a running slide and places the panel at once; no notifications, the target stays.
  void ShowImmediately() override;
  void HideImmediately() override;
  SubscriptionEvent& GetOnStartShowEvent() override { return onStartShow; }
  SubscriptionEvent& GetOnEndShowEvent() override { return onEndShow; }
  SubscriptionEvent& GetOnStartHideEvent() override { return onStartHide; }
  SubscriptionEvent& GetOnEndHideEvent() override { return onEndHide; }

  float NormalizedTime() const { return normalizedTime_; }

  // Starts shown or hidden as showByDefault says, without notifications.
  void Awake() override;

  static void Describe(host::TypeBuilder<RectTransformTween>& t);

 private:
  void StartSlide(float target);
  host::Routine AnimationCR();
  void Place();
  void StopSlide();

  host::RoutineHandle animationCr_;
  float normalizedTime_ = 0.0f;
  float targetNormalizedTime_ = 0.0f;
};

}  // namespace Orvane
