// DontDestroyOnLoad and CameraDepthTextureMode, made in code and loaded from scene text.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "common/temp_folder.h"
#include "common/test_world.h"
#include "framework/utils/camera_depth_texture_mode.h"
#include "framework/utils/dont_destroy_on_load.h"
#include "framework/utils/utils_types.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/camera.h"
#include "host/render/render_types.h"

namespace {

using Orvane::CameraDepthTextureMode;
using Orvane::DontDestroyOnLoad;

// Gives each test its own world, temporary folder and loader. The members are declared in
// dependency order, since the loader is built from the world and the content source, and the
// source from the folder's path; they are destroyed in reverse.
class UtilsComponents : public ::testing::Test {
 protected:
  // The types must be registered before a test loads scene text, because the text names components
  // by their type string.
  UtilsComponents() {
    host::RegisterRenderTypes();
    Orvane::RegisterUtilsTypes();
  }
  host::test::TestWorld w;
  host::test::TempFolder folder{"utils-components"};
  host::FolderContentSource content{folder.path()};
  host::ContentLoader loader{w.world, content};
};

TEST_F(UtilsComponents, DontDestroyOnLoadKeepsItsWholeHierarchyThroughASceneChange) {
  host::GameObject* keeper = w.Make("Keeper");
  host::GameObject* inner = w.Make("Inner", keeper);
  inner->AddComponent<DontDestroyOnLoad>();  // marks the root it is under
  // Held by Ref because this object should be destroyed: a Ref can then be tested for false, where
  // a raw pointer would dangle.
  host::Ref<host::GameObject> plain = w.Make("Plain");
  auto scene = loader.LoadSceneText("kept.json", R"({"scene": "S", "objects": [
      {"name": "Loaded", "components": [{"type": "DontDestroyOnLoad"}]}, {"name": "Gone"}]})");
  ASSERT_TRUE(scene) << scene.error().message;
  host::Ref<host::GameObject> loaded = scene.value()[0];
  host::Ref<host::GameObject> gone = scene.value()[1];
  w.world.UnloadScene();
  w.Frames(1);
  EXPECT_TRUE(loaded);
  EXPECT_FALSE(gone);
  EXPECT_FALSE(plain);
  // Finding the same pointer by path shows that parent, child and the link between them survived,
  // although only the child carries the component.
  EXPECT_EQ(w.world.Find("Keeper/Inner"), inner);
}

TEST_F(UtilsComponents, CameraDepthTextureModeSetsTheCameraOnCreationAndOnChange) {
  host::GameObject* go = w.Make("Cam");
  auto* camera = go->AddComponent<host::Camera>();
  EXPECT_EQ(camera->depthTextureMode, host::Camera::kDepthNone);
  auto* mode = go->AddComponent<CameraDepthTextureMode>();
  EXPECT_EQ(camera->depthTextureMode, host::Camera::kDepth | host::Camera::kDepthNormals);
  mode->SetDepthTextureMode(host::Camera::kMotionVectors);
  EXPECT_EQ(camera->depthTextureMode, 4);
  // Capture starts here, so the counts below cover only what follows; the warning check at the end
  // reads the same capture.
  host::test::LogCapture logs;
  // Both values are out of range: each logs one error and leaves component and camera at the 4 set
  // above.
  mode->SetDepthTextureMode(8);
  mode->SetDepthTextureMode(-1);
  EXPECT_EQ(logs.Count(host::LogLevel::Error, "utils.depth_mode"), 2u);
  EXPECT_EQ(mode->depthTextureMode, 4);
  EXPECT_EQ(camera->depthTextureMode, 4);

  // Without a camera: a warning, nothing else.
  w.Make<CameraDepthTextureMode>("No camera");
  EXPECT_EQ(logs.Count(host::LogLevel::Warning, "utils.no_camera"), 1u);
}

TEST_F(UtilsComponents, CameraDepthTextureModeFromContentIsBounded) {
  auto scene = loader.LoadSceneText("cam.json", R"({"scene": "S", "objects": [{"name": "Cam", "components": [
      {"type": "Camera"}, {"type": "CameraDepthTextureMode", "depthTextureMode": 5}]}]})");
  ASSERT_TRUE(scene) << scene.error().message;
  EXPECT_EQ(scene.value()[0]->GetComponent<host::Camera>()->depthTextureMode, 5);
  // One bad value per component type, 8 too high and -1 too low. Each is spliced into an otherwise
  // valid scene, and the load must fail with an error naming the field.
  for (const char* field :
       {R"("type": "CameraDepthTextureMode", "depthTextureMode": 8)", R"("type": "Camera", "depthTextureMode": -1)"}) {
    const std::string text =
        std::string(R"({"scene": "S", "objects": [{"name": "Cam", "components": [{)") + field + "}]}]}";
    auto bad = loader.LoadSceneText("bad.json", text);
    ASSERT_FALSE(bad) << field;
    EXPECT_NE(bad.error().message.find("depthTextureMode"), std::string::npos) << bad.error().message;
  }
}

}  // namespace
