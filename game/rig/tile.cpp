/*
 * Swaps one material slot of a tile's mesh and applies a uniform scale to it. Both methods work
 * through mainRenderer, and TilesStorage uses SetMaterial to recolour its stack places.
 */
#include "game/rig/tile.h"

#include <utility>
#include <vector>

#include "host/core/log.h"
#include "host/core/vector3.h"

void Tile::SetMaterial(std::shared_ptr<host::Material> material) {
  host::MeshRenderer* renderer = mainRenderer.Get();
  if (renderer == nullptr) {
    host::Log::Warning("Tile '{}': mainRenderer is not set", gameObject().name());
    return;
  }
  // Edits a copy of the list and writes it back whole, so the other slots keep their materials.
  std::vector<std::shared_ptr<host::Material>> materials = renderer->sharedMaterials();
  // With 2 slots, 0 and 1 pass; -1 and 2 are refused before the list is indexed.
  if (mainMatIndex < 0 || static_cast<std::size_t>(mainMatIndex) >= materials.size()) {
    host::Log::Error("tile.bad_material_index: tile '{}': mainMatIndex {} is outside its {} material slots",
                     gameObject().name(), mainMatIndex, materials.size());
    return;
  }
  materials[static_cast<std::size_t>(mainMatIndex)] = std::move(material);
  renderer->SetSharedMaterials(std::move(materials));
}

void Tile::SetMeshScale() {
  // Leaves thickness as it is, so stack spacing does not follow meshScale.
  if (host::MeshRenderer* renderer = mainRenderer.Get()) {
    renderer->transform().SetLocalScale(host::Vector3{meshScale, meshScale, meshScale});
  }
}

void Tile::Describe(host::TypeBuilder<Tile>& t) {
  t.Field("mainRenderer", &Tile::mainRenderer).Required();
  t.Field("thickness", &Tile::thickness);
  t.Field("mainMatIndex", &Tile::mainMatIndex);
  t.Field("meshScale", &Tile::meshScale);
  t.Call("SetMeshScale", &Tile::SetMeshScale);
}
