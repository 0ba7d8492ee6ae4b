// The save owner and the levels as content files name them.
#include <gtest/gtest.h>

#include "framework/utils/utils_types.h"
#include "game/flow/bonus_level.h"
#include "game/flow/level.h"
#include "game/persistence/data_saver.h"
#include "host/content/content_loader.h"
#include "save_test_support.h"

namespace {

// Builds a small content folder and loads a scene from inline text, then reads the results back
// without running a frame, so everything checked must already be in place when the load returns.
TEST(SaveFileContent, SceneSetsTheSaverByItsFieldNames) {
  RegisterLevelTypes();
  RegisterPersistenceTypes();
  Orvane::RegisterUtilsTypes();  // the bonus level's finish trigger
  savetest::Folders f("content");
  // The income of 8 appears only in this file, so reading it back from the saver shows that the
  // path in defaultSavedFile was followed.
  f.Write(f.content() / "data" / "default_save.json", R"({"income":8,"savedUpgrades":[],"savedStampingZones":[]})");
  std::filesystem::create_directories(f.content() / "prefabs");
  f.Write(f.content() / "prefabs" / "guide.json", R"({"prefab": {"name": "Guide"}})");
  host::World world;
  f.ServeContent(world);
  host::ContentLoader loader(world, f.source());
  // The finish trigger is named by its path from the root object, Level/Finish, and that child
  // stands later in the text than the reference to it.
  auto roots = loader.LoadSceneText("test.scene.json", R"({"scene": "Game", "objects": [
      {"name": "Saver", "components": [{"type": "DataSaver", "enableSave": true,
        "defaultSavedFile": "data/default_save.json", "autoSaveAfterSeconds": 4.5,
        "enableTutorial": true, "tutorialPathPrefab": {"prefab": "prefabs/guide.json"}}]},
      {"name": "Level", "components": [{"type": "BonusLevel", "finishTrigger": {"object": "Level/Finish"}}],
       "children": [{"name": "Finish", "components": [{"type": "TriggerEvent"}]}]}]})");
  ASSERT_TRUE(roots) << roots.error().message;
  DataSaver* saver = DataSaver::Instance();
  ASSERT_NE(saver, nullptr);
  EXPECT_TRUE(saver->enableSave);
  EXPECT_FLOAT_EQ(saver->autoSaveAfterSeconds, 4.5f);
  EXPECT_EQ(saver->GetIncome(), 8);  // the default record, read during the scene's creation steps
  // No save file was written above, so this counts as a first run, and with enableTutorial set the
  // saver creates the guide from the named prefab.
  ASSERT_NE(saver->spawnedTutorialPath(), nullptr);
  EXPECT_EQ(saver->spawnedTutorialPath()->name(), "Guide");
  EXPECT_TRUE(Level::IsBonusLevel());
}

}  // namespace
