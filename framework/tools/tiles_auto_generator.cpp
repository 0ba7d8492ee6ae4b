/*
 * Builds a rectangular tile grid and hands it over either as live clones or as JSON. Layout checks
 * the references and computes world placements; Generate and BuildContent both start from its
 * result, so the two forms agree on position and rotation. An empty layout ends either of them
 * early, whether a count was not positive or a reference was missing. Generate resolves its
 * references again for each tile, because cloning runs other code.
 */
#include "framework/tools/tiles_auto_generator.h"

#include <cmath>
#include <cstdio>

#include "host/content/type_registry.h"
#include "host/core/log.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"

namespace Orvane {

namespace {

// Rounding is done in double so the JSON number stays short: 0.1f widens to 0.10000000149 and
// comes out as 0.1. A value such as -0.00001 rounds to -0.0, which compares equal to 0.0 and is
// replaced.
double Round4(float v) {
  const double r = std::round(static_cast<double>(v) * 10000.0) / 10000.0;
  return r == 0.0 ? 0.0 : r;  // no "-0.0" in content
}

nlohmann::json Vec(const host::Vector3& v) { return {Round4(v.x), Round4(v.y), Round4(v.z)}; }

// A holder scaled to 0 on an axis gets the undivided tile scale instead of an infinity or NaN.
float SafeDivide(float a, float b) { return b != 0.0f ? a / b : a; }

}  // namespace

std::vector<TilesAutoGenerator::Placement> TilesAutoGenerator::Layout() const {
  std::vector<Placement> out;
  // Tested before the references, so a grid switched off by its counts gives no warning.
  if (horizontalTilesCount <= 0 || verticalTilesCount <= 0) return out;
  const host::GameObject* tile = tilePrefab.Get();
  const host::Transform* o = origin.Get();
  if (tile == nullptr || o == nullptr || !tilesHolder) {
    host::Log::Warning("tools.tiles_missing: '{}' needs tilePrefab, origin and tilesHolder; no tiles",
                       gameObject().name());
    return out;
  }
  // The x scale serves both directions, so cells are square. With s = 2, row 1, column 2 lies 1 +
  // 2·2 = 5 along right and 1 + 2·1 = 3 along forward.
  const float s = tile->transform().lossyScale().x;
  const host::Vector3 corner = o->position();
  const host::Vector3 right = o->right();
  const host::Vector3 forward = o->forward();
  const host::Quaternion rotation = o->rotation();
  out.reserve(static_cast<std::size_t>(horizontalTilesCount) * static_cast<std::size_t>(verticalTilesCount));
  for (int i = 0; i < verticalTilesCount; ++i) {
    for (int j = 0; j < horizontalTilesCount; ++j) {
      const float along = s * 0.5f + s * static_cast<float>(j);
      const float ahead = s * 0.5f + s * static_cast<float>(i);
      out.push_back(Placement{i, j, corner + right * along + forward * ahead, rotation});
    }
  }
  return out;
}

std::vector<host::GameObject*> TilesAutoGenerator::Generate() {
  std::vector<host::GameObject*> made;
  const std::vector<Placement> layout = Layout();
  if (layout.empty()) return made;
  host::World& w = world();
  bool warned = false;
  made.reserve(layout.size());
  for (const Placement& p : layout) {
    // Either may go while clones wake (their creation steps run inside the clone call).
    host::GameObject* source = tilePrefab.Get();
    host::Transform* holder = tilesHolder.Get();
    // Clones made so far stay in the world and are returned.
    if (source == nullptr || holder == nullptr) break;
    host::GameObject* clone = w.Instantiate(*source, p.position, p.rotation);
    clone->transform().SetParent(holder, true);
    made.push_back(clone);
    if (!material) continue;
    bool applied = false;
    for (const auto& c : clone->components()) {
      if (c->type().InvokeCallWith<std::shared_ptr<host::Material>>(*c, "SetMaterial", material)) {
        applied = true;
        break;
      }
    }
    if (!applied && !warned) {
      host::Log::Warning("tools.tile_material: '{}': the tile '{}' has no SetMaterial operation; tiles keep its look",
                         gameObject().name(), source->name());
      warned = true;
    }
  }
  return made;
}

nlohmann::json TilesAutoGenerator::BuildContent(const std::string& tileInstancePath) const {
  const host::Transform* holder = tilesHolder.Get();
  nlohmann::json node = {{"name", holder != nullptr ? holder->gameObject().name() : std::string("Tiles")},
                         {"children", nlohmann::json::array()}};
  const std::vector<Placement> layout = Layout();
  if (layout.empty() || holder == nullptr) return node;
  // Safe to dereference: a layout with entries means Layout has just found the template.
  const host::Vector3 tileScale = tilePrefab.Get()->transform().lossyScale();
  const host::Vector3 holderScale = holder->lossyScale();
  // Ratio of world scales: a tile of 2 under a holder of 4 is written as 0.5.
  const host::Vector3 localScale{SafeDivide(tileScale.x, holderScale.x), SafeDivide(tileScale.y, holderScale.y),
                                 SafeDivide(tileScale.z, holderScale.z)};
  const host::Quaternion toLocal = host::Quaternion::Inverse(holder->rotation());
  nlohmann::json& children = node["children"];
  for (const Placement& p : layout) {
    char name[32];
    // Two digits is a minimum width: row 3, column 12 gives "Tile 0312", while row 100, column 5
    // gives "Tile 10005".
    std::snprintf(name, sizeof name, "Tile %02d%02d", p.row, p.column);
    children.push_back({{"instance", tileInstancePath},
                        {"name", name},
                        {"position", Vec(holder->InverseTransformPoint(p.position))},
                        {"rotation", Vec((toLocal * p.rotation).EulerAngles())},
                        {"scale", Vec(localScale)}});
  }
  return node;
}

void TilesAutoGenerator::Describe(host::TypeBuilder<TilesAutoGenerator>& t) {
  t.Field("tilePrefab", &TilesAutoGenerator::tilePrefab);
  t.Field("material", &TilesAutoGenerator::material);
  // The lower bound is the smallest 32-bit int, so zero and negative counts are in range and
  // Layout turns them into an empty grid.
  t.Field("horizontalTilesCount", &TilesAutoGenerator::horizontalTilesCount).Range(-2147483648.0, kMaxTilesPerSide);
  t.Field("verticalTilesCount", &TilesAutoGenerator::verticalTilesCount).Range(-2147483648.0, kMaxTilesPerSide);
  t.Field("origin", &TilesAutoGenerator::origin);
  t.Field("tilesHolder", &TilesAutoGenerator::tilesHolder);
}

}  // namespace Orvane
