#pragma once
// Registers the framework's utility components (TriggerEvent, ColliderEvent, DontDestroyOnLoad,
// CameraDepthTextureMode) with the content registry.
namespace Orvane {
void RegisterUtilsTypes();
}  // namespace Orvane
