// The geometry components from content: every setting by its field name, and values out of
// bounds refused at load with the field named.
#include <gtest/gtest.h>

#include <string>

#include "common/test_world.h"
#include "framework/geometry/bezier.h"
#include "framework/geometry/bezier_line_renderer.h"
#include "framework/geometry/bezier_loft.h"
#include "framework/geometry/geometry_types.h"
#include "host/content/content_loader.h"
#include "host/content/content_source.h"
#include "host/render/render_types.h"

namespace {

using host::test::Near;
using Orvane::Bezier;
using Orvane::BezierLineRenderer;
using Orvane::BezierLoft;

// Fixture for loading components from scene JSON. The constructor registers the render and
// geometry types, so their type names are known before a test calls Load. GoogleTest builds a new
// fixture for each TEST_F, so one test's world never reaches the next.
class GeometryContent : public ::testing::Test {
 protected:
  GeometryContent() {
    host::RegisterRenderTypes();
    Orvane::RegisterGeometryTypes();
  }
  host::test::TestWorld w;
  host::FolderContentSource source{STAMP_SOURCE_CONTENT_DIR};

  // A scene of one object with the given components' JSON.
  host::Result<std::vector<host::GameObject*>> Load(const std::string& components) {
    // The loader lives only for this call. The tests look the loaded components up through w.world
    // afterwards.
    host::ContentLoader loader(w.world, source);
    // The text is spliced in between the brackets of the components array, so callers pass bare
    // objects separated by commas, without brackets of their own.
    return loader.LoadSceneText("g.scene.json",
                                R"({"scene": "S", "objects": [{"name": "Road", "components": [)" + components + "]}]}");
  }
};

// The first control point spells out its handles, while the second gives just a position, which
// covers fields left out as well as fields set.
TEST_F(GeometryContent, TheComponentsLoadByTheirFieldNames) {
  auto roots = Load(R"(
    {"type": "Bezier", "loop": true, "controlPoints": [
      {"position": [1, 0, 0], "inTangentHandle": [1, 0, -1], "inTangentTwistHandle": [1, 1, -1],
       "outTangentHandle": [1, 0, 1], "outTangentTwistHandle": [2, 1, 1], "broken": true},
      {"position": [0, 0, 5]}]},
    {"type": "LineRenderer"},
    {"type": "BezierLineRenderer", "segmentCount": 8, "autoUpdate": true},
    {"type": "MeshFilter"},
    {"type": "BezierLoft", "profile": [[1, 0], [0, 0.2], [-1, 0]], "thickness": 0.3, "duplicationClose": true,
     "close": true, "subCount": 6, "autoUpdate": true})");
  ASSERT_TRUE(roots) << roots.error().message;
  auto* bezier = w.world.FindObjectOfType<Bezier>();
  ASSERT_NE(bezier, nullptr);
  EXPECT_TRUE(bezier->loop);
  ASSERT_EQ(bezier->pointCount(), 2);
  EXPECT_TRUE(Near(bezier->controlPoints[0].outTangentTwistHandle, {2, 1, 1}));
  EXPECT_TRUE(bezier->controlPoints[0].broken);
  EXPECT_TRUE(Near(bezier->controlPoints[1].position, {0, 0, 5}));
  // Handles are absolute, so the default is not moved along with the position: the point sits at z
  // 5 and its in-handle stays at z -1, not at z 4.
  EXPECT_TRUE(Near(bezier->controlPoints[1].inTangentHandle, {0, 0, -1}));  // absent: a default point's
  auto* line = w.world.FindObjectOfType<BezierLineRenderer>();
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->segmentCount, 8);
  EXPECT_TRUE(line->autoUpdate);
  auto* loft = w.world.FindObjectOfType<BezierLoft>();
  ASSERT_NE(loft, nullptr);
  ASSERT_EQ(loft->profile.size(), 3u);
  EXPECT_FLOAT_EQ(loft->profile[1].y, 0.2f);
  EXPECT_FLOAT_EQ(loft->thickness, 0.3f);
  EXPECT_TRUE(loft->duplicationClose);
  EXPECT_TRUE(loft->close);
  EXPECT_EQ(loft->subCount, 6);
  EXPECT_TRUE(loft->autoUpdate);
}

TEST_F(GeometryContent, ValuesOutOfBoundsAreRefusedAtLoad) {
  const std::string many = [] {
    std::string s = "[";
    // The <= makes the list one entry longer than the limit: a limit of 4 would give i = 0 to 4,
    // five entries.
    for (std::size_t i = 0; i <= BezierLoft::kMaxProfilePoints; ++i) s += (i ? ",[0,0]" : "[0,0]");
    return s + "]";
  }();
  const std::string manyPoints = [] {
    std::string s = "[";
    for (std::size_t i = 0; i <= Bezier::kMaxControlPoints; ++i) s += (i ? ",{}" : "{}");
    return s + "]";
  }();
  struct Case {
    std::string components;
    std::string field;
  };
  // Each case breaks one rule: a number out of range, too many entries, too few numbers in a
  // vector, or an unknown key. The misspelt "positon" is deliberate: if it were ignored, the point
  // would silently keep its default position. A fault inside a point is looked for under the
  // component's field, controlPoints.
  const Case cases[] = {
      {R"({"type": "BezierLineRenderer", "segmentCount": 1001})", "segmentCount"},
      {R"({"type": "BezierLoft", "subCount": 0})", "subCount"},
      {R"({"type": "BezierLoft", "subCount": 1001})", "subCount"},
      {R"({"type": "BezierLoft", "thickness": 1e5})", "thickness"},
      {R"({"type": "BezierLoft", "profile": [[0, 0], [2e6, 0]]})", "profile"},
      {R"({"type": "BezierLoft", "profile": )" + many + "}", "profile"},
      {R"({"type": "Bezier", "controlPoints": [{"position": [0, 0, 1e7]}]})", "controlPoints"},
      {R"({"type": "Bezier", "controlPoints": [{"positon": [0, 0, 1]}]})", "controlPoints"},
      {R"({"type": "Bezier", "controlPoints": [{"position": [0, 0]}]})", "controlPoints"},
      {R"({"type": "Bezier", "controlPoints": )" + manyPoints + "}", "controlPoints"},
  };
  for (const Case& c : cases) {
    // Cut short because the over-long lists would flood the failure output.
    SCOPED_TRACE(c.components.substr(0, 80));
    auto roots = Load(c.components);
    ASSERT_FALSE(roots);
    EXPECT_NE(roots.error().message.find(c.field), std::string::npos) << roots.error().message;
  }
  // The cases share one world, so a component left behind by any refused load would still be found
  // here.
  EXPECT_EQ(w.world.FindObjectOfType<Bezier>(), nullptr);  // nothing loaded half-way
  EXPECT_EQ(w.world.FindObjectOfType<BezierLoft>(), nullptr);
}

}  // namespace
