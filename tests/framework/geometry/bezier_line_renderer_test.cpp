// BezierLineRenderer: the line's position count and positions from the spline's segments, open
// and looped, the segment count's floor, and a spline or line that is missing.
#include "framework/geometry/bezier_line_renderer.h"

#include <gtest/gtest.h>

#include "common/test_world.h"
#include "host/render/line_renderer.h"
#include "host/scene/game_object.h"

namespace {

using host::Vector3;
using host::test::Near;
using Orvane::Bezier;
using Orvane::BezierLineRenderer;

// Compares the positions stored in a line with the points the spline itself gives for the same
// segment and fraction. Spline, line and renderer share one game object, and Rebuild copies
// samples from the first into the second, returning false when it cannot. Changes to the spline
// reach the line only through Rebuild, called directly or by autoUpdate during a frame.
class BezierLineTest : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  // The members initialise in this order: the world makes the object, and the object takes the
  // components.
  host::GameObject* go = w.Make("Line");
  Bezier* bezier = go->AddComponent<Bezier>();
  host::LineRenderer* line = go->AddComponent<host::LineRenderer>();
  BezierLineRenderer* renderer = go->AddComponent<BezierLineRenderer>();

  void ThreePoints() {
    // Copies the default second point to keep its remaining fields, then moves its position and
    // tangent handles.
    Bezier::Point c = bezier->controlPoints[1];
    c.position = {3, 0, 2};
    c.inTangentHandle = {3, 0, 1};
    c.outTangentHandle = {3, 0, 3};
    bezier->controlPoints.push_back(c);
  }
};

TEST_F(BezierLineTest, EverySegmentWritesItsSamplesIncludingBothEnds) {
  ThreePoints();
  struct Case {
    bool loop;
    int segmentCount;
    int positions;
  };
  // Positions are segments times (steps + 1). Three points make 2 segments, or 3 when looped: 2 *
  // 21 = 42 and 3 * 21 = 63. Counts of 0 and -7 are raised to 1 step, giving 2 * 2 = 4 and 3 * 2 =
  // 6.
  for (const Case& c : {Case{false, 20, 42}, Case{true, 20, 63}, Case{false, 0, 4}, Case{true, -7, 6}}) {
    SCOPED_TRACE(testing::Message() << "loop " << c.loop << " segmentCount " << c.segmentCount);
    bezier->loop = c.loop;
    renderer->segmentCount = c.segmentCount;
    ASSERT_TRUE(renderer->Rebuild());
    ASSERT_EQ(line->positionCount(), c.positions);
    EXPECT_EQ(line->loop, c.loop);
    EXPECT_FALSE(line->useWorldSpace);
    // Takes the raised count, not the field, which may be 0 and is divided by below.
    const int s = renderer->SegmentCount();
    const int segments = c.positions / (s + 1);
    for (int i = 0; i < segments; ++i) {
      for (int j = 0; j <= s; ++j) {
        Vector3 expected;
        ASSERT_TRUE(bezier->LocalPosition(i, static_cast<float>(j) / static_cast<float>(s), expected));
        EXPECT_TRUE(Near(line->GetPosition(i * (s + 1) + j), expected)) << i << " " << j;
      }
    }
    // Each joint twice in a row; a looped line ends on the first point.
    EXPECT_TRUE(Near(line->GetPosition(s), line->GetPosition(s + 1)));
    if (c.loop) EXPECT_TRUE(Near(line->GetPosition(c.positions - 1), bezier->controlPoints[0].position));
  }
}

TEST_F(BezierLineTest, ASplineWithoutPointsOrAMissingComponentLeavesTheLineAlone) {
  host::test::LogCapture log;
  ASSERT_TRUE(renderer->Rebuild());
  const int before = line->positionCount();
  bezier->controlPoints.clear();
  EXPECT_FALSE(renderer->Rebuild());
  EXPECT_EQ(line->positionCount(), before);
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.line_no_points"), 1u);

  auto* lonely = w.Make<BezierLineRenderer>("Lonely");
  // This object has neither spline nor line, yet logs a single error.
  EXPECT_FALSE(lonely->Rebuild());
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.line_missing"), 1u);
}

TEST_F(BezierLineTest, AutoUpdateFollowsTheSplineEveryFrame) {
  renderer->Rebuild();
  bezier->controlPoints[1].position = {0, 0, 5};
  w.Frames(1);
  EXPECT_TRUE(Near(line->GetPosition(line->positionCount() - 1), {0, 0, 1}));  // off: the line stays
  renderer->autoUpdate = true;
  w.Frames(1);
  EXPECT_TRUE(Near(line->GetPosition(line->positionCount() - 1), {0, 0, 5}));
}

}  // namespace
