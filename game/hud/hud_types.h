#pragma once
// Registers the HUD components (bars, day counter, off-screen indicators and their feeders) with the content registry.
void RegisterHudTypes();
