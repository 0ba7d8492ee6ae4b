/*
 * Feeds a shared sound asset's clip into the AudioSource beside it, on creation and again when
 * Clip is written. A write before Awake finds no source yet and only stores the asset, which Awake
 * then hands over.
 */
#include "game/audio/referential_audio_source.h"

#include <utility>

#include "host/core/log.h"
#include "host/scene/game_object.h"

void ReferentialAudioSource::Describe(host::TypeBuilder<ReferentialAudioSource>& t) {
  t.Field("clip", &ReferentialAudioSource::clip);
  t.Order(kExecutionOrder);
}

void ReferentialAudioSource::Awake() {
  audioSource_ = GetComponent<host::AudioSource>();
  host::AudioSource* source = audioSource_.Get();
  if (source == nullptr) {
    host::Log::Warning("audio.no_source: {}: ReferentialAudioSource has no AudioSource on its object; it plays nothing",
                       gameObject().name());
    return;
  }
  // With no asset the source keeps its own clip, whereas Clip(nullptr) clears it.
  if (clip) source->clip = clip->Clip();
  if (source->playOnAwake && !source->isPlaying()) source->Play();
}

void ReferentialAudioSource::Clip(std::shared_ptr<ReferentialSoundClip> value) {
  clip = std::move(value);
  host::AudioSource* source = audioSource_.Get();
  if (source == nullptr) return;
  source->clip = clip ? clip->Clip() : nullptr;
  if (source->isPlaying()) source->Play();
}
