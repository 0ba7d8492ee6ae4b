// The gallery's placer corner as the gallery scene sets it up: the path's line goes round the pad
// through the path's eight points, the box holds its 44 face cubes, and the corner makes no
// objects after its start.
#include <gtest/gtest.h>

#include "common/test_world.h"
#include "framework/geometry/object_placer.h"
#include "framework/geometry/poly_path.h"
#include "framework/tools/simple_screenshot.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/line_renderer.h"

namespace {

TEST(PlacerGallery, PathLineAndPlacedBox) {
  gallery::RegisterGallerySceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, content};
  auto scene = loader.LoadScene(gallery::kScenePath);
  ASSERT_TRUE(scene) << scene.error().message;
  w.Frames(2);

  host::GameObject* pathObject = w.world.Find("Placer Path");
  ASSERT_NE(pathObject, nullptr);
  const auto* path = pathObject->GetComponent<Orvane::PolyPath>();
  const auto* line = pathObject->GetComponent<host::LineRenderer>();
  ASSERT_EQ(line->positionCount(), 8);
  EXPECT_TRUE(line->loop);
  const auto world = path->GetWorldPosition();
  for (int i = 0; i < 8; ++i) {
    EXPECT_TRUE(host::test::Near(pathObject->transform().TransformPoint(line->GetPosition(i)),
                                 world[static_cast<std::size_t>(i)]));
  }

  auto* placer = w.world.FindObjectOfType<Orvane::BoxObjectPlacer>();
  ASSERT_NE(placer, nullptr);
  EXPECT_EQ(placer->GetObjectCount(), 44);
  EXPECT_EQ(placer->transform().childCount(), 44u);

  auto* shots = w.world.FindObjectOfType<Orvane::SimpleScreenshot>();
  ASSERT_NE(shots, nullptr);
  EXPECT_EQ(shots->screenshotKey, host::KeyCode::F12);
  EXPECT_EQ(shots->CaptureName(), "screenshots/_gallery.png");

  // The pool corner fills its pool in the first seconds; after that the scene keeps its objects.
  w.Seconds(3.0);
  const std::size_t objects = w.world.objectCount();
  w.Seconds(2.0);
  EXPECT_EQ(w.world.objectCount(), objects);
  EXPECT_EQ(placer->transform().childCount(), 44u);
}

}  // namespace
