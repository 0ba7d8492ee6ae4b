/*
 * Turns stored audio preferences into decibel levels on a mixer. A setter writes to the store
 * first and then calls UpdateMixer, which reads everything back through the getters, so the mixer
 * follows what is stored and not the argument passed in. Loading the asset goes through the same
 * UpdateMixer.
 */
#include "framework/persistence/mixer_volume_control.h"

#include <algorithm>
#include <cmath>

#include "framework/persistence/player_pref_persistent.h"

namespace Orvane {
namespace {

constexpr const char* kMusicOn = "_BGM_ON";
constexpr const char* kEffectsOn = "_FX_ON";
constexpr const char* kMusicVolume = "_BGM_VOL";
constexpr const char* kEffectsVolume = "_FX_VOL";

constexpr float kDefaultVolume = 1.0f;
constexpr float kMinLinear = 0.0001f;  // -80 dB, the mixer's floor

}  // namespace

void MixerVolumeControl::Describe(host::TypeBuilder<MixerVolumeControl>& t) {
  t.Field("mixer", &MixerVolumeControl::mixer);
  t.Field("playerPrefPrefix", &MixerVolumeControl::playerPrefPrefix);
}

bool MixerVolumeControl::IsBGMEnabled() const { return PlayerPrefPersistent::Boolean(Key(kMusicOn), true).Value(); }

void MixerVolumeControl::IsBGMEnabled(bool enabled) {
  PlayerPrefPersistent::Boolean(Key(kMusicOn), true).Value(enabled);
  UpdateMixer();
}

bool MixerVolumeControl::IsFXEnabled() const { return PlayerPrefPersistent::Boolean(Key(kEffectsOn), true).Value(); }

void MixerVolumeControl::IsFXEnabled(bool enabled) {
  PlayerPrefPersistent::Boolean(Key(kEffectsOn), true).Value(enabled);
  UpdateMixer();
}

float MixerVolumeControl::StoredVolume(const char* suffix) const {
  const float v = PlayerPrefPersistent::Float(Key(suffix), kDefaultVolume).Value();
  // The store refuses non-finite floats, but the file is outside data: keep the mixer sane anyway.
  if (!std::isfinite(v)) return kDefaultVolume;
  // A stored 1.7 reads as 1 and a stored -0.2 as 0.
  return std::clamp(v, 0.0f, 1.0f);
}

float MixerVolumeControl::BGMVol() const { return IsBGMEnabled() ? StoredVolume(kMusicVolume) : 0.0f; }

void MixerVolumeControl::BGMVol(float volume) {
  // While music is off BGMVol reads 0; dropping writes meanwhile keeps such a 0 from replacing the
  // level that returns when music is switched on.
  if (IsBGMEnabled()) PlayerPrefPersistent::Float(Key(kMusicVolume), kDefaultVolume).Value(volume);
  UpdateMixer();
}

float MixerVolumeControl::FXVol() const { return IsFXEnabled() ? StoredVolume(kEffectsVolume) : 0.0f; }

void MixerVolumeControl::FXVol(float volume) {
  if (IsFXEnabled()) PlayerPrefPersistent::Float(Key(kEffectsVolume), kDefaultVolume).Value(volume);
  UpdateMixer();
}

void MixerVolumeControl::UpdateMixer() {
  host::AudioMixer* m = mixer.get();
  // Without a mixer the preferences are still stored; just the levels are not applied.
  if (m == nullptr) return;
  m->SetFloat(kMusicParameter, LinearToLogVolume(BGMVol()));
  const float effects = LinearToLogVolume(FXVol());
  m->SetFloat(kEffectsParameter, effects);
  m->SetFloat(kImpactsParameter, effects);
}

float MixerVolumeControl::LinearToLogVolume(float linearScale) {
  // std::clamp would let NaN through, since comparisons with it are false, so it is replaced
  // first. A linear 0.5 gives about -6 dB; 0 is raised to 0.0001 and gives -80 dB, where log10(0)
  // would be minus infinity.
  if (std::isnan(linearScale)) linearScale = kMinLinear;
  return 20.0f * std::log10(std::clamp(linearScale, kMinLinear, 1.0f));
}

host::Status MixerVolumeControl::OnLoaded(const host::ContentSource& /*content*/) {
  UpdateMixer();
  return host::Status::Ok();
}

}  // namespace Orvane
