#pragma once
// StorageUI: the HUD bar of the vehicle's tile magazine: a slider, a "{count}/{capacity}" text
// and, in bonus levels, an infinity icon in place of the text. Tiles already loaded into the stamp
// heads have left the magazine but are still the player's: an optional marker beside the bar says
// "+{n} loaded" while any head holds one (never in bonus levels), so an empty bar with loaded heads
// does not read as "nothing left". Slides in at every level start and
// out at every level finish.
//
// Show picks the icon or the text, snaps the bar back to startPos (its anchored position at
// creation) and activates it. Hide slides the anchored x to 0 over 0.5 s and then deactivates the
// bar; the slider and text keep their last values. Show stops a slide that is still running.
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/scene/component.h"
#include "host/scene/game_object.h"
#include "host/tween/tween.h"
#include "host/ui/rect_transform.h"
#include "host/ui/slider.h"
#include "host/ui/text.h"

class StorageUI : public host::Component {
 public:
  // Seconds of the slide-out at a level finish.
  static constexpr float kHideSeconds = 0.5f;

  // The process-wide bar: the last one created; nullptr once it is destroyed.
  static StorageUI* Instance() { return instance_.Get(); }

  // Design-time settings.
  host::Ref<host::Text> countText;           // shows "{0}/{1}"
  host::Ref<host::GameObject> infinityIcon;  // shown instead of the count in bonus levels
  host::Ref<host::GameObject> loadedMarker;  // shown while n > 0
  host::Ref<host::Text> loadedText;          // inside the marker: "+{n} loaded"

  // Own widgets, looked up on creation.
  host::Ref<host::Slider> slider;
  host::Ref<host::RectTransform> rectTransform;
  // Anchored position on creation: where Show puts the bar (canvas units).
  host::Vector2 startPos;

  // Slider = count / capacity; text "{count}/{capacity}". A capacity below 1 leaves the slider
  // empty (and is reported once) instead of feeding it a division by zero.
  // `loaded`: tiles in the stamp heads, for the marker.
  void UpdateUI(int count, int capacity, int loaded = 0);
  void Show();
  void Hide();

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<StorageUI>& t);

 private:
  static host::Ref<StorageUI> instance_;

  host::EventToken startedToken_ = 0;
  host::EventToken finishedToken_ = 0;
  host::TweenHandle hideTween_;
  bool warnedCapacity_ = false;
  int shownLoaded_ = -1;  // the marker's number; the text is rebuilt only when it changes
};
