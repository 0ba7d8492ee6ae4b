#pragma once
// AdPlaceholderPanel: what the player sees while a stand-in ad plays: a full-screen panel over the
// game with the words of an ad placeholder, the seconds left and a close button (closing early
// forfeits a reward); and a thin banner strip at the bottom while a banner shows. Built from
// user-interface objects in a canvas above every other one; the panel is a raycast target that
// covers the screen, so while it shows every press lands on it and nothing behind it.
#include "host/core/object.h"

namespace host {

class Advertising;
class Button;
class GameObject;
class Text;
class World;

class AdPlaceholderPanel {
 public:
  // The canvas sorts above the game's canvases.
  static constexpr int kSortingOrder = 30000;

  AdPlaceholderPanel(World& world, Advertising& advertising);
  // Leaves the objects to the world (it may already be gone); DestroyObjects removes them.
  ~AdPlaceholderPanel();
  AdPlaceholderPanel(const AdPlaceholderPanel&) = delete;
  AdPlaceholderPanel& operator=(const AdPlaceholderPanel&) = delete;

  // Shows, hides and updates the panel and the banner strip from the advertising state.
  void Refresh();
  // Destroys the panel's objects (at the end of the frame); the next Refresh builds them again.
  void DestroyObjects();

  bool panelShown() const;
  bool bannerShown() const;
  // The close button and the countdown text (null before the first show or once destroyed).
  Button* closeButton() const;
  Text* countdownText() const;

 private:
  void Build();

  World& world_;
  Advertising& advertising_;
  Ref<GameObject> root_;
  Ref<GameObject> panel_;
  Ref<GameObject> banner_;
  Ref<Text> title_;
  Ref<Text> countdown_;
  Ref<Button> close_;
  int shownSeconds_ = -1;
};

}  // namespace host
