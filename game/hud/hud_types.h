#pragma once
// Registers the HUD components (ProgressBar, StorageUI, LevelProgress) with the content registry.
void RegisterHudTypes();
