#include "game/audio/game_audio_types.h"

#include "game/audio/simple_haptic.h"
#include "game/audio/sound_manager.h"
#include "host/content/type_registry.h"

void RegisterGameAudioTypes() {
  host::Types().Register<SoundManager>("SoundManager");
  host::Types().Register<SimpleHaptic>("SimpleHaptic");
}
