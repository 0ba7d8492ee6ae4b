#pragma once
// TilesAutoGenerator: an authoring operation that lays out a rectangular grid of tiles. Tile centres
// sit in cells of size s (the x component of the tile template's world scale) starting at the
// origin's corner: tile (row i, column j) at origin + right × (s/2 + s·j) + forward × (s/2 + s·i),
// with the origin's rotation, under tilesHolder (keeping its world placement). Nothing is made when
// either count is 0 or less. The game never calls it.
//
// Two forms of the same layout:
//   Generate()          clones the template into the running world and gives every clone
//                       `material` through the tile's material operation (see below);
//   BuildContent(path)  the layout as content JSON in the form the level files use for a zone's
//                       cells: {"name": <holder>, "children": [{"instance": path, "name": "Tile RRCC",
//                       "position", "rotation", "scale"}, ...]}, local to the holder, numbers rounded
//                       to 4 decimals. The level files carry a zone's tile material in their own
//                       cell template (one per material), so the instance path names the material.
//
// The tile's material operation: the framework does not know the game's tile class, so Generate
// calls the operation registered by name as "SetMaterial" with a std::shared_ptr<host::Material>
// argument on the clone's root components (the first that takes it); a template with none keeps its
// own look, with one warning per Generate.
#include <cstdint>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "host/content/type_registry.h"
#include "host/core/quaternion.h"
#include "host/core/vector3.h"
#include "host/render/material.h"
#include "host/scene/component.h"

namespace Orvane {

class TilesAutoGenerator : public host::Component {
 public:
  // Tiles per side a generator takes from content (checked where read).
  static constexpr int kMaxTilesPerSide = 256;

  // Design-time settings.
  host::Ref<host::GameObject> tilePrefab;
  std::shared_ptr<host::Material> material;
  int horizontalTilesCount = 0;  // along the origin's right axis
  int verticalTilesCount = 0;    // along the origin's forward axis
  host::Ref<host::Transform> origin;
  host::Ref<host::Transform> tilesHolder;

  // One tile of the layout, world space.
  struct Placement {
    int row = 0;
    int column = 0;
    host::Vector3 position;
    host::Quaternion rotation;
  };
  // The layout (rows outer, columns inner); empty, with a warning, when a reference is missing.
  std::vector<Placement> Layout() const;

  // The clones made, in layout order.
  std::vector<host::GameObject*> Generate();
  // The layout as content (see the top of this file).
  nlohmann::json BuildContent(const std::string& tileInstancePath) const;

  static void Describe(host::TypeBuilder<TilesAutoGenerator>& t);
};

}  // namespace Orvane
