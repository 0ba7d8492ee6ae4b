/*
 * Times one message with a single clock, shownFor_: Show sets it to 0, Update advances it through
 * hold and fade, and Hide sets it to -1, which marks that nothing shows.
 */
#include "game/hud/hud_message.h"

#include <algorithm>

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

host::Ref<HudMessage> HudMessage::instance_;

void HudMessage::Awake() {
  instance_ = this;
  group_ = GetComponent<host::CanvasGroup>();
  if (!label) host::Log::Warning("hud.message_no_label: '{}' has no label to show messages in", gameObject().name());
  // Active in content so that Instance() is there from the start; nothing shows until Show.
  if (shownFor_ < 0.0f) gameObject().SetActive(false);
}

void HudMessage::OnDestroy() {
  // An older instance destroyed later must not clear a newer one.
  if (instance_.Get() == this) instance_ = nullptr;
}

void HudMessage::Show(const std::string& message) {
  host::Log::Info("hud.message: {}", message);
  if (host::Text* t = label.Get()) t->text = message;
  if (host::CanvasGroup* g = group_.Get()) g->SetAlpha(1.0f);
  // Set before activation, so an Awake triggered by it does not switch the object off again.
  shownFor_ = 0.0f;
  gameObject().SetActive(true);
}

void HudMessage::Hide() {
  shownFor_ = -1.0f;
  gameObject().SetActive(false);
}

void HudMessage::Update() {
  if (shownFor_ < 0.0f) return;
  shownFor_ += world().time().deltaTime();
  // With a hold of 2 and a fade of 0.5, 2.25 seconds gives 0.25 here and an opacity of 0.5; at 2.5
  // the message hides.
  const float fading = shownFor_ - std::max(holdSeconds, 0.0f);
  if (fading <= 0.0f) return;
  if (fadeSeconds <= 0.0f || fading >= fadeSeconds) {
    Hide();
    return;
  }
  if (host::CanvasGroup* g = group_.Get()) g->SetAlpha(1.0f - fading / fadeSeconds);
}

void HudMessage::Describe(host::TypeBuilder<HudMessage>& t) {
  t.Field("label", &HudMessage::label);
  t.Field("holdSeconds", &HudMessage::holdSeconds).Range(0.0, 60.0);
  t.Field("fadeSeconds", &HudMessage::fadeSeconds).Range(0.0, 60.0);
}
