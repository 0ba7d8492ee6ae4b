// Driving in the shipped game scene, the way a new player's first drag goes: a scripted finger
// through the real joystick, pointer projection, vehicle and factory.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "game/hud/drag_hint.h"
#include "game/rig/tiles_storage.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"
#include "host/scene/world.h"
#include "host/ui/canvas_group.h"
#include "support/game_scene_run.h"

namespace {

// The start (origin) to the LOAD pad, as the game scene's script places it.
constexpr float kPadX = -3.2f;
constexpr float kPadZ = 1.0f;
constexpr float kPadHalf = 1.3f;  // the pad is 2.6 units across

// A full pull towards the pad, pressed at frame 30 below the HUD and let go one second (60 frames)
// after the first driving frame. Screen pixels, origin lower left; dragging right drives +x and up +z.
void WriteOneSecondDragTowardsThePad(const std::filesystem::path& file) {
  const float length = std::hypot(kPadX, kPadZ);
  const float dx = 200.0f * kPadX / length;
  const float dy = 200.0f * kPadZ / length;
  std::ofstream out(file);
  out << "stamp-input 1\nscreen 720 1280\nframe-dt 0.016666666666666666\nseed 7\n";
  out << "30 move 360 320\n30 down 360 320\n";
  out << "31 move " << 360.0f + dx << " " << 320.0f + dy << "\n";
  out << "91 up " << 360.0f + dx << " " << 320.0f + dy << "\n";
  out << "end 240\n";
}

TEST(DriveScene, AOneSecondDragFromTheStartStopsOnTheLoadPadAndLoads) {
  host::test::TempFolder data("drive-scene");
  game_test::GameSceneRun run;
  run.dataDir = data.path() / "data";
  run.replayInput = data.path() / "drag.rec";
  run.frames = 240;
  WriteOneSecondDragTowardsThePad(run.replayInput);
  host::Vector3 stoppedAt{};
  bool moved = false;
  int loaded = 0;
  const int exit = game_test::RunGameScene(run, [&](host::World& world, int frame) {
    host::GameObject* vehicle = world.FindWithTag("Player");
    if (vehicle == nullptr) return;
    if (frame == 60) moved = vehicle->transform().position().Magnitude() > 0.5f;
    if (frame == 120) stoppedAt = vehicle->transform().position();
    if (frame == 240) {
      if (auto* storage = vehicle->GetComponent<TilesStorage>()) loaded = storage->currentTilesCount;
      EXPECT_TRUE(host::test::Near(vehicle->transform().position(), stoppedAt, 1e-3f)) << "it stays where it stopped";
    }
  });
  ASSERT_EQ(exit, 0);
  EXPECT_TRUE(moved) << "the drag drives";
  EXPECT_LE(std::fabs(stoppedAt.x - kPadX), kPadHalf) << "stopped at x " << stoppedAt.x;
  EXPECT_LE(std::fabs(stoppedAt.z - kPadZ), kPadHalf) << "stopped at z " << stoppedAt.z;
  EXPECT_GT(loaded, 0) << "the factory loads a vehicle parked on its pad";
}

}  // namespace

namespace {

// The first drive puts the "Drag to drive" line away; 20 s without a touch bring it back.
TEST(DriveScene, TheDragHintGoesAwayAfterTheFirstDriveAndReturnsAfterALongIdle) {
  host::test::TempFolder data("drive-hint");
  game_test::GameSceneRun run;
  run.dataDir = data.path() / "data";
  run.replayInput = data.path() / "drag.rec";
  constexpr int kReleaseFrame = 91;
  constexpr int kBackFrame = kReleaseFrame + 20 * 60 + 30;  // 20 s idle and the fade
  run.frames = kBackFrame;
  WriteOneSecondDragTowardsThePad(run.replayInput);
  float before = -1.0f, driving = -1.0f, idleShort = -1.0f, back = -1.0f;
  const int exit = game_test::RunGameScene(run, [&](host::World& world, int frame) {
    auto* hint = world.FindObjectOfType<DragHint>();
    if (hint == nullptr) return;
    const float alpha = hint->GetComponent<host::CanvasGroup>()->alpha();
    if (frame == 25) before = alpha;
    if (frame == 80) driving = alpha;
    if (frame == kReleaseFrame + 10 * 60) idleShort = alpha;
    if (frame == kBackFrame) back = alpha;
  });
  ASSERT_EQ(exit, 0);
  EXPECT_EQ(before, 1.0f) << "shown to a new player";
  EXPECT_EQ(driving, 0.0f) << "gone while driving";
  EXPECT_EQ(idleShort, 0.0f) << "still away after 10 s";
  EXPECT_EQ(back, 1.0f) << "back after 20 s without a touch";
}

}  // namespace
