#pragma once
// AudioSource: plays clips on its scene object. Play starts `clip` from its beginning (again,
// when it already plays); PlayOneShot plays a clip on top without cutting anything this source
// plays; Stop silences the main clip and every one-shot. With `playOnAwake` the clip starts
// whenever the source becomes active and enabled; disabling or destroying it stops it.
//
// `isPlaying()` tells about the main clip (one-shots do not count). Without an audio service in
// the world (bare test worlds) the calls do nothing and nothing plays.
#include <memory>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_mixer.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"

namespace host {

class AudioSystem;
class ContentSource;

class AudioSource : public Component {
 public:
  std::shared_ptr<AudioClip> clip;
  float volume = 1.0f;  // 0..1, linear
  // Playback speed of every voice of this source, read at every mix: 2 plays an octave up in half
  // the time. Clamped to kMinPitch..kMaxPitch there (NaN: 1).
  float pitch = 1.0f;
  static constexpr float kMinPitch = 0.25f;
  static constexpr float kMaxPitch = 4.0f;
  bool loop = false;
  bool playOnAwake = true;
  bool mute = false;
  AudioMixerGroup outputAudioMixerGroup;

  void Play();
  void Stop();
  // Plays `oneShot` once at volume × volumeScale.
  void PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale = 1.0f);
  bool isPlaying() const;

  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<AudioSource>& t) {
    t.Field("clip", &AudioSource::clip);
    t.Field("volume", &AudioSource::volume);
    t.Field("pitch", &AudioSource::pitch).Range(kMinPitch, kMaxPitch);
    t.Field("loop", &AudioSource::loop);
    t.Field("playOnAwake", &AudioSource::playOnAwake);
    t.Field("mute", &AudioSource::mute);
    t.Field("outputAudioMixerGroup", &AudioSource::outputAudioMixerGroup);
    t.Call("Play", &AudioSource::Play);
    t.Call("Stop", &AudioSource::Stop);
  }

 private:
  bool Prepare(AudioClip& c);
  AudioSystem* system_ = nullptr;
  const ContentSource* content_ = nullptr;
};

}  // namespace host
