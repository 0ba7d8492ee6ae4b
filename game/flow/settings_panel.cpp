/*
 * Keeps switches and sliders in step with a volume control and a vibration flag. Stored values
 * reach the controls through Refresh, and the player's input goes the other way through the
 * handlers. A toggle handler writes its value and then refreshes, so the controls show what was
 * really kept; the slider handlers only write.
 */
#include "game/flow/settings_panel.h"

#include "game/audio/simple_haptic.h"

void SettingsPanel::Describe(host::TypeBuilder<SettingsPanel>& t) {
  t.Field("volumeControl", &SettingsPanel::volumeControl).Required();
  t.Field("musicSwitch", &SettingsPanel::musicSwitch);
  t.Field("effectsSwitch", &SettingsPanel::effectsSwitch);
  t.Field("vibrationSwitch", &SettingsPanel::vibrationSwitch);
  t.Field("musicSlider", &SettingsPanel::musicSlider);
  t.Field("effectsSlider", &SettingsPanel::effectsSlider);
}

// Subscriptions last from Awake to OnDestroy rather than following OnEnable, so showing the panel
// repeatedly does not subscribe a handler twice.
void SettingsPanel::Awake() {
  if (SettingsSwitch* s = musicSwitch.Get()) s->Toggled.Subscribe(this, &SettingsPanel::HandleMusicToggled);
  if (SettingsSwitch* s = effectsSwitch.Get()) s->Toggled.Subscribe(this, &SettingsPanel::HandleEffectsToggled);
  if (SettingsSwitch* s = vibrationSwitch.Get()) s->Toggled.Subscribe(this, &SettingsPanel::HandleVibrationToggled);
  if (host::Slider* s = musicSlider.Get()) s->onValueChanged.Subscribe(this, &SettingsPanel::HandleMusicVolume);
  if (host::Slider* s = effectsSlider.Get()) s->onValueChanged.Subscribe(this, &SettingsPanel::HandleEffectsVolume);
}

void SettingsPanel::OnDestroy() {
  if (SettingsSwitch* s = musicSwitch.Get()) s->Toggled.Unsubscribe(this, &SettingsPanel::HandleMusicToggled);
  if (SettingsSwitch* s = effectsSwitch.Get()) s->Toggled.Unsubscribe(this, &SettingsPanel::HandleEffectsToggled);
  if (SettingsSwitch* s = vibrationSwitch.Get()) {
    s->Toggled.Unsubscribe(this, &SettingsPanel::HandleVibrationToggled);
  }
  if (host::Slider* s = musicSlider.Get()) s->onValueChanged.Unsubscribe(this, &SettingsPanel::HandleMusicVolume);
  if (host::Slider* s = effectsSlider.Get()) s->onValueChanged.Unsubscribe(this, &SettingsPanel::HandleEffectsVolume);
}

void SettingsPanel::OnEnable() { Refresh(); }

void SettingsPanel::Refresh() {
  Orvane::MixerVolumeControl* control = volumeControl.get();
  // Without a volume control the audio switches and sliders stay as they are, but the vibration
  // switch is still refreshed.
  if (control != nullptr) {
    const bool music = control->IsBGMEnabled();
    const bool effects = control->IsFXEnabled();
    // SetIsOn raises no Toggled, so a Refresh called from a toggle handler does not start that
    // handler again.
    if (SettingsSwitch* s = musicSwitch.Get()) s->SetIsOn(music);
    if (SettingsSwitch* s = effectsSwitch.Get()) s->SetIsOn(effects);
    if (host::Slider* s = musicSlider.Get()) {
      // Set silently, so that a refresh does not come back through HandleMusicVolume as if the
      // player had moved the slider; with music off that would write the 0 being shown.
      s->SetValueWithoutNotify(control->BGMVol());
      s->interactable = music;
    }
    if (host::Slider* s = effectsSlider.Get()) {
      s->SetValueWithoutNotify(control->FXVol());
      s->interactable = effects;
    }
  }
  if (SettingsSwitch* s = vibrationSwitch.Get()) {
    SimpleHaptic* haptic = SimpleHaptic::Instance();
    // With no SimpleHaptic the switch shows off.
    s->SetIsOn(haptic != nullptr && haptic->isVibrationEnabled);
  }
}

void SettingsPanel::HandleMusicToggled(bool on) {
  if (volumeControl) volumeControl->IsBGMEnabled(on);
  // The slider depends on the switch, so its value and interactable flag have to be read again
  // after the change.
  Refresh();
}

void SettingsPanel::HandleEffectsToggled(bool on) {
  if (volumeControl) volumeControl->IsFXEnabled(on);
  Refresh();
}

void SettingsPanel::HandleVibrationToggled(bool on) {
  if (SimpleHaptic* haptic = SimpleHaptic::Instance()) haptic->SetVibrationEnabled(on);
  // The switch has already flipped itself by now; if there is no SimpleHaptic to take the value,
  // this turns it back to off.
  Refresh();
}

void SettingsPanel::HandleMusicVolume(float value) {
  // No Refresh is needed, as the slider already shows the value it reports.
  if (volumeControl) volumeControl->BGMVol(value);
}

void SettingsPanel::HandleEffectsVolume(float value) {
  if (volumeControl) volumeControl->FXVol(value);
}
