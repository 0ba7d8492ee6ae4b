#pragma once
// Indicator: one off-screen arrow on the HUD's screen-overlay layer (world position = screen
// pixels). Given the vehicle (player) and a target, it hides while the target is on screen and
// otherwise sits on a circle around its parent's position (the circle's centre, normally the
// screen centre), turned to point the on-screen way from the vehicle to the target.
//
// The pivot is turned so that its forward axis (+z) points along the on-screen direction with its
// up axis towards the viewer's side (0, 0, -1); the arrow picture under it is laid flat on the
// screen by its own local rotation.
//
// Placement runs every frame while a target is set. Setting a target does not show the icon by
// itself: the next placement step does. A target that is destroyed counts as removed: the icon is
// hidden instead of staying where it last pointed. Degenerate frames (no main camera, no player,
// the vehicle on the target, a projection that is not finite) change nothing: no NaN ever
// reaches a transform.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/scene/transform.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"

class Indicator : public host::Component {
 public:
  // Seconds of the critically damped glide while the icon stays shown.
  static constexpr float kSmoothTime = 0.1f;

  // Design-time settings.
  host::Ref<host::RectTransform> pivot;     // the rotating part of the arrow
  float clampedMagnitudePercentage = 0.0f;  // circle radius as a fraction of half the screen width
  host::Ref<host::Image> icon;              // the arrow's picture; enabled means shown

  // State.
  host::Ref<host::Transform> player;  // the vehicle
  host::Ref<host::Transform> target;  // what to point at; none = idle
  host::Ref<host::RectTransform> rectTransform;
  float clampedMagnitude = 0.0f;  // circle radius, pixels; fixed before the first frame
  host::Vector3 vel;              // velocity of the glide, pixels per second

  void SetPlayer(host::Transform* node) { player = node; }
  void SetTarget(host::Transform* node);
  // No target, and the icon hidden.
  void RemoveTarget();
  // Sets the pivot's rotation directly.
  void SetRotation(const host::Quaternion& rotation);
  // One placement step (see the top of this file).
  void IndicateToTarget();

  // Whether the icon is shown now.
  bool IsShown() const;

  void Start() override;
  void Update() override;

  static void Describe(host::TypeBuilder<Indicator>& t);

 private:
  void SetIconShown(bool shown);

  bool hasTarget_ = false;  // a target was set and not removed (it may have died since)
  bool warnedCamera_ = false;
};
