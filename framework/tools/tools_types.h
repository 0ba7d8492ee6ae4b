#pragma once
// Registers the framework's developer tools (screenshots, frame-rate request, tile-grid generator)
// with the content registry.
namespace Orvane {
void RegisterToolsTypes();
}  // namespace Orvane
