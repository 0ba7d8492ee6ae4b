#pragma once
// SimpleHaptic: the HUD's vibration toggle, and the vibration itself. A press on the button flips
// isVibrationEnabled (in memory only: every launch starts with the design-time value) and shows
// disabledImage exactly while vibration is off; Vibrate asks the Haptics service for one heavy
// impact while it is on.
//
// Process-wide: Instance() is the last one created. On creation it takes its own RectTransform
// and remembers its anchored position, looks up the Haptics service and subscribes to the level
// events: a level start puts the button back at once and activates it; a level finish slides
// its anchored x to 0 over 0.5 s, then deactivates it. It unsubscribes when destroyed.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector3.h"
#include "host/scene/component.h"
#include "host/services/haptics.h"
#include "host/tween/tween.h"
#include "host/ui/image.h"
#include "host/ui/pointer_events.h"
#include "host/ui/rect_transform.h"

class SimpleHaptic : public host::Component, public host::IPointerDownHandler {
 public:
  static constexpr float kHideSeconds = 0.5f;

  // The process-wide instance: the last one created; nullptr once it is destroyed.
  static SimpleHaptic* Instance();

  // Design-time settings.
  host::Ref<host::Image> disabledImage;  // the overlay shown while vibration is off
  bool isVibrationEnabled = true;

  // This button's layout rectangle and its anchored position on creation (z = 0).
  host::Ref<host::RectTransform> rectTransform;
  host::Vector3 startPos;

  // One heavy-impact pulse when vibration is on; nothing otherwise.
  void Vibrate();

  // Sets the flag and shows the overlay exactly while vibration is off (the settings' switch).
  void SetVibrationEnabled(bool enabled);

  // A press on the button toggles vibration.
  void OnPointerDown(const host::PointerEventData& e) override;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<SimpleHaptic>& t);

 private:
  void HandleLevelStarted();
  void HandleLevelFinished();

  host::Haptics* haptics_ = nullptr;
  host::TweenHandle hideTween_;
  static host::Ref<SimpleHaptic> instance_;
};
