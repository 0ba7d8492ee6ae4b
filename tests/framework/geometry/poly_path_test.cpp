// PolyPath and PolyPathLineRenderer: world positions follow the object, the line gets the local
// points (and keeps its loop flag), autoUpdate, a missing line, and the point list from content.
#include "framework/geometry/poly_path.h"

#include <gtest/gtest.h>

#include <string>

#include "common/test_world.h"
#include "framework/geometry/geometry_types.h"
#include "framework/geometry/poly_path_line_renderer.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/line_renderer.h"
#include "host/render/render_types.h"

namespace {

using host::Vector3;
using host::test::Near;

// Registers the render types besides the geometry types, since the tests pair a path with a
// LineRenderer and also load paths from JSON by type name.
class PathTest : public ::testing::Test {
 protected:
  PathTest() {
    host::RegisterRenderTypes();
    Orvane::RegisterGeometryTypes();
  }
  host::test::TestWorld w;
};

TEST_F(PathTest, StartsWithTwoPointsAndGivesWorldPositionsWithoutChangingThem) {
  auto* path = w.Make<Orvane::PolyPath>("Path");
  ASSERT_EQ(path->points.size(), 2u);
  EXPECT_TRUE(Near(path->points[0].position, {0, 0, 0}));
  EXPECT_TRUE(Near(path->points[1].position, {0, 0, 1}));

  path->points = {{{1, 0, 0}, {}}, {{0, 2, 0}, {}}, {{0, 0, 3}, {}}};
  path->transform().SetPosition({10, 0, 0});
  auto world = path->GetWorldPosition();
  ASSERT_EQ(world.size(), 3u);
  EXPECT_TRUE(Near(world[0], {11, 0, 0}));
  EXPECT_TRUE(Near(world[1], {10, 2, 0}));
  EXPECT_TRUE(Near(world[2], {10, 0, 3}));
  // The world positions come back as a separate list; the stored points stay local.
  EXPECT_TRUE(Near(path->points[0].position, {1, 0, 0}));

  // Under a turned, scaled parent: the whole transform applies.
  auto* parent = w.Make("Parent");
  parent->transform().SetEulerAngles({0, 90, 0});
  parent->transform().SetLocalScale({2, 2, 2});
  path->transform().SetParent(&parent->transform(), false);
  // Clears the earlier offset of 10 so that just the parent's turn and scale show. Local (1, 0, 0)
  // is scaled to (2, 0, 0) and turned to (0, 0, -2); local (0, 0, 3) becomes (0, 0, 6) and then
  // (6, 0, 0).
  path->transform().SetLocalPosition({0, 0, 0});
  world = path->GetWorldPosition();
  EXPECT_TRUE(Near(world[0], {0, 0, -2}));  // +x turned 90 degrees about y is -z (left-handed)
  EXPECT_TRUE(Near(world[2], {6, 0, 0}));

  // The same points reach a patrol or a path follower through the route interface.
  const Orvane::IWorldRoute& route = *path;
  const auto routed = route.GetWorldPosition();
  ASSERT_EQ(routed.size(), world.size());
  EXPECT_TRUE(Near(routed[2], world[2]));
}

TEST_F(PathTest, RebuildCopiesLocalPointsIntoTheLineAndKeepsItsLoopFlag) {
  auto* go = w.Make("Path");
  auto* path = go->AddComponent<Orvane::PolyPath>();
  auto* line = go->AddComponent<host::LineRenderer>();
  auto* drawer = go->AddComponent<Orvane::PolyPathLineRenderer>();
  // Away from the origin, so copying world positions instead of local ones would be off by 5 on x
  // and z.
  go->transform().SetPosition({5, 0, 5});
  line->loop = true;
  // Starts with more positions than the path has points, so Rebuild must shrink the line to 3 and
  // not just overwrite the first ones.
  line->SetPositionCount(7);
  // The middle point's rotation must have no effect on the position written to the line.
  path->points = {{{1, 0, 0}, {}}, {{2, 0, 0}, {30, 0, 0}}, {{2, 0, 2}, {}}};
  drawer->Rebuild();
  ASSERT_EQ(line->positionCount(), 3);
  for (int i = 0; i < 3; ++i)
    EXPECT_TRUE(Near(line->GetPosition(i), path->points[static_cast<std::size_t>(i)].position));
  EXPECT_FALSE(line->useWorldSpace);  // the positions are local: the line follows its object
  EXPECT_TRUE(line->loop);

  // autoUpdate off: a changed path shows only after the next Rebuild; on: every frame.
  path->points.pop_back();
  w.Frames(1);
  EXPECT_EQ(line->positionCount(), 3);
  drawer->autoUpdate = true;
  w.Frames(1);
  EXPECT_EQ(line->positionCount(), 2);
  // An emptied path has to empty the line as well, not leave the last shape standing.
  path->points.clear();
  w.Frames(1);
  EXPECT_EQ(line->positionCount(), 0);
}

TEST_F(PathTest, MissingLineIsSaidOnceAndFoundLater) {
  host::test::LogCapture log;
  auto* go = w.Make("Path");
  go->AddComponent<Orvane::PolyPath>();
  auto* drawer = go->AddComponent<Orvane::PolyPathLineRenderer>();
  drawer->autoUpdate = true;
  // The drawer runs without a line for five frames, yet the warning appears once, not once per
  // frame.
  w.Frames(5);
  EXPECT_EQ(log.Count(host::LogLevel::Warning, "polypath.line_missing"), 1u);
  // Having warned must not stop the search: the line added now is picked up on the next frame and
  // gets the path's two default points.
  auto* line = go->AddComponent<host::LineRenderer>();
  w.Frames(1);
  EXPECT_EQ(line->positionCount(), 2);
  // Lost again (destroyed) and replaced: looked up anew.
  w.world.Destroy(line);
  w.Frames(1);
  auto* second = go->AddComponent<host::LineRenderer>();
  w.Frames(1);
  EXPECT_EQ(second->positionCount(), 2);
}

TEST_F(PathTest, PointsFromContentAreBoundedAndStrict) {
  // The scenes are passed in as text, so the folder matters only because the loader takes a
  // source.
  host::FolderContentSource content{"."};
  host::ContentLoader loader{w.world, content};
  auto ok = loader.LoadSceneText("path.scene.json", R"({"scene": "S", "objects": [{"name": "P", "components": [
      {"type": "PolyPath", "points": [{"position": [1, 2, 3]}, {"position": [4, 5, 6], "rotation": [0, 90, 0]}, {}]}]}]})");
  ASSERT_TRUE(ok) << ok.error().message;
  auto* path = ok.value()[0]->GetComponent<Orvane::PolyPath>();
  // The loaded list replaces the two points a new path starts with; appending would give 5. The
  // empty object counts as a point and keeps the default position.
  ASSERT_EQ(path->points.size(), 3u);
  EXPECT_TRUE(Near(path->points[1].position, {4, 5, 6}));
  EXPECT_TRUE(Near(path->points[1].rotation, {0, 90, 0}));
  EXPECT_TRUE(Near(path->points[2].position, {0, 0, 0}));

  // A clone has to carry the loaded points over: a freshly made path would have 2, not 3.
  auto clone = w.world.Instantiate(*ok.value()[0]);
  EXPECT_EQ(clone->GetComponent<Orvane::PolyPath>()->points.size(), 3u);

  // Puts the given text in as the value of points unchanged, so it can also be something other
  // than a valid list.
  const auto scene = [](const std::string& points) {
    return R"({"scene": "S", "objects": [{"name": "P", "components": [{"type": "PolyPath", "points": )" + points +
           "}]}]}";
  };
  std::string many = "[";
  // Runs to kMaxPoints inclusive, one entry over the limit. The empty objects are accepted as
  // points above, so the number of them is the sole fault.
  for (std::size_t i = 0; i <= Orvane::PolyPath::kMaxPoints; ++i) many += i == 0 ? "{}" : ",{}";
  many += "]";
  // Besides the long list: an unknown key, a position with two numbers, and a bare array where an
  // object is expected. The explicit std::string lets the braced list deduce a single element type
  // together with many.
  for (const std::string& bad : {std::string(R"([{"position": [1, 2, 3], "speed": 2}])"),
                                 std::string(R"([{"position": [1, 2]}])"), std::string(R"([[1, 2, 3]])"), many}) {
    auto r = loader.LoadSceneText("bad.scene.json", scene(bad));
    EXPECT_FALSE(r) << bad.substr(0, 60);
  }
}

}  // namespace
