#pragma once
// SoundManager: the game's four sound effects, each a one-shot on the audio source of its own
// scene object, so they overlap freely.
#include "host/content/type_registry.h"
#include "host/scene/component.h"

class SoundManager : public host::Component {
 public:
  // The process-wide instance: the last one created; nullptr once it is destroyed.
  static SoundManager* Instance();

  void PlayStampSound();       // one stamp clip at random, volume 1
  void PlayStackSound();       // volume 0.5
  void PlayUpgradeSound();     // volume 1
  void PlayUnlockZoneSound();  // volume 1; silent within unlockZoneSoundDelay of a level start
};
