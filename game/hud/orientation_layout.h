#pragma once
// OrientationLayout: on a HUD element (beside its RectTransform). The element's RectTransform as
// designed is its portrait placement; on a landscape screen (wider than high) the element takes
// the landscape placement below instead, and goes back when the screen turns portrait again.
// Checked at creation and every frame (a window resize or a phone's rotation), applied only when
// the orientation changes, so a script or tween that moves the element in between keeps its
// placement until then. Widgets that slide away and back ask RestPosition() where to return.
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/core/vector2.h"
#include "host/scene/component.h"

namespace host {
class RectTransform;
}

class OrientationLayout : public host::Component {
 public:
  struct Placement {
    host::Vector2 anchorMin{0.5f, 0.5f};
    host::Vector2 anchorMax{0.5f, 0.5f};
    host::Vector2 pivot{0.5f, 0.5f};
    host::Vector2 position{};            // anchored position, canvas units
    host::Vector2 size{100.0f, 100.0f};  // size delta, canvas units
  };

  // Design-time settings: the landscape placement.
  host::Vector2 landscapeAnchorMin{0.5f, 0.5f};
  host::Vector2 landscapeAnchorMax{0.5f, 0.5f};
  host::Vector2 landscapePivot{0.5f, 0.5f};
  host::Vector2 landscapePosition{};
  host::Vector2 landscapeSize{100.0f, 100.0f};

  // Whether a screen `width` x `height` pixels lays out as landscape.
  static bool IsLandscape(int width, int height) { return width > height; }
  bool landscape() const { return state_ == State::Landscape; }
  // The anchored position the element rests at on the current screen: where a widget that slides
  // away and back (the HUD's bars) returns to. Canvas units.
  host::Vector2 RestPosition() const;

  void Awake() override;
  void Update() override;

  static void Describe(host::TypeBuilder<OrientationLayout>& t);

 private:
  enum class State { Unset, Portrait, Landscape };
  void Apply(bool landscape);

  host::Ref<host::RectTransform> rect_;
  Placement portrait_{};
  State state_ = State::Unset;
};
