/*
 * Awake finds the two outputs and subscribes, Play answers the event, and OnDestroy ends the
 * subscription through the token Awake kept.
 */
#include "game/rig/zone_finish_fx.h"

#include "game/rig/stamping_zone.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

void ZoneFinishFx::Awake() {
  burst_ = GetComponent<host::ParticleSystem>();
  audio_ = GetComponent<host::AudioSource>();
  if (!burst_ && !audio_) {
    host::Log::Warning("zone_fx.empty: '{}' has neither a particle system nor an audio source", gameObject().name());
  }
  // The handler holds a Ref instead of this, so a call after the component is gone finds nullptr
  // and does nothing.
  host::Ref<ZoneFinishFx> self(this);
  token_ = StampingZone::AnyFinishedInPlay.Subscribe([self](StampingZone& zone) {
    if (ZoneFinishFx* fx = self.Get()) fx->Play(zone);
  });
}

void ZoneFinishFx::OnDestroy() { StampingZone::AnyFinishedInPlay.Unsubscribe(token_); }

void ZoneFinishFx::Play(StampingZone& zone) {
  // Counted before the outputs are checked, so a zone counts even when there is nothing to play.
  ++played_;
  host::Vector3 at = zone.Centre();
  at.y += height;
  transform().SetPosition(at);
  if (host::ParticleSystem* p = burst_.Get()) {
    p->Stop(true);
    p->Play();
  }
  if (host::AudioSource* a = audio_.Get(); a != nullptr && zoneDoneSound) a->PlayOneShot(zoneDoneSound);
}

void ZoneFinishFx::Describe(host::TypeBuilder<ZoneFinishFx>& t) {
  t.Field("zoneDoneSound", &ZoneFinishFx::zoneDoneSound);
  t.Field("height", &ZoneFinishFx::height).Range(-100.0, 100.0);
}
