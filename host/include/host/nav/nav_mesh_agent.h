#pragma once
// NavMeshAgent: plans paths on the world's navigation mesh (the NavMesh service a NavMeshSurface
// sets) for the object it sits on. It is a planner only: it keeps its own position on the mesh
// and never moves its object; callers warp it to their actor and move the actor themselves.
//
// On the mesh: after a successful placement (Warp, or the first query, which places the agent at
// its object's position). A warp to a point with no mesh nearby (NavMesh::searchExtents) leaves it
// off the mesh; while it is off, every isOnNavMesh() tries again at its object's position, so an
// actor that walks back onto the mesh finds it again. Without a mesh it is never on it.
#include "host/core/vector3.h"
#include "host/nav/nav_mesh_path.h"
#include "host/scene/component.h"

namespace host {

template <class T>
class TypeBuilder;
class NavMesh;

class NavMeshAgent final : public Component {
 public:
  // --- design-time settings
  float speed = 3.5f;             // world units per second, for SteerAlongPath
  float stoppingDistance = 0.0f;  // world units from the path's end at which steering stops

  bool isOnNavMesh();
  // Places the agent at the mesh point nearest to `position`; false (and off the mesh) when none.
  bool Warp(const Vector3& position);
  // Plans from the agent's position to `goal`; see NavMesh::CalculatePath. False when off the mesh.
  bool CalculatePath(const Vector3& goal, NavMeshPath& path);
  // The agent's position on the mesh (its object's position before its first placement).
  Vector3 position() const { return placed_ ? position_ : transform().position(); }

  // The velocity that walks `path` from `from`: `speed` towards the first corner after corner 0
  // that is farther than a hundredth of a world unit, horizontal part only; zero for an invalid
  // path, one corner, or within stoppingDistance of the last corner.
  Vector3 SteerAlongPath(const NavMeshPath& path, const Vector3& from) const;

  static void Describe(TypeBuilder<NavMeshAgent>& t);

 private:
  NavMesh* Mesh() const;
  Vector3 position_;
  bool placed_ = false;
};

}  // namespace host
