#pragma once
// IUIVisibilityController: shows and hides a user-interface panel, animated or at once, and tells
// listeners when a show or a hide starts and ends. Callers find it on a panel's scene object with
// GetComponent<Orvane::IUIVisibilityController>().
#include "framework/ui/subscription_event.h"

namespace Orvane {

class IUIVisibilityController {
 public:
  virtual ~IUIVisibilityController() = default;
  virtual void Show() = 0;
  virtual void Hide() = 0;
  // At once, without notifications.
  virtual void ShowImmediately() = 0;
  virtual void HideImmediately() = 0;
  virtual SubscriptionEvent& GetOnStartShowEvent() = 0;
  virtual SubscriptionEvent& GetOnEndShowEvent() = 0;
  virtual SubscriptionEvent& GetOnStartHideEvent() = 0;
  virtual SubscriptionEvent& GetOnEndHideEvent() = 0;
};

}  // namespace Orvane
