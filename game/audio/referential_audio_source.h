#pragma once
// ReferentialAudioSource: plays a ReferentialSoundClip through the AudioSource of its own object.
// On creation it takes that source, hands it the asset's clip and, when the source plays on
// creation and is not playing yet, starts it. Its execution order puts it before the source in a
// scene load, so there the source's own play-on-enable starts the clip; either way it starts once.
// Writing Clip hands the new clip over and restarts a
// source that is playing, so the new clip plays from its beginning; a stopped source stays stopped.
#include <memory>

#include "game/audio/referential_sound_clip.h"
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"

class ReferentialAudioSource : public host::Component {
 public:
  // Before AudioSource's creation steps, so a loaded source starts with the asset's clip.
  static constexpr int kExecutionOrder = -10;

  // Design-time setting.
  std::shared_ptr<ReferentialSoundClip> clip;

  host::AudioSource* Source() const { return audioSource_.Get(); }
  const std::shared_ptr<ReferentialSoundClip>& Clip() const { return clip; }
  void Clip(std::shared_ptr<ReferentialSoundClip> value);

  void Awake() override;

  static void Describe(host::TypeBuilder<ReferentialAudioSource>& t);

 private:
  host::Ref<host::AudioSource> audioSource_;
};
