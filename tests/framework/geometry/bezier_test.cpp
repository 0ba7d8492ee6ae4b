// Bezier: the curve formula, frames at segment ends (twist included), the missing segment after
// an open spline's last point and the closing segment of a looped one, chord lengths, and frames
// evenly spaced by arc length.
#include "framework/geometry/bezier.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <vector>

#include "common/test_world.h"
#include "host/scene/game_object.h"
#include "host/scene/transform.h"

namespace {

using host::Matrix4x4;
using host::Quaternion;
using host::Vector3;
using host::test::Near;
using Orvane::Bezier;

// A point whose handles lie along `direction` at `reach` on either side, up +y.
Bezier::Point MakePoint(Vector3 position, Vector3 direction, float reach, Vector3 up = Vector3::Up()) {
  Bezier::Point p;
  p.position = position;
  p.inTangentHandle = position - direction * reach;
  p.outTangentHandle = position + direction * reach;
  p.inTangentTwistHandle = p.inTangentHandle + up;
  p.outTangentTwistHandle = p.outTangentHandle + up;
  return p;
}

bool IsIdentity(const Matrix4x4& m) {
  const Matrix4x4 id;
  return std::equal(std::begin(m.m), std::end(m.m), std::begin(id.m));
}

Vector3 Forward(const Matrix4x4& m) { return m.MultiplyVector(Vector3::Forward()); }
Vector3 Up(const Matrix4x4& m) { return m.MultiplyVector(Vector3::Up()); }

class BezierTest : public ::testing::Test {
 protected:
  host::test::TestWorld w;
  Bezier* bezier = w.Make<Bezier>("Spline");

