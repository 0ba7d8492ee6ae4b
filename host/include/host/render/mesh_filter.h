#pragma once
// MeshFilter: the mesh a MeshRenderer on the same object draws.
#include <memory>

#include "host/scene/component.h"

namespace host {

class Mesh;
template <class T>
class TypeBuilder;

class MeshFilter : public Component {
 public:
  std::shared_ptr<Mesh> mesh;  // content field "mesh"

  Mesh* sharedMesh() const { return mesh.get(); }
  void SetSharedMesh(std::shared_ptr<Mesh> m) { mesh = std::move(m); }

  static void Describe(TypeBuilder<MeshFilter>& t);
};

}  // namespace host
