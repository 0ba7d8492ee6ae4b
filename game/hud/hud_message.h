#pragma once
// HudMessage: a short line of text over the play that tells the player about something the game
// did on its own (tiles cleared at a zone change). Show puts the text up at full opacity for
// holdSeconds, then it fades over fadeSeconds and its object goes inactive. A new Show restarts
// the timing with the new text. Scaled game time.
//
// Process-wide: Instance() is the last one created; nullptr once it is destroyed. Its object is
// active in content (so it wakes and registers) and goes inactive in Awake until the first Show.
#include <string>

#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/ui/canvas_group.h"
#include "host/ui/text.h"

class HudMessage : public host::Component {
 public:
  // What a zone change that empties a magazine or loaded heads says.
  static constexpr const char* kTilesClearedText = "Tiles cleared for the new zone";

  static HudMessage* Instance() { return instance_.Get(); }

  // Design-time settings.
  host::Ref<host::Text> label;  // the line shown
  float holdSeconds = 2.0f;     // at full opacity
  float fadeSeconds = 0.5f;     // fading out after the hold

  void Show(const std::string& message);
  // Puts the message away at once.
  void Hide();
  // Seconds since the last Show; negative while none shows.
  float shownFor() const { return shownFor_; }

  void Awake() override;
  void Update() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<HudMessage>& t);

 private:
  static host::Ref<HudMessage> instance_;
  host::Ref<host::CanvasGroup> group_;
  float shownFor_ = -1.0f;
};
