// The game scene and its levels (twelve, with two bonus levels among them) as shipped in content/: the scene starts and
// runs headless through the real main loop without an error, its wiring holds at run time, and every level's zones are
// laid out as the stamping rig and the save record expect.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "game/economy/upgrade_button.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"
#include "game/flow/level_storage.h"
#include "game/flow/state_game_controller.h"
#include "game/game_types.h"
#include "game/persistence/data_saver.h"
#include "game/rig/stamped_tile.h"
#include "game/rig/stampers_manager.h"
#include "game/rig/stamping_trigger.h"
#include "game/rig/stamping_zone.h"
#include "game/rig/tiles_storage.h"
#include "game/vehicle/bonus_progress.h"
#include "game/vehicle/joystick.h"
#include "game/vehicle/player_controller.h"
#include "game/vehicle/pointer_relocator.h"
#include "game/vehicle/pool.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/render/camera_brain.h"
#include "host/render/virtual_camera.h"
#include "support/game_scene_run.h"

namespace {

namespace fs = std::filesystem;
using host::GameObject;
using host::Vector3;

constexpr const char* kBonusPrefab = "game/levels/bonus_01.prefab.json";

// The shipped scene, with a probe after one chosen frame.
int RunGameScene(double seconds, int probeFrame, std::function<void(host::World&)> probe) {
  host::test::TempFolder data("scene-content");
  game_test::GameSceneRun run;
  run.dataDir = data.path();
  run.seconds = seconds;
  return game_test::RunGameScene(run, [&](host::World& world, int frame) {
    if (frame == probeFrame) probe(world);
  });
}

std::string Lines(const host::test::LogCapture& log, host::LogLevel level) {
  std::string out;
  for (const auto& l : log.lines())
    if (l.level == level) out += l.text + "\n";
  return out;
}

TEST(GameScene, RunsThreeSecondsWithoutAnErrorAndIsWiredAsDesigned) {
  host::test::LogCapture log;
  bool probed = false;
  const int exit = RunGameScene(3.0, 90, [&](host::World& world) {
    probed = true;
    // The first level runs, with its first zone enabled by now.
    Level* level = Level::Instance();
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->index, 0);
    auto* game = world.FindObjectOfType<StateGameController>();
    ASSERT_NE(game, nullptr);
    EXPECT_EQ(game->CurrentState(), StateGameController::State::Playing);

    // The vehicle: tagged for the trigger relays, its rig reading the three upgrade buttons.
    GameObject* vehicle = world.FindWithTag("Player");
    ASSERT_NE(vehicle, nullptr);
    EXPECT_TRUE(host::test::Near(vehicle->transform().position(), Vector3{0, 0, 0}, 0.5f));
    auto buttonName = [](const host::Ref<UpgradeButton>& b) {
      return b.Get() != nullptr ? b->gameObject().name() : std::string("(none)");
    };
    ASSERT_NE(vehicle->GetComponent<StampersManager>(), nullptr);
    ASSERT_NE(vehicle->GetComponent<TilesStorage>(), nullptr);
    ASSERT_NE(vehicle->GetComponent<PlayerController>(), nullptr);
    EXPECT_EQ(buttonName(vehicle->GetComponent<StampersManager>()->upgradeButton), "StampersButton");
    EXPECT_EQ(buttonName(vehicle->GetComponent<TilesStorage>()->upgradeButton), "CapacityButton");
    EXPECT_EQ(buttonName(vehicle->GetComponent<PlayerController>()->upgradeButton), "SpeedButton");

    // Steering: one joystick and one pointer projection, whose ground pointer is unrotated.
    ASSERT_NE(Joystick::Instance(), nullptr);
    EXPECT_GT(Joystick::Instance()->maxDistance, 50.0f);
    ASSERT_NE(PointerRelocator::Instance(), nullptr);
    ASSERT_NE(PointerRelocator::Instance()->worldPointer.Get(), nullptr);
    EXPECT_TRUE(
        host::test::SameRotation(PointerRelocator::Instance()->worldPointer->rotation(), host::Quaternion::Identity()));

    // The view follows the vehicle while no focus or win camera is raised.
    GameObject* cam = world.FindWithTag("MainCamera");
    ASSERT_NE(cam, nullptr);
    EXPECT_NE(cam->GetComponent<host::CameraBrain>(), nullptr);
    host::VirtualCamera* shown = host::VirtualCamera::Highest(world);
    ASSERT_NE(shown, nullptr);
    EXPECT_EQ(shown->gameObject().name(), "Follow Cam");
    EXPECT_EQ(shown->follow.Get(), &vehicle->transform());
  });
  EXPECT_EQ(exit, host::kExitOk);
  EXPECT_TRUE(probed);
  EXPECT_EQ(log.Count(host::LogLevel::Error), 0u) << Lines(log, host::LogLevel::Error);
}

// --- the levels ---------------------------------------------------------------------------------

struct LevelCase {
  const char* prefab;
  std::vector<int> cellsPerZone;  // in play order
  std::vector<bool> focus;
};

