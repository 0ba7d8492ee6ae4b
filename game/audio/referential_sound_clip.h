#pragma once
// ReferentialSoundClip: one audio clip behind an asset of its own, so several scene objects can
// name the same sound through one file and a designer swaps it in one place.
//
//   content/audio/music.sound.json   {"asset": "ReferentialSoundClip", "clip": "audio/music_loop.clip.json"}
#include <memory>

#include "host/audio/audio_clip.h"
#include "host/content/asset.h"
#include "host/content/type_registry.h"

class ReferentialSoundClip : public host::Asset {
 public:
  // Design-time setting.
  std::shared_ptr<host::AudioClip> clip;

  const std::shared_ptr<host::AudioClip>& Clip() const { return clip; }

  static void Describe(host::TypeBuilder<ReferentialSoundClip>& t) { t.Field("clip", &ReferentialSoundClip::clip); }
};
