#pragma once
// NavMeshSurface: builds the world's navigation mesh from its static colliders, once, before the
// first frame (Start: after every creation step of the scene load, so every collider of the scene
// is in place), and offers it as the world's NavMesh service until it is destroyed. One per world:
// a second one logs "nav.second_surface" and builds nothing.
//
// The built volume is the box `size` centred on the surface object's position (world axes). The
// agent settings are those of NavBuildSettings; content outside their ranges fails the load, and
// values that do not fit together (a grid larger than NavBuildSettings::kMaxGridSide cells a side,
// an agent of more than kMaxAgentCells cells) log "nav.bad_settings" at creation and build nothing.
// With drawDebug and a debugMaterial, each polygon's outline is drawn by a LineRenderer on a child
// object "NavMesh Debug" (at most kMaxDebugPolygons of them).
//
// Content: {"type": "NavMeshSurface", "size": [14, 4, 10], "agentRadius": 0.4, "drawDebug": true,
//           "debugMaterial": "gallery/materials/c2b6cff.json"}
#include <memory>

#include "host/core/vector3.h"
#include "host/nav/nav_build_settings.h"
#include "host/nav/nav_mesh.h"
#include "host/scene/component.h"

namespace host {

template <class T>
class TypeBuilder;
class Material;

class NavMeshSurface final : public Component {
 public:
  static constexpr int kMaxDebugPolygons = 1024;

  // --- design-time settings (world units, degrees)
  float agentRadius = 0.5f;
  float agentHeight = 2.0f;
  float agentMaxClimb = 0.4f;
  float agentMaxSlope = 45.0f;
  float cellSize = 0.2f;
  float cellHeight = 0.1f;
  Vector3 size{100.0f, 20.0f, 100.0f};
  bool drawDebug = false;
  std::shared_ptr<Material> debugMaterial;
  float debugLineWidth = 0.06f;

  NavMeshSurface();
  ~NavMeshSurface() override;

  // The settings of this surface, placed at its object's position.
  NavBuildSettings BuildSettings() const;
  // Builds again from the world's static colliders now (Start does it once); false on failure
  // (logged). The mesh stays the world's NavMesh either way: empty after a failure.
  bool Rebuild();
  const NavMesh& mesh() const { return mesh_; }

  void Awake() override;
  void Start() override;
  void OnDestroy() override;

  static void Describe(TypeBuilder<NavMeshSurface>& t);

 private:
  void UpdateDebugDraw();
  NavMesh mesh_;
  bool settingsOk_ = false;
  bool owner_ = false;  // this surface is the world's NavMesh service
};

}  // namespace host
