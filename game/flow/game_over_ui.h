#pragma once
// GameOverUI: the end-of-level screen. Its two buttons raise Replay and Next; which of them is
// offered is set per state by the game loop manager. Its scene object also carries the visibility
// controller that shows and hides it.
#include <string>

#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/text.h"

class GameOverUI : public host::Component {
 public:
  // Raised when the replay button is clicked.
  host::Event<> Replay;
  // Raised when the next button is clicked.
  host::Event<> Next;

  host::Ref<host::Button> replayButton;
  host::Ref<host::Button> nextButton;
  host::Ref<host::Text> title;

  // Puts `text` into the title widget.
  void SetTitle(const std::string& text);
  // Activates or deactivates the scene objects of the replay and next buttons.
  void SetButtonGroup(bool enableReplay, bool enableNext);

  // Adds the buttons' click listeners.
  void Awake() override;
  // Removes them from buttons that outlive the screen.
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<GameOverUI>& t) {
    t.Field("replayButton", &GameOverUI::replayButton).Required();
    t.Field("nextButton", &GameOverUI::nextButton).Required();
    t.Field("title", &GameOverUI::title);
  }

 private:
  host::EventToken replayToken_ = 0;
  host::EventToken nextToken_ = 0;
};
