/*
 * Polls the ad service each frame and copies its showing state onto the music source's mute flag.
 * Awake fetches both; mutedForAd_ holds the last state applied, so OnDestroy undoes only a mute
 * made here.
 */
#include "game/audio/background_music.h"

#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"
#include "host/services/advertising.h"

void BackgroundMusic::Awake() {
  audioSource_ = GetComponent<host::AudioSource>();
  if (!audioSource_) {
    host::Log::Warning("audio.no_source: {}: BackgroundMusic has no AudioSource on its object; it plays nothing",
                       gameObject().name());
  }
  advertising_ = world().GetService<host::Advertising>();
}

void BackgroundMusic::LateUpdate() {
  const bool adShowing = advertising_ != nullptr && advertising_->IsShowing();
  // Acting only on a change leaves a mute set elsewhere alone between ads.
  if (adShowing == mutedForAd_) return;
  mutedForAd_ = adShowing;
  if (host::AudioSource* source = audioSource_.Get()) source->mute = adShowing;
}

void BackgroundMusic::OnDestroy() {
  if (!mutedForAd_) return;
  if (host::AudioSource* source = audioSource_.Get()) source->mute = false;
  mutedForAd_ = false;
}
