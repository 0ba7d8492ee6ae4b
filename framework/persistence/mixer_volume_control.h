#pragma once
// MixerVolumeControl: the player's four audio preferences (music on/off, effects on/off, music
// volume, effects volume) kept in the preference store and applied to an audio mixer as the
// decibel levels of three exposed parameters. A design-time asset: settings controls bind to its
// properties; nothing else in the game calls them.
//
//   content/audio/volume_control.json
//   {"asset": "MixerVolumeControl", "mixer": "audio/game.mixer.json", "playerPrefPrefix": "AudioPreference_"}
//
// Keys are playerPrefPrefix followed directly by "_BGM_ON", "_FX_ON", "_BGM_VOL", "_FX_VOL" (the
// default prefix ends with '_', so the keys hold "__"); switches are stored as 1/0, volumes as
// floats 0..1. Nothing is cached: every read asks the store, so a changed prefix moves all four
// preferences at once. Stored volumes are outside data: a read clamps them to 0..1 (a value that
// is not a number reads as the default 1), so the mixer never receives NaN.
//
// Loading the asset applies the stored preferences once (UpdateMixer). Main thread only.
#include <memory>
#include <string>

#include "host/audio/audio_mixer.h"
#include "host/content/asset.h"
#include "host/content/type_registry.h"

namespace Orvane {

class MixerVolumeControl : public host::Asset {
 public:
  // Exposed parameters of the mixer, set in this order by UpdateMixer.
  static constexpr const char* kMusicParameter = "BGM_Volume";
  static constexpr const char* kEffectsParameter = "FX_Volume";
  static constexpr const char* kImpactsParameter = "IMP_Volume";

  // Design-time settings.
  std::shared_ptr<host::AudioMixer> mixer;
  std::string playerPrefPrefix = "AudioPreference_";

  // The stored music switch (default on); writing stores it, then updates the mixer.
  bool IsBGMEnabled() const;
  void IsBGMEnabled(bool enabled);
  // The stored effects switch (default on); writing stores it, then updates the mixer.
  bool IsFXEnabled() const;
  void IsFXEnabled(bool enabled);
  // Music volume 0..1 (default 1) while music is on, 0 while it is off. A write is stored only
  // while music is on; the mixer is updated either way.
  float BGMVol() const;
  void BGMVol(float volume);
  // The same for effects (which also drive the impacts group).
  float FXVol() const;
  void FXVol(float volume);

  host::AudioMixer* Mixer() const { return mixer.get(); }

  // "BGM_Volume" from BGMVol, then "FX_Volume" and "IMP_Volume" from FXVol; nothing without a mixer.
  void UpdateMixer();

  // Decibels of a linear volume: 20·log10(clamp(v, 0.0001, 1)); -80 dB at or below 0.0001 and for
  // a value that is not a number.
  static float LinearToLogVolume(float linearScale);

  // The asset is loaded: the stored preferences take effect.
  host::Status OnLoaded(const host::ContentSource& content) override;

  static void Describe(host::TypeBuilder<MixerVolumeControl>& t);

 private:
  std::string Key(const char* suffix) const { return playerPrefPrefix + suffix; }
  // The stored volume under `suffix`, clamped to 0..1 (the default 1 when it is not a number).
  float StoredVolume(const char* suffix) const;
};

}  // namespace Orvane
