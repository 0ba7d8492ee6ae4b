/*
 * Builds a navigation mesh around its object from the world's static colliders and offers it to
 * the world as the NavMesh service. Awake checks the settings, Start claims the service and
 * builds, and Rebuild can run again later to collect, build and redraw the debug outlines. Only
 * one surface in a world holds the service; OnDestroy gives it up.
 */
#include "host/nav/nav_mesh_surface.h"

#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/nav/nav_geometry.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/scene/world.h"

namespace host {

NavMeshSurface::NavMeshSurface() = default;
NavMeshSurface::~NavMeshSurface() = default;

NavBuildSettings NavMeshSurface::BuildSettings() const {
  NavBuildSettings s;
  s.agentRadius = agentRadius;
  s.agentHeight = agentHeight;
  s.agentMaxClimb = agentMaxClimb;
  s.agentMaxSlope = agentMaxSlope;
  s.cellSize = cellSize;
  s.cellHeight = cellHeight;
  s.center = transform().position();
  s.size = size;
  return s;
}

// Only records and reports the result; Start reads settingsOk_, so Awake has to run before it.
void NavMeshSurface::Awake() {
  const Status s = BuildSettings().Validate();
  settingsOk_ = s.ok();
  if (!settingsOk_) Log::Error("{} (object '{}'); no navigation mesh is built", s.error().message, gameObject().name());
}

void NavMeshSurface::Start() {
  if (NavMesh* other = world().GetService<NavMesh>(); other != nullptr && other != &mesh_) {
    Log::Warning(
        "nav.second_surface: object '{}' has a NavMeshSurface, but the world has one already; it builds nothing",
        gameObject().name());
    return;
  }
  owner_ = true;
  // Registered even with bad settings. The mesh then stays unbuilt, and users have to check
  // built().
  world().SetService<NavMesh>(&mesh_);
  if (settingsOk_) Rebuild();
}

// Collects from the same box that Build uses, centre plus and minus half the size. The result is
// false on failure, and the debug outlines are refreshed either way.
bool NavMeshSurface::Rebuild() {
  const NavBuildSettings s = BuildSettings();
  NavGeometry geometry;
  const Vector3 half = s.size * 0.5f;
  Status status = geometry.CollectStatic(world(), s.center - half, s.center + half);
  if (status) status = mesh_.Build(geometry, s);
  if (!status) {
    Log::Error("{} (object '{}')", status.error().message, gameObject().name());
    (void)mesh_.Build(NavGeometry{}, NavBuildSettings{});  // empty: no stale mesh stays behind
  }
  UpdateDebugDraw();
  return status.ok();
}

void NavMeshSurface::UpdateDebugDraw() {
  Transform* old = transform().Find("NavMesh Debug");
  // The old outlines go before the checks below, so switching drawDebug off or losing the mesh
  // also removes them.
  if (old != nullptr) world().Destroy(&old->gameObject());
  if (!drawDebug || debugMaterial == nullptr || !mesh_.built()) return;
  std::vector<std::vector<Vector3>> outlines;
  // Lifted by 0.03 units so the lines do not lie in the ground's surface.
  mesh_.GetPolygonOutlines(outlines, kMaxDebugPolygons, 0.03f);
  GameObject* root = world().CreateObject("NavMesh Debug", &transform());
  for (std::size_t i = 0; i < outlines.size(); ++i) {
    GameObject* go = world().CreateObject("Polygon " + std::to_string(i), &root->transform());
    auto* line = go->AddComponent<LineRenderer>();
    line->loop = true;
    line->useWorldSpace = true;
    line->startWidth = line->endWidth = debugLineWidth;
    line->castShadows = false;
    line->SetSharedMaterial(debugMaterial);
    // Each outline is used once, so its points can be moved out.
    line->SetPositions(std::move(outlines[i]));
  }
}

void NavMeshSurface::OnDestroy() {
  // The service is cleared only while it still points to this mesh, so another registered mesh is
  // not removed.
  if (owner_ && world().GetService<NavMesh>() == &mesh_) world().SetService<NavMesh>(nullptr);
}

void NavMeshSurface::Describe(TypeBuilder<NavMeshSurface>& t) {
  t.Field("agentRadius", &NavMeshSurface::agentRadius).Range(0, 100);
  t.Field("agentHeight", &NavMeshSurface::agentHeight).Range(0.01, 100);
  t.Field("agentMaxClimb", &NavMeshSurface::agentMaxClimb).Range(0, 100);
  t.Field("agentMaxSlope", &NavMeshSurface::agentMaxSlope).Range(0, 89);
  t.Field("cellSize", &NavMeshSurface::cellSize).Range(0.01, 10);
  t.Field("cellHeight", &NavMeshSurface::cellHeight).Range(0.01, 10);
  t.Field("size", &NavMeshSurface::size);
  t.Field("drawDebug", &NavMeshSurface::drawDebug);
  t.Field("debugMaterial", &NavMeshSurface::debugMaterial);
  t.Field("debugLineWidth", &NavMeshSurface::debugLineWidth).Range(0.001, 10);
}

}  // namespace host
