/*
 * Lets a scene object play clips by starting and stopping voices in the AudioSystem found in
 * Awake. Both ways of playing go through Prepare, which loads the clip on first use.
 */
#include "host/audio/audio_source.h"

#include "host/audio/audio_system.h"
#include "host/content/content_source.h"
#include "host/core/log.h"
#include "host/scene/world.h"

namespace host {

void AudioSource::Awake() {
  system_ = world().GetService<AudioSystem>();
  content_ = world().GetService<ContentSource>();
}

// Runs on every enable, so a source that is switched off and on again starts its clip from the
// beginning.
void AudioSource::OnEnable() {
  if (playOnAwake && clip) Play();
}

void AudioSource::OnDisable() {
  if (system_ != nullptr) system_->Stop(*this, false);
}

void AudioSource::OnDestroy() {
  if (system_ != nullptr) system_->Stop(*this, false);
  // With the pointer cleared, later calls to Play, Stop or isPlaying do nothing.
  system_ = nullptr;
}

bool AudioSource::Prepare(AudioClip& c) {
  if (system_ == nullptr || !isActiveAndEnabled()) return false;
  if (!c.loaded()) {
    if (content_ == nullptr) return false;
    c.EnsureLoaded(*content_);
  }
  const AudioMixerGroup& g = outputAudioMixerGroup;
  // A missing group costs a warning and does not block playback, since GroupGain gives 1 for it.
  if (g.mixer && g.mixer->FindGroup(g.group) < 0) {
    Log::Warning("audio.mixer_group: {}: no group \"{}\"; playing at the mixer's top level", g.mixer->contentPath(),
                 g.group);
  }
  return c.frameCount() > 0;
}

void AudioSource::Play() {
  if (!clip || !Prepare(*clip)) return;
  system_->Start(*this, clip, true, 1.0f);
}

void AudioSource::Stop() {
  if (system_ != nullptr) system_->Stop(*this, false);
}

void AudioSource::PlayOneShot(const std::shared_ptr<AudioClip>& oneShot, float volumeScale) {
  if (!oneShot || !Prepare(*oneShot)) return;
  system_->Start(*this, oneShot, false, volumeScale);
}

// One-shots do not count, because the query covers the main voice alone.
bool AudioSource::isPlaying() const { return system_ != nullptr && system_->IsPlaying(*this, true); }

}  // namespace host