  // Three points: (0,0,0) -> (4,0,4) -> (8,0,0), tangents along the chords' mean.
  void ThreePoints() {
    bezier->controlPoints = {MakePoint({0, 0, 0}, {0, 0, 1}, 1.5f), MakePoint({4, 0, 4}, {1, 0, 0}, 1.5f),
                             MakePoint({8, 0, 0}, {0, 0, -1}, 1.5f)};
  }
};

TEST_F(BezierTest, TheCurveRunsFromTheFirstToTheLastControlPointAndStaysOnAStraightLine) {
  const Vector3 p0{1, 2, 3}, p1{2, 2, 3}, p2{5, 2, 3}, p3{7, 2, 3};
  EXPECT_TRUE(Near(Bezier::BezierPathCalculation(p0, p1, p2, p3, 0.0f), p0));
  EXPECT_TRUE(Near(Bezier::BezierPathCalculation(p0, p1, p2, p3, 1.0f), p3));
  for (float t : {0.1f, 0.37f, 0.5f, 0.9f}) {
    const Vector3 p = Bezier::BezierPathCalculation(p0, p1, p2, p3, t);
    EXPECT_NEAR(p.y, 2.0f, 1e-5f);
    EXPECT_NEAR(p.z, 3.0f, 1e-5f);
    EXPECT_GT(p.x, 1.0f);
    EXPECT_LT(p.x, 7.0f);
  }
  // t is not clamped: the cubic goes on past the ends.
  EXPECT_FALSE(Near(Bezier::BezierPathCalculation(p0, p1, p2, p3, -0.5f), p0));
}

TEST_F(BezierTest, TheDefaultSplineStartsAtTheOriginFacingForwardWithUpUp) {
  ASSERT_EQ(bezier->pointCount(), 2);
  EXPECT_TRUE(Near(bezier->controlPoints[1].position, {0, 0, 1}));
  EXPECT_TRUE(Near(bezier->controlPoints[1].inTangentHandle, {0, 0, -1}));  // a default point's handles, absolute
  Matrix4x4 m;
  ASSERT_TRUE(bezier->LocalEvaluate(0, 0.0f, m));
  EXPECT_TRUE(Near(m.GetPosition(), {0, 0, 0}));
  EXPECT_TRUE(Near(Forward(m), {0, 0, 1}));
  EXPECT_TRUE(Near(Up(m), {0, 1, 0}));
}

TEST_F(BezierTest, FramesAtSegmentEndsArePointsWithTheirTangentRotationsAndTwist) {
  ThreePoints();
  // Twist the middle point's in-side by 90 degrees: the frame arriving there has up along -z
  // (the in-tangent runs along +x).
  bezier->controlPoints[1].inTangentTwistHandle = bezier->controlPoints[1].inTangentHandle + Vector3{0, 0, -1};
  for (int i = 0; i < 2; ++i) {
    SCOPED_TRACE(i);
    const Bezier::Point& a = bezier->controlPoints[static_cast<std::size_t>(i)];
    const Bezier::Point& b = bezier->controlPoints[static_cast<std::size_t>(i) + 1];
    Matrix4x4 start, end;
    ASSERT_TRUE(bezier->LocalEvaluate(i, 0.0f, start));
    ASSERT_TRUE(bezier->LocalEvaluate(i, 1.0f, end));
    EXPECT_TRUE(Near(start.GetPosition(), a.position));
    EXPECT_TRUE(Near(end.GetPosition(), b.position));
    EXPECT_TRUE(Near(Forward(start), (a.outTangentHandle - a.position).Normalized()));
    EXPECT_TRUE(Near(Forward(end), (b.position - b.inTangentHandle).Normalized()));
    EXPECT_TRUE(Near(Up(start), a.OutRotation() * Vector3::Up()));
    EXPECT_TRUE(Near(Up(end), b.InRotation() * Vector3::Up()));
  }
  Matrix4x4 arrive;
  bezier->LocalEvaluate(0, 1.0f, arrive);
  EXPECT_TRUE(Near(Up(arrive), {0, 0, -1}));
  Matrix4x4 leave;
  bezier->LocalEvaluate(1, 0.0f, leave);
  EXPECT_TRUE(Near(Up(leave), {0, 1, 0}));  // the out-side keeps its own twist
  // Halfway the rotation is the normalised mean of the two ends (t clamped for the rotation).
  Matrix4x4 mid, past;
  bezier->LocalEvaluate(0, 0.5f, mid);
  bezier->LocalEvaluate(0, 1.5f, past);
  const Quaternion half =
      Quaternion::Lerp(bezier->controlPoints[0].OutRotation(), bezier->controlPoints[1].InRotation(), 0.5f);
  EXPECT_TRUE(Near(Up(mid), half * Vector3::Up()));
  EXPECT_TRUE(Near(Up(past), {0, 0, -1}));
}

TEST_F(BezierTest, AnOpenSplineHasNoSegmentAfterItsLastPointAndALoopedOneClosesOnTheFirst) {
  ThreePoints();
  host::test::LogCapture log;
  Matrix4x4 m = Matrix4x4::Translate({1, 1, 1});
  EXPECT_FALSE(bezier->LocalEvaluate(2, 0.5f, m));
  EXPECT_TRUE(IsIdentity(m));
  EXPECT_EQ(log.lines().size(), 0u);  // an expected miss: callers skip it quietly

  bezier->loop = true;
  ASSERT_TRUE(bezier->LocalEvaluate(2, 1.0f, m));
  EXPECT_TRUE(Near(m.GetPosition(), bezier->controlPoints[0].position));
  const Bezier::Point& last = bezier->controlPoints[2];
  const Bezier::Point& first = bezier->controlPoints[0];
  ASSERT_TRUE(bezier->LocalEvaluate(2, 0.5f, m));
  EXPECT_TRUE(Near(m.GetPosition(), Bezier::BezierPathCalculation(last.position, last.outTangentHandle,
                                                                  first.inTangentHandle, first.position, 0.5f)));
  ASSERT_TRUE(bezier->LocalEvaluate(2, 1.0f, m));
  EXPECT_TRUE(Near(Forward(m), (first.position - first.inTangentHandle).Normalized()));
}

TEST_F(BezierTest, ASegmentIndexOutsideTheSplineIsAnErrorNotAFrame) {
  host::test::LogCapture log;
  ThreePoints();
  bezier->loop = true;
  for (int index : {-1, 3, 1000}) {
    Matrix4x4 m = Matrix4x4::Translate({1, 1, 1});
    EXPECT_FALSE(bezier->LocalEvaluate(index, 0.5f, m)) << index;
    EXPECT_TRUE(IsIdentity(m));
  }
  bezier->controlPoints.clear();  // no points: even a looped spline has no segment 0
  Matrix4x4 m;
  EXPECT_FALSE(bezier->LocalEvaluate(0, 0.0f, m));
  EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.bad_segment"), 4u);
}

TEST_F(BezierTest, EvaluateGivesTheFrameInWorldSpace) {
  ThreePoints();
  bezier->transform().SetPositionAndRotation({10, 0, 0}, Quaternion::Euler(0, 90, 0));
  Matrix4x4 local, world;
  ASSERT_TRUE(bezier->LocalEvaluate(1, 0.25f, local));
  ASSERT_TRUE(bezier->Evaluate(1, 0.25f, world));
  EXPECT_TRUE(Near(world.GetPosition(), bezier->transform().TransformPoint(local.GetPosition())));
  EXPECT_TRUE(Near(Forward(world), bezier->transform().TransformVector(Forward(local))));
  EXPECT_FALSE(bezier->Evaluate(2, 0.0f, world));
}

TEST_F(BezierTest, TheApproximateLengthSumsChordsOfTheSegmentsBetweenPoints) {
  // A straight segment of length 10 with its handles at a third and two thirds: constant speed.
  Bezier::Point a = MakePoint({0, 0, 0}, {1, 0, 0}, 10.0f / 3.0f);
  Bezier::Point b = MakePoint({10, 0, 0}, {1, 0, 0}, 10.0f / 3.0f);
  bezier->controlPoints = {a, b};
  for (int res : {1, 2, 7, 100}) EXPECT_NEAR(bezier->GetApproximateLength(res), 10.0f, 1e-4f) << res;
  EXPECT_EQ(bezier->GetApproximateLength(0), 0.0f);
  EXPECT_EQ(bezier->GetApproximateLength(-3), 0.0f);
  // The closing segment of a looped spline is not measured; one point has no length.
  bezier->loop = true;
  EXPECT_NEAR(bezier->GetApproximateLength(10), 10.0f, 1e-4f);
  bezier->controlPoints.resize(1);
  EXPECT_EQ(bezier->GetApproximateLength(10), 0.0f);
  // A curve's chord sum grows with the resolution towards its length.
  ThreePoints();
  EXPECT_LT(bezier->GetApproximateLength(2), bezier->GetApproximateLength(50));
  EXPECT_NEAR(bezier->GetApproximateLength(50), bezier->GetApproximateLength(400), 1e-2f);
}

TEST_F(BezierTest, FramesByLengthAreEvenlySpacedFromStartToEnd) {
  // A smooth S whose parameter speed varies a lot: short handles on one side, long on the other.
  bezier->controlPoints = {MakePoint({0, 0, 0}, {0, 0, 1}, 0.5f), MakePoint({3, 0, 6}, {0.6f, 0, 0.8f}, 4.0f),
                           MakePoint({1, 1, 12}, {0, 0, 1}, 1.5f), MakePoint({2, 0, 16}, {0, 0, 1}, 2.0f)};
  // Worst straight step between neighbours against the mean spacing, by chord count. Two errors add
  // up: the table's linear interpolation inside a chord (shrinks as res grows) and, at the tightest
  // turn, the straight step being shorter than the arc it spans (about half a percent here).
  struct Case {
    int res;
    float tolerance;
  };
  const int count = 61;  // frame 30 at half the length
  for (const Case c : {Case{32, 0.02f}, Case{256, 0.01f}}) {
    SCOPED_TRACE(c.res);
    const int res = c.res;
    const std::vector<Matrix4x4> frames = bezier->GetPoints(count, res);
    ASSERT_EQ(frames.size(), static_cast<std::size_t>(count));
    EXPECT_TRUE(Near(frames.front().GetPosition(), {0, 0, 0}));
    EXPECT_TRUE(Near(frames.back().GetPosition(), {2, 0, 16}, 1e-3f));
    EXPECT_TRUE(Near(frames[count / 2].GetPosition(), bezier->GetPoints(3, res)[1].GetPosition(), 1e-3f));
    const float spacing = bezier->GetApproximateLength(res) / static_cast<float>(count - 1);
    float worst = 0.0f;
    for (int i = 1; i < count; ++i) {
      const float d = Vector3::Distance(frames[i - 1].GetPosition(), frames[i].GetPosition());
      worst = std::max(worst, std::abs(d - spacing) / spacing);
    }
    EXPECT_LT(worst, c.tolerance);
  }
  const int res = 32;
  // The end frames carry the spline's rotations there.
  const std::vector<Matrix4x4> two = bezier->GetPoints(2, res);
  EXPECT_TRUE(Near(Forward(two.front()), {0, 0, 1}));
  EXPECT_TRUE(Near(Forward(two.back()), {0, 0, 1}));
}

TEST_F(BezierTest, FramesByLengthOfNothingAreEmptyOrIdentities) {
  EXPECT_TRUE(bezier->GetPoints(0, 10).empty());
  EXPECT_TRUE(bezier->GetPoints(-5, 10).empty());
  {
    host::test::LogCapture log;
    EXPECT_TRUE(bezier->GetPoints(Bezier::kMaxFrames + 1, 10).empty());
    EXPECT_EQ(log.Count(host::LogLevel::Error, "geometry.too_many_frames"), 1u);
  }
  const std::vector<Matrix4x4> one = bezier->GetPoints(1, 10);
  ASSERT_EQ(one.size(), 1u);
  EXPECT_TRUE(Near(one[0].GetPosition(), {0, 0, 0}));
  bezier->controlPoints.resize(1);
  for (const Matrix4x4& m : bezier->GetPoints(3, 10)) EXPECT_TRUE(IsIdentity(m));
}

}  // namespace
