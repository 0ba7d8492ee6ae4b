/*
 * Registers the navigation surface and agent types by name in the shared type registry.
 */
#include "host/nav/nav_module.h"

#include "host/content/type_registry.h"
#include "host/nav/nav_mesh_agent.h"
#include "host/nav/nav_mesh_surface.h"

namespace host {

void RegisterNavTypes() {
  TypeRegistry& t = Types();
  t.Register<NavMeshSurface>("NavMeshSurface");
  t.Register<NavMeshAgent>("NavMeshAgent");
}

}  // namespace host
