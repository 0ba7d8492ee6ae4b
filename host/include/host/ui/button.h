#pragma once
// Button: raises onClick when a press that began on it is released over it, while it is
// interactable (its own flag and every canvas group above). It reports its pressed state (down on
// it until the release, or until a drag takes the press away) and tints its target graphic.
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/scene/component.h"
#include "host/ui/pointer_events.h"

namespace host {

class Graphic;
template <class T>
class TypeBuilder;

class Button : public Component, public IPointerDownHandler, public IPointerUpHandler, public IPointerClickHandler {
 public:
  bool interactable = true;
  // Tinted with the colours below; the Graphic on the same object when none is set.
  Ref<Graphic> targetGraphic;
  Color normalColor = Color::White();
  Color pressedColor{0.78f, 0.78f, 0.78f, 1.0f};
  Color disabledColor{0.78f, 0.78f, 0.78f, 0.5f};

  // Click listeners.
  Event<> onClick;
  // true when a press on the button begins, false when it ends (release, drag, disable).
  Event<bool> onPressedChanged;

  bool isPressed() const { return pressed_; }
  // Its own flag and every canvas group above.
  bool IsInteractable() const;

  void Awake() override;
  void OnDisable() override;
  void LateUpdate() override;
  void OnPointerDown(const PointerEventData& e) override;
  void OnPointerUp(const PointerEventData& e) override;
  void OnPointerClick(const PointerEventData& e) override;

  static void Describe(TypeBuilder<Button>& t);

 private:
  void SetPressed(bool pressed);
  void ApplyTint();
  bool pressed_ = false;
};

}  // namespace host
