/*
 * Turns pointer events into a click, a pressed state and a matching tint. Presses and releases go
 * through SetPressed, and ApplyTint derives the colour afresh from the current state, with
 * disabled outranking pressed.
 */
#include "host/ui/button.h"

#include "host/content/type_registry.h"
#include "host/ui/canvas_group.h"
#include "host/ui/graphic.h"

namespace host {

void Button::Describe(TypeBuilder<Button>& t) {
  t.Field("interactable", &Button::interactable);
  t.Field("targetGraphic", &Button::targetGraphic);
  t.Field("normalColor", &Button::normalColor);
  t.Field("pressedColor", &Button::pressedColor);
  t.Field("disabledColor", &Button::disabledColor);
}

bool Button::IsInteractable() const { return interactable && CanvasGroup::EffectiveInteractable(gameObject()); }

void Button::Awake() {
  if (!targetGraphic) targetGraphic = GetComponent<Graphic>();
  ApplyTint();
}

// The press is released here, so the button does not come back pressed when it is enabled again.
void Button::OnDisable() { SetPressed(false); }

// Interactability can change through any group above; the tint follows once per frame.
void Button::LateUpdate() { ApplyTint(); }

void Button::OnPointerDown(const PointerEventData& /*e*/) {
  if (IsInteractable()) SetPressed(true);
}

// No interactable check: a button that became non-interactable while held must still be released.
void Button::OnPointerUp(const PointerEventData& /*e*/) { SetPressed(false); }

void Button::OnPointerClick(const PointerEventData& /*e*/) {
  if (IsInteractable()) onClick.Raise();
}

void Button::SetPressed(bool pressed) {
  // Keeps onPressedChanged to real changes: a pointer up followed by OnDisable raises it once.
  if (pressed_ == pressed) return;
  pressed_ = pressed;
  ApplyTint();
  onPressedChanged.Raise(pressed);
}

void Button::ApplyTint() {
  Graphic* g = targetGraphic.Get();
  if (g == nullptr) return;
  g->SetTint(!IsInteractable() ? disabledColor : (pressed_ ? pressedColor : normalColor));
}

}  // namespace host
