#pragma once
// FollowFraming: on the follow camera (a VirtualCamera with a follow target). The HUD covers a
// band at the top of the screen; aimed at the screen's centre, the camera would put the road
// ahead (the zone being stamped, the next one) under it. Every frame it tilts the camera up
// about its own right axis so that the point the design pose aims at lands in the middle of the
// screen part below the HUD, and, where the HUD takes a larger share of the height than in the
// reference portrait (landscape screens), pulls the camera back along its offset so that part
// shows as much ground as the reference portrait does (along the line from the aimed point, so
// that point stays where the tilt puts it).
//
// The design pose is the camera's rotation and followOffset at creation. The HUD's band is
// hudBottom canvas units high (landscapeHudBottom on a landscape screen), scaled by the HUD
// canvas's current scale factor.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"

namespace host {
class Canvas;
class VirtualCamera;
}  // namespace host

class FollowFraming : public host::Component {
 public:
  // The HUD never counts as more than this share of the height: the view keeps a usable band.
  static constexpr float kMaxHudFraction = 0.8f;

  struct Framing {
    float pitchUpDegrees = 0.0f;  // tilt up from the design rotation
    float distanceScale = 1.0f;   // factor on the camera's distance from the aimed point
  };

  // Share of a screen `screenHeight` pixels high the HUD's band covers: hudBottom canvas units at
  // `scaleFactor` pixels per unit, clamped to 0..kMaxHudFraction.
  static float HudFraction(float hudBottom, float scaleFactor, int screenHeight);
  // The framing for a HUD share `hudFraction` of the height, a vertical field of view of
  // `fieldOfView` degrees, the reference share `referenceFraction` (no pull-back at or below it)
  // and a pull-back of at most `maxDistanceScale`.
  static Framing Frame(float hudFraction, float referenceFraction, float fieldOfView, float maxDistanceScale);

  // Design-time settings.
  host::Ref<host::Canvas> hudCanvas;  // the HUD's root canvas
  float hudBottom = 0.0f;             // canvas units from the screen's top to the HUD's lower edge
  // The same on a landscape screen, where the HUD lays its widgets out in side columns (0: hudBottom).
  float landscapeHudBottom = 0.0f;
  float maxDistanceScale = 1.6f;  // largest pull-back (landscape)

  // The framing applied at the last LateUpdate.
  const Framing& framing() const { return framing_; }

  void Awake() override;
  // Before the camera brain's late step, which places the main camera at this camera's pose.
  void LateUpdate() override;

  static void Describe(host::TypeBuilder<FollowFraming>& t);

 private:
  host::Ref<host::VirtualCamera> camera_;
  host::Quaternion designRotation_ = host::Quaternion::Identity();
  host::Vector3 designOffset_{};
  host::Vector3 designAim_{};  // from the target: where the design pose's axis meets its height
  float referenceFraction_ = 0.0f;
  Framing framing_{};
};
