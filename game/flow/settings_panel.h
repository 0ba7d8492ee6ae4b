#pragma once
// SettingsPanel: the settings of the pause overlay. Music and effects switches and volume sliders
// read and write the player's audio preferences through a MixerVolumeControl (stored at once in
// the preference store, applied to the mixer at once); the vibration switch is SimpleHaptic's
// toggle, the same flag the HUD's vibration button flips (kept in memory, as that button keeps it).
//
// Every time the panel is shown it reads the current values. A group's slider is not interactable
// while its switch is off (it shows 0 then, as the control reads 0), and a volume moved while
// its group is on is stored at once.
#include <memory>

#include "framework/persistence/mixer_volume_control.h"
#include "game/flow/settings_switch.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"
#include "host/ui/slider.h"

class SettingsPanel : public host::Component {
 public:
  // Design-time settings.
  std::shared_ptr<Orvane::MixerVolumeControl> volumeControl;  // required
  host::Ref<SettingsSwitch> musicSwitch;
  host::Ref<SettingsSwitch> effectsSwitch;
  host::Ref<SettingsSwitch> vibrationSwitch;
  host::Ref<host::Slider> musicSlider;
  host::Ref<host::Slider> effectsSlider;

  // Shows the stored values (and the vibration flag) on the controls.
  void Refresh();

  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<SettingsPanel>& t);

 private:
  void HandleMusicToggled(bool on);
  void HandleEffectsToggled(bool on);
  void HandleVibrationToggled(bool on);
  void HandleMusicVolume(float value);
  void HandleEffectsVolume(float value);
};
