/*
 * Runs a two-position switch from the Button on its own object. Clicks and outside callers both
 * change the value through SetIsOn, which redraws at once; only a click goes on to notify
 * subscribers.
 */
#include "game/flow/settings_switch.h"

#include "host/core/log.h"
#include "host/scene/game_object.h"

void SettingsSwitch::Describe(host::TypeBuilder<SettingsSwitch>& t) {
  t.Field("track", &SettingsSwitch::track);
  t.Field("knob", &SettingsSwitch::knob);
  t.Field("onColor", &SettingsSwitch::onColor);
  t.Field("offColor", &SettingsSwitch::offColor);
  t.Field("knobTravel", &SettingsSwitch::knobTravel);
  t.Field("isOn", &SettingsSwitch::isOn);
}

void SettingsSwitch::Awake() {
  button_ = GetComponent<host::Button>();
  if (host::Button* b = button_.Get()) {
    b->onClick.Subscribe(this, &SettingsSwitch::HandleClick);
  } else {
    host::Log::Warning("settings.no_button: {}: SettingsSwitch has no Button on its object; it cannot be pressed",
                       gameObject().name());
  }
  // Draws the design-time value, which stands until a click or SetIsOn changes it.
  Show();
}

void SettingsSwitch::OnDestroy() {
  if (host::Button* b = button_.Get()) b->onClick.Unsubscribe(this, &SettingsSwitch::HandleClick);
}

void SettingsSwitch::SetIsOn(bool on) {
  isOn = on;
  Show();
}

void SettingsSwitch::HandleClick() {
  // Value and look change before the event, so a subscriber that calls SetIsOn in its handler has
  // the last word.
  SetIsOn(!isOn);
  Toggled.Raise(isOn);
}

void SettingsSwitch::Show() {
  if (host::Image* t = track.Get()) t->color = isOn ? onColor : offColor;
  if (host::RectTransform* k = knob.Get()) {
    const host::Vector2 p = k->anchoredPosition();
    // A knobTravel of 12 puts the knob at x 12 or -12; its y is kept.
    k->SetAnchoredPosition({isOn ? knobTravel : -knobTravel, p.y});
  }
}
