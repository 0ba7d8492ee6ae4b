#pragma once
// Registers every component and asset type of the framework and the game with the content
// registry, in an order that puts base classes first. The host's own types (render, anim,
// physics, audio, UI) are registered by the executable, which links their backends.
void RegisterGameTypes();
