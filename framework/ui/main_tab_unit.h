#pragma once
// MainTabUnit: one decorated tab button. Active, its icon container grows to highlightScale and
// the active icon shows; inactive, it returns to normalScale with the inactive icon. ChangeState
// animates the scale linearly over runTime seconds (the icons swap at once); ChangeStateImmediately
// does it all at once.
//
// Only the container's x and y scale change: its z scale is kept, since a z scale of 0 would
// leave the container's matrix without an inverse and its icons taking presses anywhere.
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/vector3.h"
#include "host/routine/routine.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"
#include "host/ui/button.h"
#include "host/ui/image.h"
#include "host/ui/text.h"

namespace Orvane {

class MainTabUnit : public host::Component {
 public:
  host::Vector3 normalScale{1.0f, 1.0f, 0.0f};     // container scale when inactive (x, y used)
  host::Vector3 highlightScale{1.2f, 1.2f, 0.0f};  // container scale when active (x, y used)
  host::Ref<host::Transform> imgContainer;         // the part that is scaled
  host::Ref<host::Button> button;
  host::Ref<host::Text> title;
  host::Ref<host::Image> activeIcon;    // shown while active
  host::Ref<host::Image> inActiveIcon;  // shown while inactive
  host::Color color = host::Color::White();

  // Animates to the active or inactive look over runTime seconds; nothing on an inactive object.
  void ChangeState(bool isActive, float runTime);
  // Stops a running animation and sets the look at once.
  void ChangeStateImmediately(bool isActive);
  bool IsAnimating() const { return animationCR_.IsRunning(); }

  static void Describe(host::TypeBuilder<MainTabUnit>& t);

 private:
  host::Routine CRAnimate(host::Vector3 start, host::Vector3 end, float runTime);
  void SetIcons(bool isActive);
  void SetScale(host::Vector3 s);

  host::RoutineHandle animationCR_;
};

}  // namespace Orvane
