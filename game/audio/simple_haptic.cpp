/*
 * Runs a HUD button that switches vibration on and off and hides between levels. Awake stores the
 * button's resting position, which the level-start handler restores after the finish handler's
 * slide has moved it. Both handlers kill hideTween_ first, so a new level event replaces a slide
 * still running. Presses go through SetVibrationEnabled, which keeps the flag and the overlay in
 * step.
 */
#include "game/audio/simple_haptic.h"

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/ui/ui_tweens.h"

host::Ref<SimpleHaptic> SimpleHaptic::instance_;

SimpleHaptic* SimpleHaptic::Instance() { return instance_.Get(); }

void SimpleHaptic::Describe(host::TypeBuilder<SimpleHaptic>& t) {
  t.Field("disabledImage", &SimpleHaptic::disabledImage);
  t.Field("isVibrationEnabled", &SimpleHaptic::isVibrationEnabled);
  t.Call("Vibrate", &SimpleHaptic::Vibrate);
}

void SimpleHaptic::Awake() {
  instance_ = this;
  // Subscribed from Awake until OnDestroy, not just while active, so the deactivated button still
  // hears the level start that brings it back.
  Level::OnStarted.Subscribe(this, &SimpleHaptic::HandleLevelStarted);
  Level::OnFinished.Subscribe(this, &SimpleHaptic::HandleLevelFinished);
  rectTransform = GetComponent<host::RectTransform>();
  if (host::RectTransform* rect = rectTransform.Get()) {
    const host::Vector2 p = rect->anchoredPosition();
    startPos = host::Vector3(p.x, p.y, 0.0f);
  } else {
    host::Log::Warning("haptics.no_rect: {}: SimpleHaptic has no RectTransform; it does not slide",
                       gameObject().name());
  }
  haptics_ = world().GetService<host::Haptics>();
  if (haptics_ == nullptr) {
    host::Log::Warning("haptics.no_service: {}: no Haptics service in this world; Vibrate does nothing",
                       gameObject().name());
  }
}

void SimpleHaptic::OnDestroy() {
  // The slide's completion callback captures this, so the slide must not outlive the component.
  hideTween_.Kill();
  Level::OnStarted.Unsubscribe(this, &SimpleHaptic::HandleLevelStarted);
  Level::OnFinished.Unsubscribe(this, &SimpleHaptic::HandleLevelFinished);
}

void SimpleHaptic::Vibrate() {
  if (isVibrationEnabled && haptics_ != nullptr) haptics_->HeavyImpact();
}

void SimpleHaptic::OnPointerDown(const host::PointerEventData& /*e*/) { SetVibrationEnabled(!isVibrationEnabled); }

void SimpleHaptic::SetVibrationEnabled(bool enabled) {
  isVibrationEnabled = enabled;
  if (host::Image* overlay = disabledImage.Get()) overlay->SetEnabled(!enabled);
}

void SimpleHaptic::HandleLevelStarted() {
  // A slide still under way would otherwise hide the button again after it came back.
  hideTween_.Kill();
  if (host::RectTransform* rect = rectTransform.Get()) rect->SetAnchoredPosition({startPos.x, startPos.y});
  gameObject().SetActive(true);
}

void SimpleHaptic::HandleLevelFinished() {
  hideTween_.Kill();
  host::RectTransform* rect = rectTransform.Get();
  // With no rectangle there is nothing to slide, so the button hides at once.
  if (rect == nullptr) {
    gameObject().SetActive(false);
    return;
  }
  // Only x moves: a button resting at (-80, 40) ends at (0, 40).
  hideTween_ = host::TweenAnchoredPositionX(world().tweens(), *rect, 0.0f, kHideSeconds).OnComplete([this] {
    gameObject().SetActive(false);
  });
}
