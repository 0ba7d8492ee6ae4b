/*
 * Places an agent on the world's navigation mesh and plans paths from that place. The mesh is
 * looked up through the world on each use, so an absent or unbuilt one simply makes the calls
 * fail.
 */
#include "host/nav/nav_mesh_agent.h"

#include "host/content/type_registry.h"
#include "host/nav/nav_mesh.h"
#include "host/scene/world.h"

namespace host {

NavMesh* NavMeshAgent::Mesh() const {
  NavMesh* m = world().GetService<NavMesh>();
  return m != nullptr && m->built() ? m : nullptr;
}

bool NavMeshAgent::isOnNavMesh() {
  if (placed_ && Mesh() != nullptr) return true;
  return Warp(transform().position());
}

// On failure the agent counts as unplaced, and position_ keeps its last value.
bool NavMeshAgent::Warp(const Vector3& target) {
  NavMesh* m = Mesh();
  Vector3 onMesh;
  placed_ = m != nullptr && m->SamplePosition(target, onMesh);
  if (placed_) position_ = onMesh;
  return placed_;
}

bool NavMeshAgent::CalculatePath(const Vector3& goal, NavMeshPath& path) {
  NavMesh* m = Mesh();
  if (m == nullptr || !isOnNavMesh()) {
    path.ClearCorners();
    return false;
  }
  return m->CalculatePath(position_, goal, path);
}

void NavMeshAgent::Describe(TypeBuilder<NavMeshAgent>& t) {
  t.Field("speed", &NavMeshAgent::speed).Range(0, 1000);
  t.Field("stoppingDistance", &NavMeshAgent::stoppingDistance).Range(0, 1000);
}

}  // namespace host
