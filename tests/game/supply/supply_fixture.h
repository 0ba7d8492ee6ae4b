#pragma once
// The factories' world: the vehicle fixture of the rig (a real magazine and stamp heads), a
// factory tile template whose slot 1 shows the zone material, and a running level whose zones
// only carry their tile materials, so a test picks the current zone by setting the level's index.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>
#include <vector>

#include "../rig/rig_vehicle_fixture.h"
#include "game/flow/level.h"
#include "game/rig/rig_types.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tile.h"
#include "game/supply/supply_types.h"
#include "host/render/material.h"
#include "host/render/mesh_renderer.h"
#include "host/render/render_types.h"

namespace supplytest {

class SupplyFixture : public rigtest::VehicleFixture {
 protected:
  // Clones copy only the fields of registered types.
  SupplyFixture() {
    host::RegisterRenderTypes();
    RegisterRigTypes();
    RegisterSupplyTypes();
  }

  // A factory tile: Tile and a two-slot mesh ({base, top}) on one template object.
  Tile* MakeFactoryTile(float thickness = 0.1f) {
    host::GameObject* tpl = w.Template("FactoryTile");
    auto* mesh = tpl->AddComponent<host::MeshRenderer>();
    mesh->SetSharedMaterials({base, top});
    Tile* tile = tpl->AddComponent<Tile>();
    tile->mainRenderer = mesh;
    tile->mainMatIndex = 1;
    tile->thickness = thickness;
    return tile;
  }

  // A running level with one zone per material; the first zone is the current one.
  Level* MakeZoneLevel(const std::vector<std::shared_ptr<host::Material>>& materials) {
    Level* level = MakeLevel<Level>("Level");
    for (std::size_t i = 0; i < materials.size(); ++i) {
      host::GameObject* zoneGo = w.Make("Zone" + std::to_string(i));
      zoneGo->SetActive(false);
      auto* zone = zoneGo->AddComponent<StampingZone>();
      zone->tileMaterial = materials[i];
      level->stampingZones.emplace_back(zone);
    }
    level->index = 0;
    return level;
  }

  static host::Material* MaterialOf(const Tile& tile) {
    return tile.mainRenderer->sharedMaterials().at(static_cast<std::size_t>(tile.mainMatIndex)).get();
  }
};

}  // namespace supplytest
