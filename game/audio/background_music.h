#pragma once
// BackgroundMusic: keeps the game's music silent while a full-screen ad shows. It sits on the
// music's object beside its AudioSource (looping, on the mixer's music group, started by a
// ReferentialAudioSource) and mutes that source from the frame an ad starts until the frame after
// it closes; the music keeps its place, so it goes on where it was. The stand-in ad layer has no
// start event (an ad starts inside the show call), so the state is read every frame, after the
// frame's game code and before the mix. Muting the source leaves the mixer and the player's
// stored preferences alone.
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/core/object.h"
#include "host/scene/component.h"

namespace host {
class Advertising;
}

class BackgroundMusic : public host::Component {
 public:
  host::AudioSource* Source() const { return audioSource_.Get(); }
  // An ad shows and the music is muted for it.
  bool mutedForAd() const { return mutedForAd_; }

  void Awake() override;
  void LateUpdate() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<BackgroundMusic>& /*t*/) {}

 private:
  host::Ref<host::AudioSource> audioSource_;
  host::Advertising* advertising_ = nullptr;
  bool mutedForAd_ = false;
};
