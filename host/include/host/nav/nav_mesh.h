#pragma once
// NavMesh: a built navigation mesh and the queries on it (Recast builds it, Detour answers; no
// type of theirs shows here). A world's NavMeshSurface owns one and sets it as the world's NavMesh
// service; agents reach it there.
//
//   host::NavMesh mesh;
//   host::NavGeometry geometry;  geometry.AddBox(...);
//   if (host::Status s = mesh.Build(geometry, settings); !s) { ... }
//   host::NavMeshPath path;
//   mesh.CalculatePath(from, to, path);  // path.corners()[0] is `from` on the mesh
//
// Positions are world space. A position counts as on the mesh when a polygon lies within
// searchExtents() of it: horizontally twice the agent radius plus two cells, vertically the agent's
// height, so an actor standing at an obstacle's edge (inside the radius kept clear) is still on it.
#include <memory>
#include <vector>

#include "host/core/result.h"
#include "host/core/vector3.h"
#include "host/nav/nav_build_settings.h"
#include "host/nav/nav_mesh_path.h"

namespace host {

struct NavGeometry;

class NavMesh {
 public:
  // Polygons one search may visit; a longer search ends with a partial path.
  static constexpr int kMaxSearchPolygons = 2048;

  NavMesh();
  ~NavMesh();
  NavMesh(const NavMesh&) = delete;
  NavMesh& operator=(const NavMesh&) = delete;

  // Replaces the mesh. On failure the mesh is empty (nothing half-built) and the status names why:
  // "nav.bad_settings", "nav.too_much_geometry", "nav.build_failed".
  Status Build(const NavGeometry& geometry, const NavBuildSettings& settings);
  bool built() const;
  const NavBuildSettings& settings() const { return settings_; }
  int polygonCount() const;
  Vector3 searchExtents() const;

  // The mesh point nearest to `position` within searchExtents(); false when there is none.
  bool SamplePosition(const Vector3& position, Vector3& onMesh) const;
  // Plans from `start` to `goal` into `path` (cleared first). Complete or partial: true, corner 0
  // the start (as given when it lies on a polygon horizontally, else its nearest mesh point), the
  // last corner the goal as given for a complete path (the nearest reachable point for a partial one). False (path
  // Invalid and empty) without a mesh or when the start or the goal has no mesh point within searchExtents().
  bool CalculatePath(const Vector3& start, const Vector3& goal, NavMeshPath& path) const;

  // Each polygon's outline (world space, lifted by `lift`), at most maxPolygons of them, into
  // `outlines` (resized; inner vectors keep their capacity).
  void GetPolygonOutlines(std::vector<std::vector<Vector3>>& outlines, int maxPolygons, float lift) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
  NavBuildSettings settings_;
};

}  // namespace host