class LevelLayout : public ::testing::TestWithParam<LevelCase> {
 protected:
  LevelLayout() { game_test::RegisterGameSceneTypes(); }
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
};

std::vector<StampedTile*> CellsOf(GameObject& zone) {
  std::vector<StampedTile*> out;
  std::function<void(host::Transform&)> walk = [&](host::Transform& t) {
    if (auto* c = t.gameObject().GetComponent<StampedTile>()) out.push_back(c);
    for (host::Transform* child : t.children()) walk(*child);
  };
  walk(zone.transform());
  return out;
}

TEST_P(LevelLayout, ZonesAreGridsOfCellsWithTheirOwnLookTriggerAndCamera) {
  const LevelCase& c = GetParam();
  auto prefab = loader.LoadPrefab(c.prefab);
  ASSERT_TRUE(prefab) << prefab.error().message;
  auto* level = prefab.value()->GetComponent<Level>();
  ASSERT_NE(level, nullptr);
  ASSERT_NE(level->winCam.Get(), nullptr);
  ASSERT_EQ(level->stampingZones.size(), c.cellsPerZone.size());

  // The vehicle's box floats above the ground; unstamped cells' colliders (solid, enabled while
  // their zone is) must stay below it, or they block the drive at the zone's edge.
  auto vehicle = loader.LoadPrefab("prefabs/game/vehicle.prefab.json");
  ASSERT_TRUE(vehicle) << vehicle.error().message;
  auto* hull = vehicle.value()->GetComponent<host::BoxCollider>();
  ASSERT_NE(hull, nullptr);
  const float underside = hull->center().y - hull->size().y / 2;
  constexpr float kContactMargin = 0.03f;

  std::set<const host::Material*> looks;
  float lastDistance = -1;
  for (std::size_t i = 0; i < level->stampingZones.size(); ++i) {
    SCOPED_TRACE("zone " + std::to_string(i));
    StampingZone* zone = level->stampingZones[i].Get();
    ASSERT_NE(zone, nullptr);
    ASSERT_NE(zone->tileMaterial, nullptr);
    looks.insert(zone->tileMaterial.get());
    EXPECT_EQ(zone->focusWhenEnable, c.focus[i]);
    if (zone->focusWhenEnable) EXPECT_NE(zone->focusCam.Get(), nullptr);

    const auto cells = CellsOf(zone->gameObject());
    ASSERT_EQ(static_cast<int>(cells.size()), c.cellsPerZone[i]);
    // Neighbours sit one head spacing apart; cells are on the stamp-cell layer.
    float nearest = 1e9f;
    for (std::size_t k = 1; k < cells.size(); ++k) {
      const Vector3 d = cells[k]->transform().position() - cells[0]->transform().position();
      nearest = std::min(nearest, std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z));
    }
    EXPECT_NEAR(nearest, 0.5f, 1e-3f);
    for (StampedTile* cell : cells) {
      EXPECT_EQ(cell->gameObject().layer(), StampedTile::kStampCellLayer);
      auto* box = cell->gameObject().GetComponent<host::BoxCollider>();
      ASSERT_NE(box, nullptr);
      const float top =
          cell->transform().position().y + (box->center().y + box->size().y / 2) * cell->transform().lossyScale().y;
      EXPECT_LT(top, underside - kContactMargin) << cell->gameObject().name();
    }

    // Its trigger admits the vehicle and covers every cell.
    auto* trigger = zone->GetComponentInChildren<StampingTrigger>(true);
    ASSERT_NE(trigger, nullptr);
    auto* relay = trigger->gameObject().GetComponent<Orvane::TriggerEvent>();
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->TagFilter, std::vector<std::string>{"Player"});
    auto* box = trigger->gameObject().GetComponent<host::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    const Vector3 centre = trigger->transform().position();
    for (StampedTile* cell : cells) {
      const Vector3 p = cell->transform().position();
      EXPECT_LT(std::fabs(p.x - centre.x), box->size().x / 2);
      EXPECT_LT(std::fabs(p.z - centre.z), box->size().z / 2);
    }
    // Later zones lie further from the start.
    const Vector3 zp = zone->transform().position();
    const float distance = std::sqrt(zp.x * zp.x + zp.z * zp.z);
    EXPECT_GT(distance, lastDistance);
    lastDistance = distance;
  }
  EXPECT_EQ(looks.size(), level->stampingZones.size()) << "every zone has a tile look of its own";
}

INSTANTIATE_TEST_SUITE_P(
    Game, LevelLayout,
    ::testing::Values(
        LevelCase{"game/levels/level_01.prefab.json", {36}, {false}},
        LevelCase{"game/levels/level_02.prefab.json", {36, 48}, {false, false}},
        LevelCase{"game/levels/level_03.prefab.json", {36, 48, 80}, {false, true, false}},
        // A ring, holes, a U and an L: shapes that are not rectangles.
        LevelCase{"game/levels/level_04.prefab.json", {60, 80, 108}, {false, true, false}},
        LevelCase{"game/levels/level_08.prefab.json", {92, 120, 156, 172}, {false, false, true, false}},
        LevelCase{"game/levels/level_12.prefab.json", {140, 160, 132, 152, 144}, {false, true, false, false, false}}));

