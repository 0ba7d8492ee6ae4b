#pragma once
// Registers the framework's path and geometry types with the content registry.
namespace Orvane {
void RegisterGeometryTypes();
}  // namespace Orvane
