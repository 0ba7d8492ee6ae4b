#pragma once
// Tile: one tile object (magazine, stamp head, factory stacks, the stamped look of a floor cell).
// It knows which material slot of its mesh shows the zone's tile material and how thick it is.
#include <cstdint>
#include <memory>

#include "host/content/type_registry.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/scene/component.h"
#include "host/core/object.h"

class Tile : public host::Component {
 public:
  // Design-time settings.
  host::Ref<host::MeshRenderer> mainRenderer;
  float thickness = 0.0f;         // world units; tile k of a stack sits k × thickness above its base
  std::int32_t mainMatIndex = 0;  // slot of mainRenderer that shows the zone's tile material
  float meshScale = 0.5f;         // uniform scale applied by SetMeshScale

  // Puts `material` into slot mainMatIndex of the renderer's shared list (no per-object instance).
  // An index outside the list is logged as "tile.bad_material_index" and changes nothing.
  void SetMaterial(std::shared_ptr<host::Material> material);

  static void Describe(host::TypeBuilder<Tile>& t);

 private:
  // Level-design helper (callable by name): mainRenderer's local scale = meshScale on every axis.
  void SetMeshScale();
};
