/*
 * Registers the render types under their string names with the registry that Types() returns.
 * Renderer is registered ahead of MeshRenderer and LineRenderer, whose registrations name it as a
 * second type argument; the remaining types are registered alone.
 */
#include "host/render/render_types.h"

#include "host/content/type_registry.h"
#include "host/render/camera.h"
#include "host/render/light.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/render/mesh_renderer.h"
#include "host/render/texture.h"

namespace host {

void RegisterRenderTypes() {
  TypeRegistry& types = Types();
  types.Register<Camera>("Camera");
  types.Register<Light>("Light");
  types.Register<MeshFilter>("MeshFilter");
  types.Register<Renderer>("Renderer");
  types.Register<MeshRenderer, Renderer>("MeshRenderer");
  types.Register<LineRenderer, Renderer>("LineRenderer");
  types.Register<Mesh>("Mesh");
  types.Register<Material>("Material");
  types.Register<Texture>("Texture");
}

}  // namespace host
