/*
 * Shows the magazine's fill on a slider and in text, and moves the bar in and out with the level.
 * Awake ties Show and Hide to the level events and records the resting position. UpdateUI is the
 * entry point for new numbers and works independently of the sliding. Show and Hide share
 * hideTween_, and each stops a running slide before doing anything else.
 */
#include "game/hud/storage_ui.h"

#include <algorithm>
#include <string>
#include <utility>

#include "game/flow/level.h"
#include "game/hud/orientation_layout.h"
#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/ui/ui_tweens.h"

host::Ref<StorageUI> StorageUI::instance_;

void StorageUI::Describe(host::TypeBuilder<StorageUI>& t) {
  t.Field("countText", &StorageUI::countText);
  t.Field("infinityIcon", &StorageUI::infinityIcon);
  t.Field("loadedMarker", &StorageUI::loadedMarker);
  t.Field("loadedText", &StorageUI::loadedText);
  t.Call("Show", &StorageUI::Show);
  t.Call("Hide", &StorageUI::Hide);
}

void StorageUI::Awake() {
  instance_ = this;
  // The handlers hold a Ref and check it on each call, so an event raised after the bar is gone
  // does nothing.
  host::Ref<StorageUI> self(this);
  startedToken_ = Level::OnStarted.Subscribe([self] {
    if (StorageUI* s = self.Get()) s->Show();
  });
  finishedToken_ = Level::OnFinished.Subscribe([self] {
    if (StorageUI* s = self.Get()) s->Hide();
  });
  slider = GetComponent<host::Slider>();
  rectTransform = GetComponent<host::RectTransform>();
  if (!slider || !rectTransform) {
    host::Log::Warning("hud.storage_widgets: {}: StorageUI needs a Slider and a RectTransform on its object",
                       gameObject().name());
  }
  // Read at creation, before any slide has moved the bar, because Hide leaves the anchored x at 0.
  if (host::RectTransform* rect = rectTransform.Get()) startPos = rect->anchoredPosition();
}

void StorageUI::OnDestroy() {
  Level::OnStarted.Unsubscribe(startedToken_);
  Level::OnFinished.Unsubscribe(finishedToken_);
  hideTween_.Kill();
}

void StorageUI::UpdateUI(int count, int capacity, int loaded) {
  if (host::Slider* s = slider.Get()) {
    if (capacity >= 1) {
      // Both sides are cast because integer division would drop the fraction: 30 of 40 gives 0.75
      // instead of 0.
      s->SetValue(static_cast<float>(count) / static_cast<float>(capacity));
    } else {
      s->SetValue(0.0f);
      if (!warnedCapacity_) {
        host::Log::Warning("hud.storage_capacity: {}: UpdateUI({}, {}): a capacity below 1 shows an empty bar",
                           gameObject().name(), count, capacity);
        warnedCapacity_ = true;
      }
    }
  }
  if (host::Text* text = countText.Get()) text->text = std::to_string(count) + "/" + std::to_string(capacity);
  if (host::GameObject* marker = loadedMarker.Get()) {
    // Negative counts are treated as 0, so the marker is hidden for them as it is in a bonus
    // level.
    const int shown = Level::IsBonusLevel() ? 0 : std::max(loaded, 0);
    // shownLoaded_ starts at -1, which no clamped count can equal, so the first call sets the
    // marker's visibility even for 0. Going from 0 to 3 then writes "+3 loaded" and shows the
    // marker; a repeated 3 changes nothing.
    if (shown != shownLoaded_) {
      shownLoaded_ = shown;
      host::Text* label = loadedText.Get();
      if (shown > 0 && label != nullptr) label->text = "+" + std::to_string(shown) + " loaded";
      marker->SetActive(shown > 0);
    }
  }
}

void StorageUI::Show() {
  hideTween_.Kill();
  const bool bonus = Level::IsBonusLevel();
  if (host::GameObject* icon = infinityIcon.Get()) icon->SetActive(bonus);
  // Switches the text's whole object, so UpdateUI can go on writing the count while it is hidden.
  if (host::Text* text = countText.Get()) text->gameObject().SetActive(!bonus);
  if (host::RectTransform* rect = rectTransform.Get()) {
    // A widget placed per screen orientation returns to its place on the current screen.
    const OrientationLayout* layout = GetComponent<OrientationLayout>();
    rect->SetAnchoredPosition(layout != nullptr ? layout->RestPosition() : startPos);
  }
  gameObject().SetActive(true);
}

void StorageUI::Hide() {
  hideTween_.Kill();
  host::Ref<StorageUI> self(this);
  // Shared by the end of the slide and the path without a RectTransform. The Ref is checked
  // because the bar may be destroyed before the slide ends.
  auto finish = [self] {
    if (StorageUI* s = self.Get()) s->gameObject().SetActive(false);
  };
  host::RectTransform* rect = rectTransform.Get();
  if (rect == nullptr) {  // nothing to slide (warned on creation): just put the bar away
    finish();
    return;
  }
  hideTween_ = host::TweenAnchoredPositionX(world().tweens(), *rect, 0.0f, kHideSeconds).OnComplete(std::move(finish));
}
