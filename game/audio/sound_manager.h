#pragma once
// SoundManager: the game's four sound effects, each a one-shot on the audio source of its own
// scene object, so they overlap freely.
//
// Process-wide: Instance() is the last one created. On creation it subscribes to
// Level::OnStarted (to time the unlock sound's quiet period) and takes the AudioSource of its
// own object; it unsubscribes when destroyed. Nothing is queued, limited or stopped.
#include <memory>
#include <vector>

#include "host/audio/audio_clip.h"
#include "host/audio/audio_source.h"
#include "host/content/type_registry.h"
#include "host/scene/component.h"
#include "host/core/object.h"

class SoundManager : public host::Component {
 public:
  // The process-wide instance: the last one created; nullptr once it is destroyed.
  static SoundManager* Instance();

  void PlayStampSound();       // one stamp clip at random, volume 1
  void PlayStackSound();       // volume 0.5
  void PlayUpgradeSound();     // volume 1
  void PlayUnlockZoneSound();  // volume 1; silent within unlockZoneSoundDelay of a level start

  // Design-time settings.
  std::vector<std::shared_ptr<host::AudioClip>> stampSounds;  // one picked per stamp; at least one
  std::shared_ptr<host::AudioClip> stackSound;
  std::shared_ptr<host::AudioClip> upgradeSound;
  std::shared_ptr<host::AudioClip> unlockZoneSound;
  float unlockZoneSoundDelay = 1.0f;  // seconds of scaled time after a level start

  // Scaled game time (seconds) of the last level start; 0 until the first one.
  float levelStartedTime = 0.0f;
  // The source every sound plays on: the one on this object, taken on creation.
  host::Ref<host::AudioSource> audioSource;

  void Awake() override;
  void OnDestroy() override;

  static void Describe(host::TypeBuilder<SoundManager>& t);

 private:
  void HandleLevelStarted();
  void PlayOneShot(const std::shared_ptr<host::AudioClip>& clip, float volumeScale);

  bool reportedNoStampSounds_ = false;  // the empty-list error is logged once
  static host::Ref<SoundManager> instance_;
};
