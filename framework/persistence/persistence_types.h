#pragma once
// Registers the framework's persistence assets (MixerVolumeControl) with the content registry.
namespace Orvane {
void RegisterPersistenceTypes();
}  // namespace Orvane
