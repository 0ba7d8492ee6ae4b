#pragma once
// MeshRenderer: draws the mesh of the MeshFilter on its object, submesh i with material slot i
// (the last slot serves any further submeshes). Renderers that share a mesh and a material are
// drawn together with instancing, so thousands of identical cells cost a handful of draw calls.
#include "host/render/renderer.h"

namespace host {

class MeshFilter;
template <class T>
class TypeBuilder;

class MeshRenderer : public Renderer {
 public:
  // The MeshFilter on the same object (looked up once it exists); null when there is none.
  MeshFilter* filter();

  void Awake() override;

  static void Describe(TypeBuilder<MeshRenderer>& t);

 private:
  Ref<MeshFilter> filter_;
};

}  // namespace host
