/*
 * Plays one-shot effects through a single AudioSource. Every request passes through PlayOneShot,
 * which drops it when the source or the clip is missing. Awake takes that source, so nothing
 * sounds before it has run. The unlock sound also depends on levelStartedTime, which the
 * level-start handler writes.
 */
#include "game/audio/sound_manager.h"

#include "game/flow/level.h"
#include "host/core/log.h"
#include "host/scene/game_object.h"
#include "host/scene/world.h"

host::Ref<SoundManager> SoundManager::instance_;

SoundManager* SoundManager::Instance() { return instance_.Get(); }

void SoundManager::Describe(host::TypeBuilder<SoundManager>& t) {
  t.Field("stampSounds", &SoundManager::stampSounds);
  t.Field("stackSound", &SoundManager::stackSound);
  t.Field("upgradeSound", &SoundManager::upgradeSound);
  t.Field("unlockZoneSound", &SoundManager::unlockZoneSound);
  t.Field("unlockZoneSoundDelay", &SoundManager::unlockZoneSoundDelay);
  t.Call("PlayStampSound", &SoundManager::PlayStampSound);
  t.Call("PlayStackSound", &SoundManager::PlayStackSound);
  t.Call("PlayUpgradeSound", &SoundManager::PlayUpgradeSound);
  t.Call("PlayUnlockZoneSound", &SoundManager::PlayUnlockZoneSound);
}

void SoundManager::Awake() {
  instance_ = this;
  Level::OnStarted.Subscribe(this, &SoundManager::HandleLevelStarted);
  audioSource = GetComponent<host::AudioSource>();
  if (!audioSource) {
    host::Log::Warning("audio.no_source: {}: SoundManager has no AudioSource on its object; it plays nothing",
                       gameObject().name());
  }
}

void SoundManager::OnDestroy() { Level::OnStarted.Unsubscribe(this, &SoundManager::HandleLevelStarted); }

void SoundManager::HandleLevelStarted() { levelStartedTime = static_cast<float>(time().time()); }

void SoundManager::PlayOneShot(const std::shared_ptr<host::AudioClip>& clip, float volumeScale) {
  host::AudioSource* source = audioSource.Get();
  // The clip check covers a sound left unset at design time, including an empty entry in
  // stampSounds.
  if (source == nullptr || clip == nullptr) return;
  source->PlayOneShot(clip, volumeScale);
}

void SoundManager::PlayStampSound() {
  // Returning here keeps the random pick below from indexing an empty list.
  if (stampSounds.empty()) {
    // A configuration error; logged once so a stamping run does not flood the log.
    if (!reportedNoStampSounds_) {
      host::Log::Error("audio.no_stamp_sounds: {}: SoundManager.stampSounds is empty", gameObject().name());
      reportedNoStampSounds_ = true;
    }
    return;
  }
  // The upper bound has to be exclusive: with 3 clips, Range(0, 3) must give 0, 1 or 2 for the
  // index to be valid.
  const int index = world().random().Range(0, static_cast<int>(stampSounds.size()));
  PlayOneShot(stampSounds[static_cast<std::size_t>(index)], 1.0f);
}

void SoundManager::PlayStackSound() { PlayOneShot(stackSound, 0.5f); }

void SoundManager::PlayUpgradeSound() { PlayOneShot(upgradeSound, 1.0f); }

// With the default delay of 1 s and a level start at 12.0, an unlock at 12.6 is silent and one at
// 13.5 plays. Before any level start the delay counts from time 0.
void SoundManager::PlayUnlockZoneSound() {
  // Strictly greater plays: an unlock exactly at the end of the quiet period stays silent.
  if (static_cast<float>(time().time()) - levelStartedTime > unlockZoneSoundDelay) PlayOneShot(unlockZoneSound, 1.0f);
}
