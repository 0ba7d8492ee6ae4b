// The gallery's road corner as the gallery scene sets it up: before the first frame the asphalt
// and both kerbs are lofted along their spline with the expected counts, the line beside them
// is drawn, and nothing is rebuilt afterwards.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "common/test_world.h"
#include "framework/geometry/bezier.h"
#include "framework/geometry/bezier_loft.h"
#include "gallery_components.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/line_renderer.h"
#include "host/render/mesh.h"
#include "host/render/mesh_filter.h"
#include "host/scene/game_object.h"

namespace {

TEST(RoadGallery, TheRoadIsLoftedOnceWithTheExpectedCounts) {
  gallery::RegisterGallerySceneTypes();
  host::test::TestWorld w;
  host::FolderContentSource content{STAMP_SOURCE_CONTENT_DIR};
  host::ContentLoader loader{w.world, content};
  auto scene = loader.LoadScene(gallery::kScenePath);
  ASSERT_TRUE(scene) << scene.error().message;
  host::GameObject* road = w.world.Find("Road");
  ASSERT_NE(road, nullptr);
  w.Frames(1);

  // 3 points, 2 segments of 24 rings, plus the end ring.
  const int rings = 2 * 24 + 1;
  struct Expect {
    const char* name;
    int profile;  // points of the profile
  };
  std::uint64_t versions[3] = {};
  int i = 0;
  for (const Expect& e : {Expect{"Asphalt", 2}, Expect{"Kerb Right", 6}, Expect{"Kerb Left", 6}}) {
    SCOPED_TRACE(e.name);
    host::GameObject* part = w.world.Find(std::string("Road/") + e.name);
    ASSERT_NE(part, nullptr);
    auto* filter = part->GetComponent<host::MeshFilter>();
    ASSERT_NE(filter, nullptr);
    host::Mesh* mesh = filter->sharedMesh();
    ASSERT_NE(mesh, nullptr);
    EXPECT_EQ(mesh, part->GetComponent<Orvane::BezierLoft>()->mesh.get());
    EXPECT_EQ(mesh->vertexCount(), rings * (e.profile + 1));
    EXPECT_EQ(mesh->GetTriangles(0).size(), static_cast<std::size_t>((rings - 1) * (e.profile - 1) * 6));
    // The road lies on the pad: every vertex within its 14 x 10, none below it.
    const host::Bounds b = mesh->bounds();
    EXPECT_GE(b.min().x, -7.0f);
    EXPECT_LE(b.max().x, 7.0f);
    EXPECT_GE(b.min().z, -5.0f);
    EXPECT_LE(b.max().z, 5.0f);
    EXPECT_GE(b.min().y, -1e-4f);
    versions[i++] = mesh->version();
  }
  host::GameObject* line = w.world.Find("Road/Line");
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->GetComponent<host::LineRenderer>()->positionCount(), 2 * 21);

  // Nothing is rebuilt later (the other corners' objects come and go on their own).
  w.Seconds(2.0);
  i = 0;
  for (const char* name : {"Asphalt", "Kerb Right", "Kerb Left"}) {
    EXPECT_EQ(w.world.Find(std::string("Road/") + name)->GetComponent<host::MeshFilter>()->sharedMesh()->version(),
              versions[i++])
        << name;
  }
}

}  // namespace
