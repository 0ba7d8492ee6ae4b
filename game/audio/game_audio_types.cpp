/*
 * Enters the game's sound and haptics classes in the shared type registry, each under a string
 * equal to its class name, through one call that covers all five.
 */
#include "game/audio/game_audio_types.h"

#include "game/audio/background_music.h"
#include "game/audio/referential_audio_source.h"
#include "game/audio/referential_sound_clip.h"
#include "game/audio/simple_haptic.h"
#include "game/audio/sound_manager.h"
#include "host/content/type_registry.h"

void RegisterGameAudioTypes() {
  host::Types().Register<SoundManager>("SoundManager");
  host::Types().Register<SimpleHaptic>("SimpleHaptic");
  host::Types().Register<ReferentialSoundClip>("ReferentialSoundClip");
  host::Types().Register<ReferentialAudioSource>("ReferentialAudioSource");
  host::Types().Register<BackgroundMusic>("BackgroundMusic");
}
