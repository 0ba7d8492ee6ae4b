#pragma once
// ZoneFinishFx: the moment a zone is finished in play. On every StampingZone::AnyFinishedInPlay
// it moves to the zone's centre, plays its object's particle system from the start (a burst) and
// the zone-done clip on its object's audio source (the level's last zone too: the level's own
// end sound follows). One object for every zone: nothing is cloned.
#include <memory>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/core/event.h"
#include "host/core/object.h"
#include "host/render/particle_system.h"
#include "host/scene/component.h"

class StampingZone;

class ZoneFinishFx : public host::Component {
 public:
  // Design-time settings.
  std::shared_ptr<host::AudioClip> zoneDoneSound;
  float height = 0.3f;  // world units above the zone's cells the burst starts at

  // Zone finishes it has played since creation.
  int played() const { return played_; }

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<ZoneFinishFx>& t);

 private:
  void Play(StampingZone& zone);

  host::Ref<host::ParticleSystem> burst_;
  host::Ref<host::AudioSource> audio_;
  host::EventToken token_ = 0;
  int played_ = 0;
};
