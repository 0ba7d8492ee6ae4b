#pragma once
// Joystick: the on-screen drag control. A press anywhere on its element (a full-screen UI panel
// under the HUD) shows a circle at the finger and a dot that follows the finger within maxDistance
// of the circle's centre; speedMultiplier is the dot's pull, 0..1. Presses the UI takes first
// (buttons, panels, the ad placeholder) never reach it: it only hears its own element's events.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/ui/image.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"

namespace host {
class Input;
}

class Joystick : public host::Component {
 public:
  // Runs its Update before the vehicle controller reads it.
  static constexpr int kExecutionOrder = -50;

  static Joystick* Instance() { return instance_.Get(); }

  // Design-time settings.
  float maxDistance = 0.0f;  // canvas units, radius the dot may move in
  host::Ref<host::Image> circleImage;
  host::Ref<host::Image> dotImage;  // its rect is a child of the circle, anchored at its centre

  // State.
  bool isDragging = false;

  host::Vector3 GetNormalizedVector() const { return normalizedVector_; }
  // Dot distance ÷ maxDistance, clamped to 0..1; 0 when idle or when maxDistance is 0.
  float GetSpeedMultiplier() const { return speedMultiplier_; }
  // Enables or disables the two images.
  void SetVisible(bool visible);

  // Pointer down / up on the joystick's element (bound by name in content); the circle goes where
  // the press event says the finger went down.
  void PointerPressed(const host::PointerEventData& e);
  void PointerReleased();

  void Awake() override;
  // A panel switched off mid-press never hears its release: the press ends here instead.
  void OnDisable() override;
  void Update() override;

  static void Describe(host::TypeBuilder<Joystick>& t);

 private:
  static host::Ref<Joystick> instance_;
  host::Input* input_ = nullptr;  // looked up in Awake
  host::Ref<host::RectTransform> dot_;
  host::Vector3 normalizedVector_{};
  float speedMultiplier_ = 0.0f;
};
