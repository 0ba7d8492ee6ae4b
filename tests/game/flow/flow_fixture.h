#pragma once
// FlowFixture: a headless world with the flow types registered, a content loader over the tests'
// content folder (three levels A, B, C in levels/levels.json) and a private preference file.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "common/test_world.h"
#include "game/flow/level_storage.h"
#include "game/flow/state_game_controller.h"
#include "host/audio/audio_system.h"
#include "host/content/content_loader.h"
#include "test_level.h"

class FlowFixture : public ::testing::Test {
 protected:
  FlowFixture();
  ~FlowFixture() override;

  // A loaded storage asset from the test content ("levels/levels.json": A, B, C).
  std::shared_ptr<LevelStorage> Storage(const std::string& path = "levels/levels.json");
  std::shared_ptr<LevelAsset> Asset(const std::string& path);
  // A new active object with a state controller over `storage`.
  StateGameController* MakeController(std::shared_ptr<LevelStorage> storage);
  // The running test level (the only TestLevel in the scene), or nullptr.
  TestLevel* Running() const;
  // Label of the running level, "" when none.
  std::string RunningLabel() const;

  host::AudioSystem audio;  // outlives the world: sources reach it while they are destroyed
  host::FolderContentSource content{FLOW_TEST_CONTENT_DIR};  // outlives the world, as audio
  host::test::TestWorld w;
  std::unique_ptr<host::ContentLoader> loader;
  std::filesystem::path prefsFile;
};
