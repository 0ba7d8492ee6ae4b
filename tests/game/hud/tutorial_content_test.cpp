// The guide and the level's end as shipped in content/: only level 1 holds the guide, its line
// lies flat with a repeating arrow texture; in the real game scene, run through the main loop,
// the guide leads from the vehicle to the factory's loading area, and a won level plays the win
// sound and the confetti.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/utils/trigger_event.h"
#include "game/flow/level.h"
#include "game/flow/state_based_level_end_sound_fx.h"
#include "game/flow/state_based_win_particle_controller.h"
#include "game/flow/state_game_controller.h"
#include "game/hud/tutorial_path.h"
#include "game/supply/tiles_producer_v2.h"
#include "host/audio/audio_source.h"
#include "host/content/content_loader.h"
#include "host/render/line_renderer.h"
#include "host/render/material.h"
#include "host/render/particle_system.h"
#include "host/render/texture.h"
#include "support/game_scene_run.h"

namespace {

using host::Vector3;

// Loads each prefab straight from the shipped content folder, with no frames run, so the checks
// see the authored values. A failed ASSERT returns from the whole test, so one level that does not
// load also ends the checks of the levels after it.
TEST(TutorialContent, OnlyTheFirstLevelHoldsTheGuideWithAFlatRepeatingArrowLine) {
  game_test::RegisterGameSceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource folder{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, folder};
  for (int i = 1; i <= 3; ++i) {
    SCOPED_TRACE("level " + std::to_string(i));
    // The zero before the number is fixed text, so i = 2 gives game/levels/level_02.prefab.json,
    // and the pattern fits single-digit levels only.
    auto prefab = loader.LoadPrefab("game/levels/level_0" + std::to_string(i) + ".prefab.json");
    ASSERT_TRUE(prefab) << prefab.error().message;
    auto* guide = prefab.value()->GetComponentInChildren<TutorialPath>(true);
    if (i != 1) {
      EXPECT_EQ(guide, nullptr);
      // Levels 2 and 3 are finished here; the line checks below run for level 1 alone.
      continue;
    }
    ASSERT_NE(guide, nullptr);
    EXPECT_TRUE(guide->firstRunOnly);
    auto* line = guide->GetComponentInChildren<host::LineRenderer>(true);
    ASSERT_NE(line, nullptr);
    // With this alignment the line's own rotation decides which way it faces, so the alignment and
    // the rotation checked next are needed together.
    EXPECT_EQ(line->alignment, host::LineAlignment::TransformZ);
    EXPECT_NEAR(std::abs(line->transform().up().y), 0.0f, 1e-4f) << "its z axis points up or down: flat";
    EXPECT_NEAR(line->startWidth, 0.35f, 1e-4f);
    EXPECT_EQ(line->textureMode, host::LineTextureMode::Tile);
    const host::Material* look = line->sharedMaterial();
    ASSERT_NE(look, nullptr);
    ASSERT_NE(look->GetTexture(host::Material::kBaseMap), nullptr);
    // Tiling repeats the arrow along the line and the guide scrolls the texture by a negative
    // offset, so coordinates leave the 0 to 1 range; without Repeat wrapping the arrows would not
    // continue there.
    EXPECT_EQ(look->GetTexture(host::Material::kBaseMap)->wrap, host::TextureWrap::Repeat);
    EXPECT_TRUE(look->transparent);
  }
}

// Each call gets a new temporary data folder, so no earlier save or reached level can make the
// first-run guide remove itself. The folder object is a local and therefore outlives the run that
// writes into it.
int RunGameScene(double seconds, game_test::FrameProbe probe) {
  host::test::TempFolder data("tutorial-content");
  game_test::GameSceneRun run;
  run.dataDir = data.path();
  run.seconds = seconds;
  return game_test::RunGameScene(run, std::move(probe));
}

TEST(TutorialContent, TheGameSceneGuidesToTheFactoryAndAWonLevelPlaysTheWinSoundAndConfetti) {
  // 60 frames make one second, so the 2.5 s run covers about 150 frames and the last checkpoint,
  // frame 110, falls well inside it.
  constexpr int kGuideFrame = 60;  // 1 s: the level started at 0.1 s
  constexpr int kEndFrame = 90;    // the test ends the level here
  host::test::LogCapture log;
  // These flags show that the checkpoints were reached. An ASSERT inside the probe leaves only
  // that call of the lambda, and a run that ended early would otherwise pass with nothing checked.
  bool guided = false;
  bool celebrated = false;
  const int exit = RunGameScene(2.5, [&](host::World& world, int frame) {
    if (frame == kGuideFrame) {
      guided = true;
      auto* guide = world.FindObjectOfType<TutorialPath>();
      ASSERT_NE(guide, nullptr) << "a first run shows the guide";
      ASSERT_EQ(guide->index, 0);
      ASSERT_NE(guide->triggerEvents[0].Get(), nullptr);
      // The relay may sit on a child of the factory, so the producer is looked for through its
      // parents.
      EXPECT_NE(guide->triggerEvents[0]->GetComponentInParent<TilesProducerV2>(), nullptr);
      host::GameObject* vehicle = world.FindWithTag("Player");
      ASSERT_NE(vehicle, nullptr);
      const Vector3 v = vehicle->transform().position();
      const Vector3 f = guide->triggerEvents[0]->transform().position();
      // Both ends keep x and z and take the height 0.01, just above the ground: a loading area at
      // (10, 2, -5) would give (10, 0.01, -5).
      EXPECT_TRUE(host::test::Near(guide->lineRenderer->GetPosition(0), {v.x, 0.01f, v.z}, 1e-3f));
      EXPECT_TRUE(host::test::Near(guide->lineRenderer->GetPosition(1), {f.x, 0.01f, f.z}, 1e-3f));
    }
    if (frame == kEndFrame) {
      // Before the end nothing of it plays.
      auto* sounds = world.FindObjectOfType<StateBasedLevelEndSoundFX>();
      ASSERT_NE(sounds, nullptr);
      ASSERT_NE(sounds->winSound.Get(), nullptr);
      ASSERT_NE(sounds->loseSound.Get(), nullptr);
      ASSERT_NE(sounds->winSound->clip, nullptr);
      ASSERT_NE(sounds->loseSound->clip, nullptr);
      // Different clips are needed for the later check to mean that the win sound, and not the
      // same audio under another name, was played.
      EXPECT_NE(sounds->winSound->clip, sounds->loseSound->clip);
      for (auto* c : world.FindObjectsOfType<StateBasedWinParticleController>()) {
        ASSERT_NE(c->winParticle.Get(), nullptr);
        // Dead particles here mean that those counted at frame 110 come from the level's end.
        EXPECT_FALSE(c->winParticle->IsAlive());
      }
      Level::Instance()->EndLevel();
    }
    // The 20 frames, a third of a second, give the state change, the sound and the bursts time to
    // start.
    if (frame == kEndFrame + 20) {
      celebrated = true;
      auto* game = world.FindObjectOfType<StateGameController>();
      ASSERT_NE(game, nullptr);
      EXPECT_EQ(game->CurrentState(), StateGameController::State::GameEnded);
      auto* sounds = world.FindObjectOfType<StateBasedLevelEndSoundFX>();
      EXPECT_TRUE(sounds->winSound->isPlaying());
      EXPECT_FALSE(sounds->loseSound->isPlaying());
      // The confetti: several bursts, each alive with particles, in front of the main camera.
      const auto controllers = world.FindObjectsOfType<StateBasedWinParticleController>();
      // With no controller the loop below would pass without checking anything.
      EXPECT_GE(controllers.size(), 1u);
      host::GameObject* cam = world.FindWithTag("MainCamera");
      ASSERT_NE(cam, nullptr);
      for (auto* c : controllers) {
        host::ParticleSystem* p = c->winParticle.Get();
        ASSERT_NE(p, nullptr);
        EXPECT_GT(p->particleCount(), 10u) << p->gameObject().name();
        EXPECT_TRUE(p->transform().IsChildOf(cam->transform())) << p->gameObject().name();
      }
    }
  });
  EXPECT_EQ(exit, host::kExitOk);
  EXPECT_TRUE(guided);
  EXPECT_TRUE(celebrated);
  // The capture was opened before the run, so an error logged during loading counts as well.
  EXPECT_EQ(log.Count(host::LogLevel::Error), 0u);
}

}  // namespace
