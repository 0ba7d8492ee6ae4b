// The shipped levels: every level from the second has one working upgrade station (tagged,
// trigger admitting only the player around its parking spot, close-up camera at rest that shows
// the parked vehicle between the HUD and the open upgrade panel); the first has none.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "game/economy/upgrade_station.h"
#include "game/flow/level.h"
#include "game/game_types.h"
#include "host/anim/anim_types.h"
#include "host/audio/audio_module.h"
#include "host/content/content_loader.h"
#include "host/physics/collider.h"
#include "host/physics/physics_module.h"
#include "host/render/camera.h"
#include "host/render/render_types.h"
#include "host/render/virtual_camera.h"
#include "host/scene/game_object.h"
#include "host/ui/ui_module.h"

namespace econtest {
namespace {

// The screen band between the HUD (top ~41 %) and the open upgrade panel (bottom 37 %).
constexpr float kBandLow = 0.37f;
constexpr float kBandHigh = 0.59f;

std::string LevelPath(int n) {
  return "game/levels/level_" + std::string(n < 10 ? "0" : "") + std::to_string(n) + ".prefab.json";
}

std::vector<UpgradeStation*> StationsBelow(host::GameObject& root) {
  std::vector<UpgradeStation*> out;
  std::vector<host::Transform*> open{&root.transform()};
  while (!open.empty()) {
    host::Transform* t = open.back();
    open.pop_back();
    if (auto* s = t->gameObject().GetComponent<UpgradeStation>()) out.push_back(s);
    for (host::Transform* c : t->children()) open.push_back(c);
  }
  return out;
}

TEST(ShippedStations, EveryLevelFromTheSecondHasOneWorkingStation) {
  host::RegisterRenderTypes();
  host::RegisterAnimTypes();
  host::RegisterPhysicsTypes();
  host::RegisterAudioTypes();
  host::RegisterUiTypes();
  RegisterGameTypes();
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  int withStation = 0;
  for (int n = 1; folder.Exists(LevelPath(n)); ++n) {
    SCOPED_TRACE(LevelPath(n));
    auto prefab = loader.LoadPrefab(LevelPath(n));
    ASSERT_TRUE(prefab) << prefab.error().message;
    if (prefab.value()->GetComponent<Level>() == nullptr) continue;
    const auto stations = StationsBelow(*prefab.value());
    if (n == 1) {
      EXPECT_TRUE(stations.empty());
      continue;
    }
    ASSERT_EQ(stations.size(), 1u);
    ++withStation;
    UpgradeStation& st = *stations.front();
    EXPECT_EQ(st.gameObject().tag(), "UpgradeStation");
    ASSERT_NE(st.playerPlacement.Get(), nullptr);
    ASSERT_NE(st.closeCam.Get(), nullptr);
    EXPECT_EQ(st.closeCam->priority, 0);

    auto* relay = st.GetComponentInChildren<Orvane::TriggerEvent>(true);
    ASSERT_NE(relay, nullptr);
    EXPECT_EQ(relay->TagFilter, std::vector<std::string>{"Player"});
    auto* box = relay->gameObject().GetComponent<host::BoxCollider>();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isTrigger());
    const host::Vector3 spot = st.playerPlacement->position();
    const host::Vector3 centre = relay->transform().position();
    EXPECT_LT(std::fabs(spot.x - centre.x), box->size().x / 2);
    EXPECT_LT(std::fabs(spot.z - centre.z), box->size().z / 2);

    // Seen through the close-up camera, the parked vehicle's middle is in the free band.
    host::GameObject* eye = w.Make("Eye");
    auto* camera = eye->AddComponent<host::Camera>();
    camera->fieldOfView = st.closeCam->fieldOfView;
    eye->transform().SetPositionAndRotation(st.closeCam->transform().position(), st.closeCam->transform().rotation());
    const host::Vector3 s = camera->WorldToScreenPoint(spot + host::Vector3{0.0f, 0.6f, 0.0f});
    const float y = s.y / static_cast<float>(w.world.screen().height());
    EXPECT_GT(y, kBandLow);
    EXPECT_LT(y, kBandHigh);
    EXPECT_NEAR(s.x, static_cast<float>(w.world.screen().width()) / 2, 1.0f);
    w.world.DestroyImmediate(eye);
  }
  EXPECT_GE(withStation, 2);
}

}  // namespace
}  // namespace econtest
