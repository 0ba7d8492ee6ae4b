#pragma once
// Registration of the navigation components with the content registry (NavMeshSurface,
// NavMeshAgent). Idempotent; call before loading content that uses them.
namespace host {

void RegisterNavTypes();

}  // namespace host
