/*
 * Moves one panel between its designed anchored position and a hidden one at y 0. Start works out
 * both ends, and Show and Hide only choose which of them SlideTo tweens to.
 */
#include "game/economy/upgrade_ui.h"

#include "host/core/log.h"
#include "host/scene/world.h"
#include "host/ui/ui_tweens.h"

host::Ref<UpgradeUI> UpgradeUI::instance_;

void UpgradeUI::Describe(host::TypeBuilder<UpgradeUI>& t) {
  t.Call("Show", &UpgradeUI::Show);
  t.Call("Hide", &UpgradeUI::Hide);
}

void UpgradeUI::Awake() {
  instance_ = this;
  rectTransform = GetComponent<host::RectTransform>();
}

void UpgradeUI::Start() {
  host::RectTransform* rt = rectTransform.Get();
  if (rt == nullptr) {
    host::Log::Warning("upgrade.no_rect: UpgradeUI on '{}' has no RectTransform; it cannot slide", gameObject().name());
    return;
  }
  // Read before the panel is moved away: designed at (40, 300), it gives showPos (40, 300, 0) and
  // hiddenPos (40, 0, 0).
  const host::Vector2 designed = rt->anchoredPosition();
  showPos = {designed.x, designed.y, 0.0f};
  hiddenPos = {designed.x, 0.0f, 0.0f};
  rt->SetAnchoredPosition({hiddenPos.x, hiddenPos.y});
}

void UpgradeUI::Show() { SlideTo(showPos); }

void UpgradeUI::Hide() { SlideTo(hiddenPos); }

bool UpgradeUI::isShown() const {
  const host::RectTransform* rt = rectTransform.Get();
  if (rt == nullptr || slide_.IsActive()) return false;
  return (rt->anchoredPosition() - host::Vector2(showPos.x, showPos.y)).Magnitude() < 0.5f;
}

void UpgradeUI::SlideTo(const host::Vector3& anchored) {
  host::RectTransform* rt = rectTransform.Get();
  if (rt == nullptr) return;
  // Without this the old tween would go on writing the same position and pull against the new one.
  slide_.Kill();
  slide_ = host::TweenAnchoredPosition(world().tweens(), *rt, {anchored.x, anchored.y}, kSlideSeconds);
}
