#pragma once
// ProgressBar: the HUD bar of the active stamping zone: slider, percentage text and the zone's
// tile icon. Slides in at every level start, out at every level finish.
//
// Show snaps the bar back to startPos (its anchored position at creation) and activates it; in a
// bonus level it stays active at scale 0, so it is invisible for the whole level. Hide slides
// the anchored y to 0 over 0.5 s, then clears the slider and text to 0 / "0%" and deactivates the
// bar. Show stops a slide that is still running, so a late completion cannot hide a shown bar.
#include <memory>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/render/texture.h"
#include "host/scene/component.h"
#include "host/tween/tween.h"
#include "host/ui/raw_image.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"

class ProgressBar : public host::Component {
 public:
  // Seconds of the slide-out at a level finish.
  static constexpr float kHideSeconds = 0.5f;

  // The process-wide bar: the last one created; nullptr once it is destroyed.
  static ProgressBar* Instance();

  // Design-time settings.
  host::Ref<host::Text> progressText;  // shows "{0}%"
  host::Ref<host::RawImage> tileIcon;  // shows the current zone's tile texture

  // Own widgets, looked up on creation.
  host::Ref<host::Slider> slider;
  host::Ref<host::RectTransform> rectTransform;
  // Anchored position on creation: where Show puts the bar (canvas units).
  host::Vector2 startPos;

  // The icon shows `texture` (the zone tile material's "_BaseMap").
  void SetTileIcon(std::shared_ptr<host::Texture> texture);
  // Fraction 0..1: slider value, and "{0}%" of the truncated percentage.
  void SetProgress(float progress);
  void Show();
  void Hide();

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<ProgressBar>& t);

 private:
  static host::Ref<ProgressBar> instance_;

  host::EventToken startedToken_ = 0;
  host::EventToken finishedToken_ = 0;
  host::TweenHandle hideTween_;
};
