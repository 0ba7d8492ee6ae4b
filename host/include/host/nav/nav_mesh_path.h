#pragma once
// NavMeshPath: a planned path, reused for every plan so planning allocates nothing once its
// capacity is reached. Corner 0 is the start (the agent's position on the mesh), the last corner
// the end: the goal when the path is complete, the mesh point nearest to it when partial. A found
// path always has at least one corner.
#include <vector>

#include "host/core/vector3.h"

namespace host {

enum class NavMeshPathStatus {
  Complete,  // reaches the goal
  Partial,   // ends at the reachable mesh point nearest to the goal
  Invalid,   // no path (no mesh, the start or the goal off the mesh)
};

class NavMeshPath {
 public:
  // Upper bound of corners a path holds (and of polygons a search visits on the way, see NavMesh).
  static constexpr int kMaxCorners = 256;

  NavMeshPath() { corners_.reserve(32); }

  const std::vector<Vector3>& corners() const { return corners_; }
  int cornerCount() const { return static_cast<int>(corners_.size()); }
  NavMeshPathStatus status() const { return status_; }
  // Sum of the distances between consecutive corners (world units); 0 for fewer than two.
  float Length() const;

  void ClearCorners() {
    corners_.clear();
    status_ = NavMeshPathStatus::Invalid;
  }

  // Planner use: the corners are written in place.
  std::vector<Vector3>& mutableCorners() { return corners_; }
  void SetStatus(NavMeshPathStatus s) { status_ = s; }

 private:
  std::vector<Vector3> corners_;
  NavMeshPathStatus status_ = NavMeshPathStatus::Invalid;
};

}  // namespace host
