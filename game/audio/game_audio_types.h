#pragma once
// Registers the game's sound and haptics types (SoundManager, SimpleHaptic, ReferentialSoundClip,
// ReferentialAudioSource, BackgroundMusic) with the content registry.
void RegisterGameAudioTypes();