TEST(LevelList, TwelveLevelsWithTwoBonusLevelsAmongThemAndZoneNamesUniqueAcrossTheGame) {
  game_test::RegisterGameSceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  auto storage = loader.Load<LevelStorage>("game/levels/levels.json");
  ASSERT_TRUE(storage) << storage.error().message;
  ASSERT_EQ(storage.value()->levelAssets.size(), 14u);
  // Zone names key the saved stamped cells: two zones of one name would share a record.
  std::set<std::string> names;
  std::size_t zones = 0;
  std::vector<std::string> paths;
  for (int n = 1; n <= 12; ++n) {
    paths.push_back("game/levels/level_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".prefab.json");
    if (n == 4) paths.push_back(kBonusPrefab);
    if (n == 9) paths.push_back("game/levels/bonus_02.prefab.json");
  }
  for (std::size_t i = 0; i < paths.size(); ++i) {
    const std::string& path = paths[i];
    auto prefab = loader.LoadPrefab(path);
    ASSERT_TRUE(prefab) << prefab.error().message;
    auto* level = prefab.value()->GetComponent<Level>();
    ASSERT_NE(level, nullptr) << path;
    // The bonus levels come fifth and eleventh.
    EXPECT_EQ(dynamic_cast<BonusLevel*>(level) != nullptr, i == 4 || i == 10) << path;
    for (const auto& z : level->stampingZones) {
      names.insert(z->gameObject().name());
      ++zones;
    }
  }
  EXPECT_EQ(names.size(), zones);
}

// The bonus level: a lane down a ramp into a sunken pool zone and on to a finish line, with its
// own progress bar and message.
TEST(BonusLevelContent, ARunThroughASunkenPoolToAFinishLine) {
  game_test::RegisterGameSceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  auto prefab = loader.LoadPrefab(kBonusPrefab);
  ASSERT_TRUE(prefab) << prefab.error().message;
  auto* bonus = prefab.value()->GetComponent<BonusLevel>();
  ASSERT_NE(bonus, nullptr);
  EXPECT_GT(bonus->cellsCount, 3) << "a wider row than the vehicle starts with";

  // The finish line: off at design time, admits only the vehicle, beyond the pool.
  Orvane::TriggerEvent* finish = bonus->finishTrigger.Get();
  ASSERT_NE(finish, nullptr);
  EXPECT_EQ(finish->TagFilter, std::vector<std::string>{"Player"});
  auto* line = finish->GetComponent<host::BoxCollider>();
  ASSERT_NE(line, nullptr);
  EXPECT_FALSE(line->enabled());
  EXPECT_TRUE(line->isTrigger());

  ASSERT_EQ(bonus->stampingZones.size(), 1u);
  StampingZone* zone = bonus->stampingZones[0].Get();
  auto* pool = zone->GetComponent<Pool>();
  ASSERT_NE(pool, nullptr);
  EXPECT_GT(finish->transform().position().z, zone->transform().position().z);
  // The pool's volume is the zone's stamping volume.
  ASSERT_NE(pool->trigger.Get(), nullptr);
  EXPECT_NE(pool->trigger->GetComponent<StampingTrigger>(), nullptr);
  EXPECT_EQ(pool->trigger->gameObject().layer(), 0) << "the height ray must not hit the volume";
  // The seal is off until the pool closes; the water rests below the floor until then.
  ASSERT_NE(pool->closedColliders.Get(), nullptr);
  EXPECT_FALSE(pool->closedColliders->activeSelf());
  ASSERT_NE(pool->poolWaterPlane.Get(), nullptr);
  // Ramps and floor: trigger boxes on the pool's layers, sunk below ground level; the cells lie
  // on the floor, on the stamp heads' layer, which the height ray does not test.
  ASSERT_EQ(pool->inclines.size(), 2u);
  float floorY = 0.0f;
  for (StampedTile* cell : CellsOf(zone->gameObject())) floorY = std::min(floorY, cell->transform().position().y);
  EXPECT_LT(floorY, -1.0f);
  EXPECT_LT(pool->poolWaterPlane->position().y, floorY);
  EXPECT_EQ(pool->poolLayer & (1 << StampedTile::kStampCellLayer), 0);
  for (const auto& incline : pool->inclines) {
    auto* box = incline->gameObject().GetComponent<host::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    EXPECT_NE(pool->poolLayer & (1 << incline->gameObject().layer()), 0);
    EXPECT_GT(std::fabs(incline->eulerAngles().x), 5.0f) << "a ramp is tilted";
  }

  // The bar runs to the finish line; the message hides itself.
  auto* progress = prefab.value()->GetComponentInChildren<BonusProgress>(true);
  ASSERT_NE(progress, nullptr);
  EXPECT_EQ(progress->destination.Get(), &finish->transform().parent()->gameObject().transform());
  EXPECT_NE(prefab.value()->GetComponentInChildren<BonusMessage>(true), nullptr);
}

}  // namespace
