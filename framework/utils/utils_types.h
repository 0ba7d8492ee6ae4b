#pragma once
// Registers the framework's utility components (TriggerEvent, ColliderEvent) with the content
// registry.
namespace Orvane {
void RegisterUtilsTypes();
}  // namespace Orvane
