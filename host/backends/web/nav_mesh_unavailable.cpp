// NavMesh for the WebAssembly build, which has no Recast/Detour (scripts/web/build-deps.sh builds
// the libraries the game's levels need; none of them has a navigation mesh, only the gallery's
// chase corner does). Every build fails with "nav.unavailable" and leaves the mesh empty, so the
// components over it behave as they do on a surface whose build failed: agents are off the mesh,
// paths are invalid, nothing is drawn.
#include <fmt/format.h>

#include "host/nav/nav_mesh.h"

namespace host {

struct NavMesh::Impl {};

NavMesh::NavMesh() : impl_(std::make_unique<Impl>()) {}
NavMesh::~NavMesh() = default;

bool NavMesh::built() const { return false; }
int NavMesh::polygonCount() const { return 0; }

Vector3 NavMesh::searchExtents() const {
  const float h = 2.0f * settings_.agentRadius + 2.0f * settings_.cellSize;
  return {h, settings_.agentHeight, h};
}

Status NavMesh::Build(const NavGeometry& /*geometry*/, const NavBuildSettings& settings) {
  settings_ = settings;
  return Status::Fail("nav.unavailable", "nav.unavailable: this build has no navigation meshes");
}

bool NavMesh::SamplePosition(const Vector3& /*position*/, Vector3& /*onMesh*/) const { return false; }

bool NavMesh::CalculatePath(const Vector3& /*start*/, const Vector3& /*goal*/, NavMeshPath& path) const {
  path.ClearCorners();
  return false;
}

void NavMesh::GetPolygonOutlines(std::vector<std::vector<Vector3>>& outlines, int /*maxPolygons*/,
                                 float /*lift*/) const {
  outlines.clear();
}

}  // namespace host
