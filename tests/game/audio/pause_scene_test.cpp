// The game scene's pause as a player meets it: Escape and the back key open and close the overlay,
// presses on the pause UI never reach the joystick, the music switch reaches the stored
// preferences and the mixer, and the app going to the background pauses and saves.
#include <gtest/gtest.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>

#include "common/test_world.h"
#include "framework/persistence/mixer_volume_control.h"
#include "game/flow/pause_menu.h"
#include "game/flow/settings_panel.h"
#include "game/flow/state_game_controller.h"
#include "game/persistence/data_saver.h"
#include "game/vehicle/joystick.h"
#include "host/app/main_loop.h"
#include "host/input/input.h"
#include "host/input/scripted_input_source.h"
#include "host/scene/game_object.h"
#include "host/storage/preference_store.h"
#include "support/game_scene_run.h"

namespace {

namespace fs = std::filesystem;
using State = StateGameController::State;

class PauseScene : public ::testing::Test {
 protected:
  void SetUp() override {
    static std::atomic<int> counter{0};
    data_ = fs::temp_directory_path() / ("pause-scene-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
    fs::create_directories(data_);
    host::SetPreferencesFileForTests(data_ / "prefs.json");
  }
  void TearDown() override {
    host::SetPreferencesFileForTests({});
    std::error_code ec;
    fs::remove_all(data_, ec);
  }

  // Runs the shipped scene for `frames` frames, calling steps[f] after frame f.
  int Run(int frames) {
    game_test::GameSceneRun run;
    run.dataDir = data_;
    run.frames = frames;
    run.seed = 3;
    return game_test::RunGameScene(run, [this](host::World& world, int frame) {
      auto it = steps.find(frame);
      if (it != steps.end()) it->second(world);
    });
  }

  // Input for the next frame: key taps and pointer presses in screen pixels (720x1280, origin
  // lower left; the canvases are laid out for 720x1280, so canvas units are pixels).
  void Key(host::World& world, host::KeyCode key) {
    script.Tap(world.GetService<host::Input>()->frameCount(), key, 1);
    Source(world);
  }
  void Tap(host::World& world, host::Vector2 p, int frame) {
    auto* input = world.GetService<host::Input>();
    script.Press(input->frameCount(), p).Release(input->frameCount() + frame, p);
    Source(world);
  }
  host::ScriptedInputSource& Source(host::World& world) {
    world.GetService<host::Input>()->SetSource(&script);
    return script;
  }

  fs::path data_;
  host::ScriptedInputSource script;
  std::map<int, std::function<void(host::World&)>> steps;
};

TEST_F(PauseScene, KeysButtonsSettingsAndBackgroundAsAPlayerSeesThem) {
  host::test::LogCapture log;
  PauseMenu* menu = nullptr;
  StateGameController* game = nullptr;
  host::GameObject* overlay = nullptr;
  auto expectPaused = [&](bool paused, float timeScale, host::World& world) {
    SCOPED_TRACE(testing::Message() << "frame " << world.time().frameCount());
    EXPECT_EQ(game->CurrentState(), paused ? State::Pause : State::Playing);
    EXPECT_EQ(menu->isPaused(), paused);
    EXPECT_EQ(overlay->activeSelf(), paused);
    EXPECT_FLOAT_EQ(world.time().timeScale(), timeScale);
  };
  steps[60] = [&](host::World& world) {
    menu = world.FindObjectOfType<PauseMenu>();
    game = world.FindObjectOfType<StateGameController>();
    ASSERT_NE(menu, nullptr);
    ASSERT_NE(game, nullptr);
    overlay = menu->overlay.Get();
    ASSERT_NE(overlay, nullptr);
    expectPaused(false, 1.0f, world);
    Key(world, host::KeyCode::Escape);
  };
  double frozenAt = 0;
  steps[61] = [&](host::World& world) {
    expectPaused(true, 0.0f, world);
    frozenAt = world.time().time();
    Tap(world, {80, 80}, 2);  // the dim background, outside the card
  };
  steps[62] = [&](host::World&) {
    EXPECT_FALSE(Joystick::Instance()->isDragging) << "a press on the overlay reached the joystick";
  };
  steps[66] = [&](host::World& world) {
    EXPECT_DOUBLE_EQ(world.time().time(), frozenAt) << "scaled time is frozen";
    Tap(world, {360 + 196, 640 + 20 + 250}, 1);  // the music switch
  };
  steps[70] = [&](host::World& world) {
    auto* settings = world.FindObjectOfType<SettingsPanel>();
    ASSERT_NE(settings, nullptr);
    EXPECT_FALSE(settings->volumeControl->IsBGMEnabled());
    EXPECT_EQ(host::Preferences().GetInt("AudioPreference__BGM_ON", -1), 0);
    float db = 0;
    ASSERT_TRUE(settings->volumeControl->Mixer()->GetFloat("BGM_Volume", db));
    EXPECT_FLOAT_EQ(db, -80.0f);
    EXPECT_FALSE(settings->musicSlider->interactable);
    Key(world, host::KeyCode::Back);  // closes
  };
  steps[71] = [&](host::World& world) {
    expectPaused(false, 1.0f, world);
    Tap(world, {24 + 42, 1280 - 28 - 42}, 2);  // the HUD's pause button
  };
  steps[72] = [&](host::World&) {
    EXPECT_FALSE(Joystick::Instance()->isDragging) << "a press on the pause button reached the joystick";
  };
  steps[75] = [&](host::World& world) {
    expectPaused(true, 0.0f, world);
    Tap(world, {360, 640 + 20 - 290}, 1);  // Resume
  };
  steps[80] = [&](host::World& world) {
    expectPaused(false, 1.0f, world);
    DataSaver::Instance()->SaveIncome(4321);
    world.SetPaused(true);  // the app goes to the background
    expectPaused(true, 0.0f, world);
    std::ifstream f(DataSaver::Instance()->savedFilePath());
    std::stringstream text;
    text << f.rdbuf();
    EXPECT_NE(text.str().find("4321"), std::string::npos) << "not saved on going to the background: " << text.str();
    world.SetPaused(false);
  };
  steps[85] = [&](host::World& world) {
    expectPaused(true, 0.0f, world);  // back from the background, still paused until the player resumes
    Key(world, host::KeyCode::Escape);
  };
  steps[86] = [&](host::World& world) { expectPaused(false, 1.0f, world); };
  EXPECT_EQ(Run(90), host::kExitOk);
  EXPECT_EQ(log.Count(host::LogLevel::Error), 0u);
  EXPECT_EQ(log.Count(host::LogLevel::Info, "pause.background"), 1u);
}

}  // namespace
