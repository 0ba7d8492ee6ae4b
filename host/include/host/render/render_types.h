#pragma once
// Registers the rendering components and assets (Camera, MeshFilter, MeshRenderer, LineRenderer,
// Light, Mesh, Material, Texture) with the type registry. Safe to call more than once.
namespace host {

void RegisterRenderTypes();

}  // namespace host
