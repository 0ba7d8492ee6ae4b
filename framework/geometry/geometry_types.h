#pragma once
// Registers the framework's path and procedural-geometry types (Bezier, its line renderer and its
// loft mesh) with the content registry.
namespace Orvane {
void RegisterGeometryTypes();
}  // namespace Orvane
