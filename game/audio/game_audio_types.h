#pragma once
// Registers the game's sound and haptics components (SoundManager, SimpleHaptic) with the
// content registry.
void RegisterGameAudioTypes();
