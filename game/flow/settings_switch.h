#pragma once
// SettingsSwitch: an on/off switch of the settings card: a Button on its own object whose click
// flips isOn, shows it (the track's colour, the knob at the right when on, at the left when off)
// and raises Toggled with the new value. SetIsOn shows a value without raising anything.
#include "host/content/type_registry.h"
#include "host/core/color.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/ui/button.h"
#include "host/ui/image.h"
#include "host/ui/rect_transform.h"

class SettingsSwitch : public host::Component {
 public:
  // Design-time settings.
  host::Ref<host::Image> track;
  host::Ref<host::RectTransform> knob;
  host::Color onColor{0.24f, 0.8f, 0.5f, 1.0f};
  host::Color offColor{0.65f, 0.69f, 0.75f, 1.0f};
  float knobTravel = 0.0f;  // canvas units: the knob's anchored x is +knobTravel on, -knobTravel off
  bool isOn = true;

  // Raised after a click flipped the switch, with the new value.
  host::Event<bool> Toggled;

  void SetIsOn(bool on);

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<SettingsSwitch>& t);

 private:
  void HandleClick();
  void Show();
  host::Ref<host::Button> button_;
};
