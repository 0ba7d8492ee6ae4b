#pragma once
// Registers the framework's path and procedural-geometry types (Bezier, its line renderer and its
// loft mesh; the poly path, its line renderer and the object placers) with the content registry.
namespace Orvane {
void RegisterGeometryTypes();
}  // namespace Orvane
