/*
 * Turns clicks on the replay and next buttons into the screen's own events, so listeners need not
 * know the buttons. Each widget is tested before use, and a missing one is skipped.
 */
#include "game/flow/game_over_ui.h"

#include "host/core/log.h"

void GameOverUI::Awake() {
  if (host::Button* b = replayButton.Get()) replayToken_ = b->onClick.Subscribe([this] { Replay.Raise(); });
  if (host::Button* b = nextButton.Get()) nextToken_ = b->onClick.Subscribe([this] { Next.Raise(); });
  if (!replayButton || !nextButton) {
    host::Log::Warning("flow.game_over_buttons: {}: GameOverUI misses its replay or next button", gameObject().name());
  }
}

void GameOverUI::OnDestroy() {
  // The listener is a lambda, so the token kept from Awake is what identifies it for removal.
  if (host::Button* b = replayButton.Get()) b->onClick.Unsubscribe(replayToken_);
  if (host::Button* b = nextButton.Get()) b->onClick.Unsubscribe(nextToken_);
}

void GameOverUI::SetTitle(const std::string& text) {
  if (host::Text* t = title.Get()) t->text = text;
}

void GameOverUI::SetButtonGroup(bool enableReplay, bool enableNext) {
  if (host::Button* b = replayButton.Get()) b->gameObject().SetActive(enableReplay);
  if (host::Button* b = nextButton.Get()) b->gameObject().SetActive(enableNext);
}
