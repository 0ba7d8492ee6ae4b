// The shipped HUD on a landscape screen: its widgets move to their landscape places, stay on the
// screen and clear of each other, the follow camera keeps its distance (the top row is all that
// covers the middle), the bars slide away and back to their landscape places, and every widget
// returns to its portrait place when the screen turns back.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "game/hud/orientation_layout.h"
#include "game/hud/progress_bar.h"
#include "game/hud/storage_ui.h"
#include "game/vehicle/follow_framing.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/ui/rect_transform.h"
#include "support/game_scene_run.h"

namespace {

struct Box {
  float x0, y0, x1, y1;  // screen pixels
};

// The HUD's widgets on show: direct children of the HUD that are active and not scaled away (the
// refill button waits at scale 0, the upgrade panel below the screen's bottom edge).
std::map<std::string, Box> ShownWidgets(host::World& world) {
  std::map<std::string, Box> out;
  host::GameObject* hud = world.Find("HUD");
  if (hud == nullptr) return out;
  for (host::Transform* child : hud->transform().children()) {
    host::GameObject& go = child->gameObject();
    auto* rect = go.GetComponent<host::RectTransform>();
    if (!go.activeInHierarchy() || rect == nullptr || child->localScale().x < 1e-3f) continue;
    host::Vector2 c[4];
    rect->GetWorldCorners(c);
    const Box b{c[0].x, c[0].y, c[2].x, c[2].y};
    if (b.y1 <= 0.0f) continue;  // waiting below the screen
    out[go.name()] = b;
  }
  return out;
}

TEST(HudLayout, LandscapeWidgetsStayOnScreenApartAndReturnOnPortrait) {
  game_test::RegisterGameSceneTypes();
  host::test::TempFolder data("hud-layout");
  game_test::GameSceneRun run;
  run.dataDir = data.path();
  run.frames = 60;
  std::map<std::string, Box> portrait, landscape, reshown, back;
  bool hidden = false;
  int moved = 0;
  float pullBack = 0.0f;
  const int exit = game_test::RunGameScene(run, [&](host::World& world, int frame) {
    if (frame == 5) {
      portrait = ShownWidgets(world);
      world.screen().SetSize(1280, 720);
    } else if (frame == 10) {
      landscape = ShownWidgets(world);
      if (auto* framing = world.FindObjectOfType<FollowFraming>()) pullBack = framing->framing().distanceScale;
      for (OrientationLayout* l : world.FindObjectsOfType<OrientationLayout>()) moved += l->landscape() ? 1 : 0;
      // The bars slide away as at a level's end (0.5 s) ...
      world.FindObjectOfType<ProgressBar>()->Hide();
      world.FindObjectOfType<StorageUI>()->Hide();
    } else if (frame == 45) {
      const auto shown = ShownWidgets(world);
      hidden = !shown.count("ZoneBar") && !shown.count("MagazineBar");
      // ... and come back to their landscape places as at the next level's start.
      world.FindObjectOfType<ProgressBar>(true)->Show();
      world.FindObjectOfType<StorageUI>(true)->Show();
    } else if (frame == 47) {
      reshown = ShownWidgets(world);
      world.screen().SetSize(720, 1280);
    } else if (frame == 52) {
      back = ShownWidgets(world);
    }
  });
  ASSERT_EQ(exit, 0);
  EXPECT_GE(moved, 5) << "the bars, the hint, the message and the refill button have landscape places";
  EXPECT_EQ(pullBack, 1.0f) << "with the bars in side columns the follow camera need not pull back";
  ASSERT_GE(landscape.size(), 7u) << "money, pause, vibration, day, zone and magazine bars, the hint";
  for (const auto& [name, b] : landscape) {
    SCOPED_TRACE(name);
    EXPECT_GE(b.x0, -0.5f);
    EXPECT_GE(b.y0, -0.5f);
    EXPECT_LE(b.x1, 1280.5f);
    EXPECT_LE(b.y1, 720.5f);
    for (const auto& [other, o] : landscape) {
      if (other <= name) continue;
      const bool apart = b.x1 <= o.x0 || o.x1 <= b.x0 || b.y1 <= o.y0 || o.y1 <= b.y0;
      EXPECT_TRUE(apart) << name << " overlaps " << other;
    }
  }
  EXPECT_TRUE(hidden) << "a hidden bar is off the screen";
  // Where the layout puts them: the zone's bar in the right column under the top row, the
  // magazine's in the left column under the day bar (a level's start shows both at these places).
  struct Place {
    const char* bar;
    float x0, x1, y1;
  };
  for (const Place p :
       {Place{"ZoneBar", 1280 - 24 - 420, 1280 - 24, 720 - 124}, Place{"MagazineBar", 24, 354, 720 - 252}}) {
    SCOPED_TRACE(p.bar);
    ASSERT_TRUE(landscape.count(p.bar) && reshown.count(p.bar));
    for (const Box& b : {landscape[p.bar], reshown[p.bar]}) {
      EXPECT_NEAR(b.x0, p.x0, 0.5f);
      EXPECT_NEAR(b.x1, p.x1, 0.5f);
      EXPECT_NEAR(b.y1, p.y1, 0.5f);
    }
  }
  ASSERT_EQ(back.size(), portrait.size());
  for (const auto& [name, b] : portrait) {
    SCOPED_TRACE(name);
    ASSERT_TRUE(back.count(name));
    EXPECT_NEAR(back[name].x0, b.x0, 0.5f);
    EXPECT_NEAR(back[name].y0, b.y0, 0.5f);
    EXPECT_NEAR(back[name].x1, b.x1, 0.5f);
    EXPECT_NEAR(back[name].y1, b.y1, 0.5f);
  }
}

}  // namespace
