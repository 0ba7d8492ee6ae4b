/*
 * Checks the scalar, smoothing, vector, quaternion, matrix, plane, ray and colour maths of
 * host/core/math.h against hand-worked values and known identities. The expectations fix the
 * conventions that callers depend on: angles in degrees, a left-handed frame with x right, y up
 * and z forward, column-major matrices, and products whose rightmost factor acts first. Tests
 * share no state; within the SmoothDamp tests the velocity is passed by reference and carries the
 * motion from one call to the next. Table-driven tests loop over cases and add the inputs to the
 * failure text. ASSERT macros inside long loops stop at the first bad step, while EXPECT lets the
 * remaining checks run.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <random>

#include "host/core/math.h"

namespace host {
namespace {

// Equality of rotations by their effect on the axes, with a tolerance that reads in degrees
// of error rather than in quaternion components.
::testing::AssertionResult SameRotation(const Quaternion& a, const Quaternion& b,
                                        float maxDegrees = 0.01f) {
  // Quaternion::Angle has to ignore the sign of the whole quaternion, because q and -q are the
  // same rotation and a rebuilt quaternion may come back with either sign.
  const float angle = Quaternion::Angle(a, b);
  // A NaN angle compares false here, so it is reported as a failure instead of slipping through.
  if (angle <= maxDegrees) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure() << "rotations differ by " << angle << " degrees";
}

::testing::AssertionResult Near(const Vector3& a, const Vector3& b, float eps = 1e-4f) {
  // The default eps of 1e-4 is ten times looser than the 1e-5 threshold of Vector3's ==, which
  // leaves room for the rounding of chained trigonometry.
  if (ApproxEqual(a, b, eps)) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "(" << a.x << ", " << a.y << ", " << a.z << ") vs (" << b.x << ", " << b.y << ", "
         << b.z << ")";
}

// Difference of two angles in degrees, ignoring whole turns.
float AngleGap(float a, float b) { return std::fabs(DeltaAngle(a, b)); }

// ---------------------------------------------------------------- scalar helpers

TEST(Mathf, InverseLerpClampsAndHandlesEmptyRange) {
  // Expected values follow (v - a) / (b - a) clamped to 0..1. The reversed range gives (2.5 - 10)
  // / (0 - 10) = 0.75, and an empty range gives 0 even when v is far outside it.
  struct Case {
    float a, b, v, expected;
  } cases[] = {
      {0, 10, 5, 0.5f},  {0, 10, -5, 0.0f}, {0, 10, 15, 1.0f},
      {10, 0, 2.5f, 0.75f},  // reversed range
      {3, 3, 3, 0.0f},   {3, 3, 100, 0.0f},  // a == b never divides by zero
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(InverseLerp(c.a, c.b, c.v), c.expected) << c.a << " " << c.b << " " << c.v;
  }
}

// With t = 1.5 the unclamped result is 2 + 2 * 1.5 = 5, while Lerp treats t as 1 and stops at 4.
// With t = -1 it treats t as 0 and returns 2.
TEST(Mathf, LerpClampsAndUnclampedExtrapolates) {
  EXPECT_FLOAT_EQ(Lerp(2, 4, 1.5f), 4.0f);
  EXPECT_FLOAT_EQ(Lerp(2, 4, -1.0f), 2.0f);
  EXPECT_FLOAT_EQ(LerpUnclamped(2, 4, 1.5f), 5.0f);
}

TEST(Mathf, AnglesWrapTheShortWay) {
  // The delta lies in the half-open range (-180, 180]. 10 to 350 is a raw +340, which becomes -20,
  // and exactly half a turn is reported as +180 even when the raw difference is -180.
  struct Case {
    float a, b, delta;
  } cases[] = {
      {0, 90, 90}, {350, 10, 20}, {10, 350, -20}, {0, 180, 180}, {0, -180, 180},
      {720, 45, 45}, {-30, 30, 60},
  };
  for (const Case& c : cases) EXPECT_NEAR(DeltaAngle(c.a, c.b), c.delta, 1e-4f) << c.a << "->" << c.b;

  // The result is not wrapped back into 0..360: 350 plus half of the +20 gap is 360, not 0.
  EXPECT_NEAR(LerpAngle(350, 10, 0.5f), 360.0f, 1e-4f);
  EXPECT_NEAR(MoveTowardsAngle(350, 10, 5), 355.0f, 1e-4f);
  // On arrival the target comes back as given, 10, and not the equivalent 370 that adding the gap
  // to 350 would produce.
  EXPECT_FLOAT_EQ(MoveTowardsAngle(350, 10, 50), 10.0f);  // reaches target, no overshoot
}

TEST(Mathf, RepeatPingPongMoveTowardsSign) {
  // Repeat wraps into 0..length for negative input too, unlike std::fmod, which would keep the
  // sign and give -1.
  EXPECT_NEAR(Repeat(-1.0f, 360.0f), 359.0f, 1e-4f);
  EXPECT_NEAR(Repeat(725.0f, 360.0f), 5.0f, 1e-4f);
  // PingPong climbs from 0 to 2 and falls back with a period of 4, so 3 is one past the peak and 5
  // is one into the next climb; both give 1.
  EXPECT_NEAR(PingPong(3.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_NEAR(PingPong(5.0f, 2.0f), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 3), 3.0f);
  EXPECT_FLOAT_EQ(MoveTowards(0, 10, 30), 10.0f);
  EXPECT_FLOAT_EQ(MoveTowards(0, -10, 3), -3.0f);
  // Zero counts as positive, so Sign yields 1 here and a product with it does not vanish.
  EXPECT_EQ(Sign(0.0f), 1.0f);
  EXPECT_EQ(Sign(-0.5f), -1.0f);
  EXPECT_TRUE(Approximately(1.0f, 1.0f + 5e-6f));
  EXPECT_FALSE(Approximately(1.0f, 1.0001f));
  EXPECT_TRUE(Approximately(1e6f, 1e6f + 0.5f));  // relative tolerance for large values
}

TEST(Mathf, RoundingToInt) {
  EXPECT_EQ(FloorToInt(-0.5f), -1);
  EXPECT_EQ(CeilToInt(-0.5f), 0);
  // Ties go to the even neighbour: 2.5 becomes 2 and 3.5 becomes 4. Rounding halves upwards would
  // fail the first of these.
  EXPECT_EQ(RoundToInt(2.5f), 2);
  EXPECT_EQ(RoundToInt(3.5f), 4);
  EXPECT_EQ(RoundToInt(-1.6f), -2);
  // Flooring goes towards negative infinity, so -0.1 becomes -1; a plain cast to int would
  // truncate it to 0.
  EXPECT_EQ(Vector3Int::FloorToInt({-0.1f, 1.9f, 2.0f}), Vector3Int(-1, 1, 2));
  EXPECT_EQ(Vector3Int::RoundToInt({-0.6f, 1.4f, 2.6f}), Vector3Int(-1, 1, 3));
  EXPECT_EQ(Vector3Int(1, 2, 3) * 2 - Vector3Int::One(), Vector3Int(1, 3, 5));
  EXPECT_TRUE(Vector3Int(1, -2, 3).ToVector3() == Vector3(1, -2, 3));
}

// ---------------------------------------------------------------- smoothing

TEST(SmoothDamp, ConvergesMonotonicallyWithoutOvershoot) {
  for (float dt : {1.0f / 60.0f, 0.1f, 0.5f}) {  // large steps are where overshoot shows
    // Value and velocity restart for each dt, otherwise the second pass would begin already
    // settled at the target.
    float value = 0.0f;
    float velocity = 0.0f;
    float previous = value;
    // Even the smallest step covers about 33 seconds here, more than a hundred smoothing times of
    // 0.3, so the closing tolerance can be tight.
    for (int i = 0; i < 2000; ++i) {
      value = SmoothDamp(value, 10.0f, velocity, 0.3f, kInfinity, dt);
      ASSERT_LE(value, 10.0f) << "dt " << dt << " step " << i;
      ASSERT_GE(value, previous) << "dt " << dt << " step " << i;
      previous = value;
    }
    EXPECT_NEAR(value, 10.0f, 1e-3f) << "dt " << dt;
  }
}

TEST(SmoothDamp, ArrivesInAboutSmoothTime) {
  float value = 0.0f;
  float velocity = 0.0f;
  const float dt = 1.0f / 60.0f;
  for (int i = 0; i < 60; ++i) value = SmoothDamp(value, 1.0f, velocity, 0.25f, kInfinity, dt);
  // After four smoothing times a critically damped spring is within a few percent.
  EXPECT_GT(value, 0.9f);
  // The strict upper bound rejects an implementation that simply jumps to the target, which would
  // satisfy the lower bound alone.
  EXPECT_LT(value, 1.0f);
}

TEST(SmoothDamp, RespectsMaxSpeed) {
  float value = 0.0f;
  float velocity = 0.0f;
  const float dt = 0.02f;
  const float maxSpeed = 2.0f;
  for (int i = 0; i < 500; ++i) {
    const float next = SmoothDamp(value, 100.0f, velocity, 0.1f, maxSpeed, dt);
    // Speed is measured from the distance really covered, not from the reported velocity. The
    // factor 1.001 absorbs float rounding in the subtraction and division.
    ASSERT_LE((next - value) / dt, maxSpeed * 1.001f) << "step " << i;
    value = next;
  }
  // 500 steps of 0.02 at speed 2 allow 20 units, so at least 18 are required. The target at 100
  // stays far off, so slowing down near it plays no part.
  EXPECT_GT(value, 0.9f * maxSpeed * dt * 500.0f);  // it does travel near the limit
}

TEST(SmoothDamp, ZeroDeltaTimeAndZeroSmoothTimeStayFinite) {
  float velocity = 0.0f;
  // Already at the target with no time passing, a velocity worked out as distance over dt would be
  // 0 / 0; the finite check that follows catches that NaN.
  EXPECT_FLOAT_EQ(SmoothDamp(5.0f, 5.0f, velocity, 0.3f, kInfinity, 0.0f), 5.0f);
  EXPECT_TRUE(std::isfinite(velocity));
  // Away from the target a zero time step must leave the value where it was.
  EXPECT_FLOAT_EQ(SmoothDamp(1.0f, 3.0f, velocity, 0.3f, kInfinity, 0.0f), 1.0f);
  velocity = 0.0f;
  // With no smoothing time a single 0.02 step must cover the whole distance from 1 to 3. The
  // velocity is cleared first so that earlier calls cannot influence the result.
  EXPECT_NEAR(SmoothDamp(1.0f, 3.0f, velocity, 0.0f, kInfinity, 0.02f), 3.0f, 1e-3f);
  EXPECT_TRUE(std::isfinite(velocity));
}

TEST(SmoothDamp, AngleTakesTheShortWay) {
  float angle = 350.0f;
  float velocity = 0.0f;
  for (int i = 0; i < 300; ++i) {
    // The angle is fed back unwrapped, so it climbs from 350 towards 370, which is the same
    // direction as 10. That is why the final check uses AngleGap and not a plain difference.
    angle = SmoothDampAngle(angle, 10.0f, velocity, 0.2f, kInfinity, 1.0f / 60.0f);
    ASSERT_GE(angle, 350.0f - 1e-3f);  // moves up through 360, never back through 180
  }
  EXPECT_LT(AngleGap(angle, 10.0f), 1e-2f);
}

TEST(SmoothDamp, VectorConvergesWithoutOvershootAndRespectsMaxSpeed) {
  // The target is 13 units away, so the cap of 5 units per second really limits the motion: the
  // trip needs at least 2.6 seconds, or 52 steps.
  const Vector3 target{3, -4, 12};
  // Motion has to start at the origin, because the dot product check below uses target itself as
  // the approach direction.
  Vector3 position;
  Vector3 velocity;
  const float dt = 0.05f;
  for (int i = 0; i < 2000; ++i) {
    const Vector3 next = Vector3::SmoothDamp(position, target, velocity, 0.5f, 5.0f, dt);
    // The cap applies to the length of the whole step. Limiting each component separately would
    // let a diagonal move exceed it.
    ASSERT_LE(Vector3::Distance(next, position) / dt, 5.0f * 1.001f) << "step " << i;
    // Never passes the target: still on the near side along the approach direction.
    ASSERT_GE(Vector3::Dot(target - next, target), -1e-4f) << "step " << i;
    position = next;
  }
  EXPECT_TRUE(Near(position, target, 1e-3f));
}

TEST(SmoothDamp, FastApproachStopsAtTarget) {
  // Heading at the target far faster than the spring would: the step that would pass it
  // lands exactly on it and the motion stops.
  float velocity = 100.0f;
  // At speed 100 a step of 0.1 could cover up to 10 units against a gap of 1. Exact comparison is
  // right because the result must be the target itself, not a value near it.
  EXPECT_EQ(SmoothDamp(0.0f, 1.0f, velocity, 0.3f, kInfinity, 0.1f), 1.0f);
  EXPECT_EQ(velocity, 0.0f);

  Vector3 v{0, 0, 100};
  const Vector3 reached = Vector3::SmoothDamp({}, {0, 0, 1}, v, 0.3f, kInfinity, 0.1f);
  EXPECT_TRUE(reached == Vector3(0, 0, 1));
  EXPECT_TRUE(v == Vector3::Zero());
}

// ---------------------------------------------------------------- vectors

TEST(Vector, ApproximateEqualityThresholdIsOneHundredThousandth) {
  // Floats near 3 are about 2.4e-7 apart, so offsets of 0.9e-5 and 1.2e-5 stay distinct and fall
  // on either side of the threshold.
  EXPECT_TRUE(Vector3(1, 2, 3) == Vector3(1, 2, 3 + 0.9e-5f));
  EXPECT_FALSE(Vector3(1, 2, 3) == Vector3(1, 2, 3 + 1.2e-5f));
  EXPECT_TRUE(Vector3(1, 2, 3) != Vector3(1, 2, 3 + 1.2e-5f));
  EXPECT_TRUE(Vector2(0, 0) == Vector2(0.6e-5f, 0.6e-5f));  // distance 0.85e-5
  // Each component differs by less than 1e-5, yet the vectors are unequal: the threshold applies
  // to the distance between them, not to single components.
  EXPECT_FALSE(Vector2(0, 0) == Vector2(0.8e-5f, 0.8e-5f));  // distance 1.13e-5
  EXPECT_TRUE(ApproxEqual(Vector3(0, 0, 0), Vector3(0.05f, 0, 0), 0.1f));
}

TEST(Vector, NormalizedLeavesTinyVectorsZero) {
  // A length of 1e-6 is too short to give a dependable direction, so the result is zero and not a
  // unit vector. Callers cannot assume that Normalized returns length 1.
  EXPECT_TRUE(Vector3(1e-6f, 0, 0).Normalized() == Vector3::Zero());
  EXPECT_TRUE(Vector2(0, 1e-6f).Normalized() == Vector2::Zero());
  EXPECT_FLOAT_EQ(Vector3(3, 0, 4).Normalized().Magnitude(), 1.0f);
}

TEST(Vector, HandednessOfCrossAndSignedAngle) {
  EXPECT_TRUE(Vector3::Cross(Vector3::Right(), Vector3::Up()) == Vector3::Forward());
  EXPECT_TRUE(Vector3::Cross(Vector3::Up(), Vector3::Forward()) == Vector3::Right());
  // Turning Forward to Right about Up is +90, the same sense as AngleAxis(+90, Up).
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Forward(), Vector3::Right(), Vector3::Up()), 90.0f,
              1e-3f);
  // Swapping the two vectors flips the sign while the axis stays the same.
  EXPECT_NEAR(Vector3::SignedAngle(Vector3::Right(), Vector3::Forward(), Vector3::Up()), -90.0f,
              1e-3f);
  // In two dimensions a positive angle turns from x towards y.
  EXPECT_NEAR(Vector2::SignedAngle(Vector2::Right(), Vector2::Up()), 90.0f, 1e-3f);
  // A zero vector has no direction; the angle is defined as 0 instead of the NaN that dividing by
  // its length would give.
  EXPECT_FLOAT_EQ(Vector3::Angle(Vector3::Zero(), Vector3::Up()), 0.0f);
}

TEST(Vector, ProjectionsAndReflection) {
  const Vector3 v{2, 3, 4};
  // The axis has length 10 on purpose: 30 / 100 * 10 = 3. Code that assumed a unit axis would
  // return 300.
  EXPECT_TRUE(Vector3::Project(v, {0, 10, 0}) == Vector3(0, 3, 0));
  EXPECT_TRUE(Vector3::ProjectOnPlane(v, {0, 10, 0}) == Vector3(2, 0, 4));
  // Projecting onto a zero vector gives zero, where the plain formula would divide 0 by 0.
  EXPECT_TRUE(Vector3::Project(v, Vector3::Zero()) == Vector3::Zero());
  // The formula v - 2 * dot(v, n) * n gives (1, -1, 0) + 2 * (0, 1, 0) = (1, 1, 0).
  EXPECT_TRUE(Vector3::Reflect({1, -1, 0}, Vector3::Up()) == Vector3(1, 1, 0));
  EXPECT_TRUE(Vector3::ClampMagnitude({0, 0, 10}, 2) == Vector3(0, 0, 2));
  EXPECT_TRUE(Vector3::MoveTowards({}, {0, 0, 10}, 20) == Vector3(0, 0, 10));
  EXPECT_TRUE(Vector3::MoveTowards({}, {0, 0, 10}, 4) == Vector3(0, 0, 4));
  EXPECT_TRUE(Vector2(Vector3(1, 2, 3)) == Vector2(1, 2));
}

TEST(Vector, RotateTowardsStepsAngleAndLengthWithoutOvershoot) {
  const Vector3 target{0, 0, 4};
  Vector3 v{2, 0, 0};
  // The vectors start 90 degrees apart, so one step leaves 60 and moves the length from 2 to 2.5,
  // each limited by its own maximum.
  v = Vector3::RotateTowards(v, target, 30.0f, 0.5f);
  EXPECT_NEAR(Vector3::Angle(v, target), 60.0f, 1e-3f);
  EXPECT_NEAR(v.Magnitude(), 2.5f, 1e-5f);
  EXPECT_GT(v.x, 0.0f);  // turned within the plane of the two vectors
  EXPECT_NEAR(v.y, 0.0f, 1e-6f);
  // Two more steps finish the angle and three more the length, 2.5 to 4. The rest run with the
  // target already reached and show that the vector stays there.
  for (int i = 0; i < 9; ++i) {
    const float before = Vector3::Angle(v, target);
    v = Vector3::RotateTowards(v, target, 30.0f, 0.5f);
    // Each step must remove 30 degrees, with 0.1 allowed for rounding. The 0.05 floor takes over
    // once the angle is spent, when the bound would otherwise go negative.
    ASSERT_LE(Vector3::Angle(v, target), std::fmax(before - 29.9f, 0.05f)) << "step " << i;
  }
  EXPECT_TRUE(Near(v, target));

  // Opposite vectors still turn by exactly the step.
  const Vector3 w = Vector3::RotateTowards(Vector3::Right(), Vector3::Left(), 45.0f, 0.0f);
  // Opposite vectors define no unique plane, so the turn may go any way round; only the angle and
  // the length are checked.
  EXPECT_NEAR(Vector3::Angle(w, Vector3::Right()), 45.0f, 1e-3f);
  EXPECT_NEAR(w.Magnitude(), 1.0f, 1e-5f);
}

TEST(Vector, SlerpTurnsAndScalesClamped) {
  // Angle and length are interpolated separately: half of 90 degrees is 45, and halfway from 2 to
  // 4 is 3. A straight-line blend would give (1, 0, 2), which is shorter.
  const Vector3 mid = Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 0.5f);
  EXPECT_NEAR(mid.Magnitude(), 3.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(mid, Vector3::Right()), 45.0f, 1e-3f);
  EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, 7.0f), {0, 0, 4}));
  EXPECT_TRUE(Near(Vector3::Slerp({2, 0, 0}, {0, 0, 4}, -1.0f), {2, 0, 0}));
  // A straight-line blend of opposite vectors passes through zero at the midpoint. The result must
  // keep length 1 and stand at right angles to both, in whichever direction.
  const Vector3 half = Vector3::Slerp(Vector3::Up(), Vector3::Down(), 0.5f);
  EXPECT_NEAR(half.Magnitude(), 1.0f, 1e-5f);
  EXPECT_NEAR(Vector3::Angle(half, Vector3::Up()), 90.0f, 1e-3f);
}

// ---------------------------------------------------------------- quaternions

TEST(Quaternion, AngleAxisIsLeftHandedAndCompositionAppliesRightFirst) {
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Up()) * Vector3::Forward(), Vector3::Right()));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Right()) * Vector3::Up(), Vector3::Forward()));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(90, Vector3::Forward()) * Vector3::Right(), Vector3::Up()));

  const Quaternion a = Quaternion::AngleAxis(90, Vector3::Up());
  const Quaternion b = Quaternion::AngleAxis(90, Vector3::Right());
  const Vector3 v{0.3f, -0.5f, 0.8f};
  EXPECT_TRUE(Near((a * b) * v, a * (b * v)));
  // b first: Up -> Forward, then a: Forward -> Right.
  EXPECT_TRUE(Near((a * b) * Vector3::Up(), Vector3::Right()));
  EXPECT_TRUE(Near(Quaternion::AngleAxis(37, {1, 2, 3}) * Vector3::Zero(), Vector3::Zero()));
}

TEST(Quaternion, EulerAppliesZThenXThenY) {
  // Besides plain single-axis and mixed turns, the list holds a pitch of exactly 90 and angles
  // beyond a whole turn in both directions.
  const Vector3 cases[] = {{30, 0, 0}, {0, 45, 0}, {0, 0, 60}, {10, 20, 30},
                           {-80, 170, -45}, {90, 30, 40}, {400, -700, 123}};
  for (const Vector3& e : cases) {
    // Written as y * x * z, because the rightmost factor reaches the vector first; the x, y, z
    // order of the components is not the order of application.
    const Quaternion expected = Quaternion::AngleAxis(e.y, Vector3::Up()) *
                                Quaternion::AngleAxis(e.x, Vector3::Right()) *
                                Quaternion::AngleAxis(e.z, Vector3::Forward());
    EXPECT_TRUE(SameRotation(Quaternion::Euler(e), expected)) << e.x << " " << e.y << " " << e.z;
  }
}

TEST(Quaternion, EulerAnglesRoundTrip) {
  // The gimbal flag marks a pitch of 90 or -90, where yaw and roll turn about the same line and
  // only their combination survives. For {90, 30, 40} the roll of 40 folds into the yaw as 30 - 40
  // = -10, reported as 350; at pitch -90 they add up to 70.
  struct Case {
    Vector3 in;
    bool gimbal;
  } cases[] = {
      {{0, 0, 0}, false},       {{10, 20, 30}, false},  {{45, 0, 0}, false},
      {{0, 270, 0}, false},     {{300, 10, 350}, false}, {{89.9f, 10, 20}, false},
      {{270.1f, 200, 5}, false}, {{89.999f, 40, 20}, false},
      {{90, 30, 40}, true},     {{-90, 30, 40}, true},   {{270, 0, 90}, true},
      {{90, 0, 0}, true},       {{90, 350, 350}, true},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::Euler(c.in);
    const Vector3 out = q.EulerAngles();
    SCOPED_TRACE(::testing::Message() << c.in.x << " " << c.in.y << " " << c.in.z << " -> "
                                      << out.x << " " << out.y << " " << out.z);
    // The upper bound is strict because wrapping can break it: a tiny negative angle such as -1e-6
    // plus 360 rounds to exactly 360 in float.
    for (float a : {out.x, out.y, out.z}) {
      EXPECT_GE(a, 0.0f);
      EXPECT_LT(a, 360.0f);
    }
    // The rotations are compared before any angles, since this must hold for every case, including
    // those where the input angles cannot be recovered.
    EXPECT_TRUE(SameRotation(Quaternion::Euler(out), q, 0.005f));
    EXPECT_TRUE(Near(Quaternion::Euler(out) * Vector3(1, 2, 3), q * Vector3(1, 2, 3), 1e-4f));
    // A pitch of 89.999 falls into neither branch: it is not flagged as locked, but it is so close
    // that yaw and roll are poorly determined, so only the checks above apply to it.
    if (c.gimbal) {
      EXPECT_EQ(out.z, 0.0f);
      // AngleGap is needed because -90 goes in and 270 comes out.
      EXPECT_LT(AngleGap(out.x, c.in.x), 1e-3f);
    } else if (c.in.x < 89.99f || c.in.x > 270.01f) {
      // Away from the lock the same angles come back.
      EXPECT_LT(AngleGap(out.x, c.in.x), 1e-2f);
      EXPECT_LT(AngleGap(out.y, c.in.y), 1e-2f);
      EXPECT_LT(AngleGap(out.z, c.in.z), 1e-2f);
    }
  }
}

TEST(Quaternion, EulerAnglesRoundTripForArbitraryRotations) {
  // The fixed seed repeats the same rotations on every run with a given standard library, so the
  // index printed on failure is enough to find the case again.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> component(-1.0f, 1.0f);
  for (int i = 0; i < 2000; ++i) {
    // Braces evaluate the four draws from left to right. In an ordinary parenthesised call their
    // order would be unspecified and the components could be swapped between compilers.
    const Quaternion q = Quaternion::Normalized({component(rng), component(rng), component(rng),
                                                 component(rng)});
    const Vector3 e = q.EulerAngles();
    ASSERT_TRUE(SameRotation(Quaternion::Euler(e), q, 0.01f)) << i;
    ASSERT_TRUE(e.x >= 0 && e.x < 360 && e.y >= 0 && e.y < 360 && e.z >= 0 && e.z < 360) << i;
  }
}

TEST(Quaternion, ApproximateEqualityMeansSameRotation) {
  const Quaternion q = Quaternion::Euler(10, 20, 30);
  EXPECT_TRUE(q == Quaternion(-q.x, -q.y, -q.z, -q.w));  // double cover
  // The tolerance of == lies between 0.1 and 0.5 degrees, which is coarse. Tests that need finer
  // agreement use SameRotation, whose default limit is 0.01 degrees.
  EXPECT_TRUE(q == q * Quaternion::AngleAxis(0.1f, Vector3::Up()));
  EXPECT_FALSE(q == q * Quaternion::AngleAxis(0.5f, Vector3::Up()));
  EXPECT_TRUE(Quaternion() == Quaternion::Identity());
}

TEST(Quaternion, LookRotationPointsForwardWithUpHint) {
  struct Case {
    // Forward need not be unit length and up need not be perpendicular to it; the last case has
    // neither property.
    Vector3 forward, up;
  } cases[] = {
      {{0, 0, 1}, {0, 1, 0}},  {{1, 0, 0}, {0, 1, 0}}, {{0, 0, -5}, {0, 1, 0}},
      {{1, 1, 1}, {0, 1, 0}},  {{0, 0, 1}, {1, 0, 0}}, {{2, -1, 0.5f}, {0.3f, 1, 0.2f}},
  };
  for (const Case& c : cases) {
    const Quaternion q = Quaternion::LookRotation(c.forward, c.up);
    SCOPED_TRACE(::testing::Message() << c.forward.x << " " << c.forward.y << " " << c.forward.z);
    EXPECT_TRUE(Near(q.Forward(), c.forward.Normalized()));
    // Up lies in the plane of forward and the hint, on the hint's side.
    const Vector3 expectedUp = Vector3::ProjectOnPlane(c.up, c.forward).Normalized();
    EXPECT_TRUE(Near(q.Up(), expectedUp));
    // Together with the two checks above this fixes all three axes and rules out a mirrored frame.
    EXPECT_TRUE(Near(Vector3::Cross(q.Up(), q.Forward()), q.Right()));
  }
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Forward()) == Quaternion::Identity());
  EXPECT_TRUE(Near(Quaternion::LookRotation(Vector3::Right()).Right(), Vector3::Back()));
}

TEST(Quaternion, LookRotationDegenerateInputs) {
  EXPECT_TRUE(Quaternion::LookRotation(Vector3::Zero()) == Quaternion::Identity());
  // When forward is parallel to the hint, the hint cannot settle the roll. Only a unit quaternion,
  // the right forward and a perpendicular up are required, so the choice of roll stays open.
  for (const Vector3& f : {Vector3::Up(), Vector3::Down(), Vector3(0, 3, 0)}) {
    const Quaternion q = Quaternion::LookRotation(f, Vector3::Up());
    EXPECT_NEAR(std::sqrt(Quaternion::Dot(q, q)), 1.0f, 1e-5f);
    EXPECT_TRUE(Near(q.Forward(), f.Normalized()));
    EXPECT_NEAR(Vector3::Dot(q.Up(), q.Forward()), 0.0f, 1e-5f);
  }
}

TEST(Quaternion, FromToRotation) {
  // The last three pairs are exactly opposite. Their cross product is zero and gives no axis, so
  // some perpendicular one has to be found another way.
  const Vector3 pairs[][2] = {
      {{1, 0, 0}, {0, 1, 0}}, {{0, 0, 2}, {1, 1, 0}}, {{1, 2, 3}, {1, 2, 3}},
      {{0, 0, 1}, {0, 0, -1}}, {{1, 0, 0}, {-3, 0, 0}}, {{0, 1, 0}, {0, -1, 0}},
  };
  for (const auto& p : pairs) {
    // Both sides are normalised because a rotation cannot change length; the inputs differ in
    // length to show that only direction counts.
    EXPECT_TRUE(Near(Quaternion::FromToRotation(p[0], p[1]) * p[0].Normalized(), p[1].Normalized()))
        << p[0].x << " " << p[0].y << " " << p[0].z;
  }
}

TEST(Quaternion, InverseAndToAngleAxis) {
  const Quaternion q = Quaternion::Euler(20, -40, 75);
  EXPECT_TRUE(q * Quaternion::Inverse(q) == Quaternion::Identity());
  const Vector3 v{1, 2, 3};
  EXPECT_TRUE(Near(Quaternion::Inverse(q) * (q * v), v));

  float degrees = 0;
  Vector3 axis;
  Quaternion::AngleAxis(250, {0, 2, 0}).ToAngleAxis(degrees, axis);
  // 250 must not be turned into the equivalent 110 about the opposite axis, and the axis of length
  // 2 must come back as a unit vector.
  EXPECT_NEAR(degrees, 250.0f, 1e-3f);
  EXPECT_TRUE(Near(axis, Vector3::Up()));
  Quaternion::Identity().ToAngleAxis(degrees, axis);
  EXPECT_EQ(degrees, 0.0f);
  // Identity has no axis of its own, but a unit one is still returned, so a caller can pass the
  // pair straight back to AngleAxis.
  EXPECT_NEAR(axis.Magnitude(), 1.0f, 1e-6f);
}

TEST(Quaternion, SlerpClampsAndTakesShortestPath) {
  const Quaternion a = Quaternion::AngleAxis(10, Vector3::Up());
  const Quaternion b = Quaternion::AngleAxis(100, Vector3::Up());
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 0.5f), Quaternion::AngleAxis(55, Vector3::Up())));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, 2.0f), b));
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(a, b, -1.0f), a));
  // Without clamping, t = 2 goes one full 90 degree span beyond b: 10 + 2 * 90 = 190.
  EXPECT_TRUE(SameRotation(Quaternion::SlerpUnclamped(a, b, 2.0f),
                           Quaternion::AngleAxis(190, Vector3::Up())));

  // 350 degrees one way is 10 the other: the midpoint is 5 degrees back from identity.
  const Quaternion longWay = Quaternion::AngleAxis(350, Vector3::Up());
  EXPECT_TRUE(SameRotation(Quaternion::Slerp(Quaternion::Identity(), longWay, 0.5f),
                           Quaternion::AngleAxis(-5, Vector3::Up())));
  // Lerp and Slerp agree at t = 0.5 by symmetry. At other values between 0 and 1 they generally
  // differ, so the same expectation could not be reused there.
  EXPECT_TRUE(SameRotation(Quaternion::Lerp(Quaternion::Identity(), longWay, 0.5f),
                           Quaternion::AngleAxis(-5, Vector3::Up())));
  // Nearly equal inputs must not divide by a vanishing sine.
  const Quaternion c = Quaternion::AngleAxis(1e-4f, Vector3::Right());
  const Quaternion mid = Quaternion::Slerp(Quaternion::Identity(), c, 0.5f);
  EXPECT_TRUE(std::isfinite(mid.w) && SameRotation(mid, Quaternion::Identity()));
}

TEST(Quaternion, RotateTowardsStepsWithoutOvershoot) {
  const Quaternion target = Quaternion::Euler(0, 100, 0);
  Quaternion q = Quaternion::Identity();
  for (int i = 1; i <= 8; ++i) {
    q = Quaternion::RotateTowards(q, target, 12.0f);
    // Each step starts from the previous result, so rounding adds up; the 0.05 tolerance covers
    // all eight steps, which end at 96 of the 100 degrees.
    EXPECT_NEAR(Quaternion::Angle(q, Quaternion::Identity()), 12.0f * static_cast<float>(i), 0.05f);
  }
  q = Quaternion::RotateTowards(q, target, 12.0f);  // 108 would overshoot
  EXPECT_TRUE(q == target);
  EXPECT_TRUE(Quaternion::RotateTowards(target, target, 5.0f) == target);
  // A negative step turns away from the target: the gap of 50 degrees grows by 10 to 60.
  const Quaternion away = Quaternion::RotateTowards(Quaternion::Euler(0, 50, 0), target, -10.0f);
  EXPECT_NEAR(Quaternion::Angle(away, target), 60.0f, 0.05f);
}

// ---------------------------------------------------------------- matrices

TEST(Matrix, LayoutIsColumnMajor) {
  const Matrix4x4 t = Matrix4x4::Translate({1, 2, 3});
  // Element (row, column) is stored at row + 4 * column, so the translation in column 3 fills
  // indices 12 to 14, and at(1, 3) reads index 13.
  EXPECT_EQ(t.m[12], 1.0f);
  EXPECT_EQ(t.m[13], 2.0f);
  EXPECT_EQ(t.m[14], 3.0f);
  EXPECT_EQ(t.at(1, 3), 2.0f);
  EXPECT_TRUE(t.GetPosition() == Vector3(1, 2, 3));
  EXPECT_TRUE(t.GetColumn(3) == Vector4(1, 2, 3, 1));
  EXPECT_TRUE(t.Transpose().GetRow(3) == Vector4(1, 2, 3, 1));
  // MultiplyVector treats its argument as a direction, so the translation has no effect on it.
  EXPECT_TRUE(t.MultiplyVector({1, 1, 1}) == Vector3(1, 1, 1));
}

TEST(Matrix, TrsComposesScaleRotateTranslate) {
  const Vector3 p{1, -2, 3};
  const Quaternion r = Quaternion::Euler(30, 60, -20);
  const Vector3 s{2, 0.5f, 3};
  const Matrix4x4 m = Matrix4x4::TRS(p, r, s);
  const Vector3 v{0.7f, -1.1f, 2.3f};
  EXPECT_TRUE(Near(m.MultiplyPoint3x4(v), p + r * Vector3::Scale(s, v)));
  // MultiplyPoint also divides by w, but a TRS matrix has a last row of 0, 0, 0, 1, so w is 1 and
  // both methods agree.
  EXPECT_TRUE(Near(m.MultiplyPoint(v), p + r * Vector3::Scale(s, v)));
  EXPECT_TRUE(ApproxEqual(m, Matrix4x4::Translate(p) * Matrix4x4::Rotate(r) * Matrix4x4::Scale(s)));
  // The determinant is the product of the scales, 2 * 0.5 * 3 = 3; rotation contributes 1 and
  // translation nothing.
  EXPECT_NEAR(m.Determinant(), 3.0f, 1e-4f);
}

TEST(Matrix, InverseRoundTripsAndSingularGivesZero) {
  const Matrix4x4 m =
      Matrix4x4::TRS({4, 5, -6}, Quaternion::Euler(10, 200, 35), {0.5f, 2, 1.5f});
  EXPECT_TRUE(ApproxEqual(m * m.Inverse(), Matrix4x4::Identity(), 1e-5f));
  EXPECT_TRUE(ApproxEqual(m.Inverse() * m, Matrix4x4::Identity(), 1e-5f));

  const Matrix4x4 proj = Matrix4x4::Perspective(60, 1.5f, 0.3f, 100);
  // A projection does not have the last row 0, 0, 0, 1, so an inverse that took the affine
  // shortcut would pass the checks above and fail here.
  EXPECT_TRUE(ApproxEqual(proj * proj.Inverse(), Matrix4x4::Identity(), 1e-4f));

  const Matrix4x4 flat = Matrix4x4::Scale({1, 0, 1});
  EXPECT_EQ(flat.Determinant(), 0.0f);
  // A tolerance of 0 demands a true zero matrix. Callers can detect a singular input from it, with
  // no infinities or NaNs to deal with.
  EXPECT_TRUE(ApproxEqual(flat.Inverse(), Matrix4x4::Zero(), 0.0f));
}

TEST(Matrix, PerspectiveMapsNearAndFarToMinusAndPlusOne) {
  const float zNear = 0.3f;
  const float zFar = 50.0f;
  const float aspect = 16.0f / 9.0f;
  const Matrix4x4 proj = Matrix4x4::Perspective(60, aspect, zNear, zFar);
  // MultiplyPoint has to divide by w here, because depth reaches the -1 to 1 range only after that
  // division.
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, zNear}).z, -1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({0, 0, zFar}).z, 1.0f, 1e-4f);
  EXPECT_GT((proj * Vector4(0, 0, 5, 1)).w, 0.0f);  // in front of the camera: positive w
  // Frustum edges land on the NDC box edges.
  const float halfHeight = 10.0f * std::tan(30.0f * kDeg2Rad);
  // The 60 degrees are the full vertical field of view, hence the tangent of 30: at depth 10 the
  // top edge is at about 5.77, and the side edge is aspect times further out.
  EXPECT_NEAR(proj.MultiplyPoint({0, halfHeight, 10}).y, 1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({halfHeight * aspect, 0, 10}).x, 1.0f, 1e-5f);
  EXPECT_NEAR(proj.MultiplyPoint({-halfHeight * aspect, -halfHeight, 10}).x, -1.0f, 1e-5f);
}

TEST(Matrix, LookAtMapsWorldIntoLeftHandedView) {
  const Vector3 eye{2, 3, -4};
  const Vector3 target{2, 3, 6};  // looking along world +z
  const Matrix4x4 view = Matrix4x4::LookAt(eye, target, Vector3::Up());
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye), Vector3::Zero()));
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(target), {0, 0, 10}));
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye + Vector3::Right()), Vector3::Right()));
  EXPECT_TRUE(Near(view.MultiplyPoint3x4(eye + Vector3::Up()), Vector3::Up()));

  // A camera at the origin looking down -x: world +z is to its right.
  const Matrix4x4 side = Matrix4x4::LookAt({}, {-1, 0, 0}, Vector3::Up());
  EXPECT_TRUE(Near(side.MultiplyPoint3x4({0, 0, 1}), Vector3::Right()));
  // Distance along the viewing direction becomes positive view z, so a point at x = -7 has depth
  // 7.
  EXPECT_TRUE(Near(side.MultiplyPoint3x4({-7, 0, 0}), {0, 0, 7}));

  // A general view is the inverse of the camera's own placement.
  const Vector3 eye2{5, 8, -3};
  const Vector3 target2{0, 1, 2};
  const Matrix4x4 placed =
      Matrix4x4::TRS(eye2, Quaternion::LookRotation(target2 - eye2), Vector3::One());
  EXPECT_TRUE(ApproxEqual(Matrix4x4::LookAt(eye2, target2), placed.Inverse(), 1e-5f));

  // Through both: points straight ahead at near and far hit NDC depth -1 and +1.
  const Matrix4x4 clip = Matrix4x4::Perspective(70, 1, 0.5f, 20) * Matrix4x4::LookAt(eye2, target2);
  const Vector3 dir = (target2 - eye2).Normalized();
  // The near and far distances are measured from the eye along the viewing direction, hence the
  // factors 0.5 and 20 on a unit vector.
  EXPECT_NEAR(clip.MultiplyPoint(eye2 + dir * 0.5f).z, -1.0f, 1e-4f);
  EXPECT_NEAR(clip.MultiplyPoint(eye2 + dir * 20.0f).z, 1.0f, 1e-3f);
  const Vector3 ahead = clip.MultiplyPoint(eye2 + dir * 3.0f);  // centre of the screen
  EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
  EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);

  const Matrix4x4 down = Matrix4x4::LookAt({0, 10, 0}, {}, Vector3::Up());  // up parallel
  // Up gives no roll when looking straight down, so only a point on the view axis is checked,
  // where the roll makes no difference.
  EXPECT_TRUE(Near(down.MultiplyPoint3x4({}), {0, 0, 10}));
}

// ---------------------------------------------------------------- planes and rays

TEST(Plane, ConstructionDistanceAndClosestPoint) {
  const Plane ground(Vector3::Up() * 3.0f, Vector3(0, 2, 0));
  EXPECT_TRUE(ground.normal == Vector3::Up());
  // The plane satisfies dot(normal, p) + distance = 0, so a plane at height 2 facing up stores -2.
  // The normal is scaled to unit length first; otherwise the distances below would come out three
  // times too large.
  EXPECT_FLOAT_EQ(ground.distance, -2.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, 7, 1}), 5.0f);
  EXPECT_FLOAT_EQ(ground.GetDistanceToPoint({5, -1, 1}), -3.0f);
  EXPECT_TRUE(ground.GetSide({0, 3, 0}));
  EXPECT_FALSE(ground.GetSide({0, 1, 0}));
  EXPECT_TRUE(ground.ClosestPointOnPlane({4, 9, -1}) == Vector3(4, 2, -1));

  // The winding of the corners decides which way the normal faces: Cross((0, 0, 1), (1, 0, 0)) is
  // up, and swapping b and c would turn it down.
  const Plane tri({0, 0, 0}, {0, 0, 1}, {1, 0, 0});  // normal = Cross(b - a, c - a)
  EXPECT_TRUE(tri.normal == Vector3::Up());
  EXPECT_FLOAT_EQ(tri.distance, 0.0f);
}

TEST(Plane, Raycast) {
  const Plane ground(Vector3::Up(), Vector3::Zero());
  // On a miss, enter still carries information: the negative distance when the plane lies behind,
  // 0 when the ray is parallel. In the second case the unit direction is (0.6, -0.8, 0), so a
  // height of 4 takes 4 / 0.8 = 5.
  struct Case {
    Vector3 origin, direction;
    bool hit;
    float enter;
  } cases[] = {
      {{0, 5, 0}, {0, -1, 0}, true, 5.0f},
      {{1, 4, 0}, {3, -4, 0}, true, 5.0f},   // direction normalised by Ray
      {{0, -2, 0}, {0, 1, 0}, true, 2.0f},   // from below
      {{0, 5, 0}, {0, 1, 0}, false, -5.0f},  // plane behind the ray
      {{0, 5, 0}, {1, 0, 0}, false, 0.0f},   // parallel
      {{0, 0, 0}, {1, 0, 0}, false, 0.0f},   // lying in the plane
  };
  for (const Case& c : cases) {
    const Ray ray(c.origin, c.direction);
    // The starting value matches no expected result, so a miss that left enter unwritten would be
    // noticed.
    float enter = 123.0f;
    EXPECT_EQ(ground.Raycast(ray, enter), c.hit) << c.origin.y << " " << c.direction.y;
    EXPECT_NEAR(enter, c.enter, 1e-5f) << c.origin.y << " " << c.direction.y;
    if (c.hit) {
      EXPECT_NEAR(ground.GetDistanceToPoint(ray.GetPoint(enter)), 0.0f, 1e-5f);
    }
  }
}

TEST(Ray, NormalisesDirection) {
  const Ray ray({1, 1, 1}, {0, 0, 10});
  EXPECT_TRUE(ray.direction == Vector3::Forward());
  // Since the direction is unit length, the parameter is a true distance: 2 moves two units, not
  // twenty.
  EXPECT_TRUE(ray.GetPoint(2) == Vector3(1, 1, 3));
}

// ---------------------------------------------------------------- colours

TEST(Color, ParseHtml) {
  // Accepted text is a # followed by six or eight hex digits in either case; with six, alpha
  // defaults to 1. Each pair is divided by 255, so 80 becomes 128 / 255 and not 0.5.
  struct Case {
    const char* text;
    bool ok;
    Color expected;
  } cases[] = {
      {"#FF0000", true, {1, 0, 0, 1}},
      {"#00ff80", true, {0, 1, 128.0f / 255.0f, 1}},
      {"#11223344", true, {17.0f / 255, 34.0f / 255, 51.0f / 255, 68.0f / 255}},
      {"#aBcDeF00", true, {171.0f / 255, 205.0f / 255, 239.0f / 255, 0}},
      {"FF0000", false, {}},    {"#FF000", false, {}},   {"#FF00000", false, {}},
      {"#GG0000", false, {}},   {"#12 456", false, {}},  {"", false, {}},
      {"#", false, {}},         {"#FF0000FFFF", false, {}},
  };
  // Differs from every expected colour and from the default one, so a parser that clears or partly
  // fills the output before failing is caught.
  const Color sentinel{0.25f, 0.5f, 0.75f, 0.125f};
  for (const Case& c : cases) {
    Color out = sentinel;
    EXPECT_EQ(Color::ParseHtml(c.text, out), c.ok) << c.text;
    EXPECT_TRUE(out == (c.ok ? c.expected : sentinel)) << c.text;  // failure leaves out alone
  }
}

TEST(Color, HtmlAndBytesRoundTrip) {
  Color c;
  ASSERT_TRUE(Color::ParseHtml("#1A2B3C4D", c));
  EXPECT_EQ(c.ToHtml(true), "#1A2B3C4D");
  EXPECT_EQ(c.ToHtml(), "#1A2B3C");
  // Channels are clamped before conversion, so 2 gives FF and -1 gives 00, while 0.5 * 255 = 127.5
  // rounds up to 128, which is 80 in hex.
  EXPECT_EQ(Color(2, -1, 0.5f, 1).ToHtml(), "#FF0080");  // clamped, rounded

  const Color32 bytes(Color(0.5f, 1.5f, -0.2f, 1));
  EXPECT_EQ(bytes, Color32(128, 255, 0, 255));
  EXPECT_TRUE(Color32(255, 0, 51, 0).ToColor() == Color(1, 0, 0.2f, 0));
  // The counter is an int because a std::uint8_t would wrap from 255 to 0 and never end the loop.
  // Each byte must survive the trip through float, where truncating instead of rounding could lose
  // one.
  for (int v = 0; v < 256; ++v) {
    const auto byte = static_cast<std::uint8_t>(v);
    ASSERT_EQ(Color32(Color32(byte, byte, byte, byte).ToColor()).r, byte);
  }
}

TEST(Color, ArithmeticLerpAndEquality) {
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 0.5f) == Color(0.5f, 0.5f, 0.5f, 1));
  EXPECT_TRUE(Color::Lerp(Color::Black(), Color::White(), 3.0f) == Color::White());
  // Alpha is interpolated like the other channels and colour is not weighted by it, so red comes
  // out as 0.5 although Clear is fully transparent.
  EXPECT_TRUE(Color::Lerp(Color::Clear(), Color::Red(), 0.5f) == Color(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(Color::Red() * Color(0.5f, 1, 1, 0.5f) == Color(0.5f, 0, 0, 0.5f));
  EXPECT_TRUE(Color(1, 1, 1) == Color(1, 1, 1, 1 + 0.5e-5f));
  EXPECT_FALSE(Color(1, 1, 1) == Color(1, 1, 1, 1 + 2e-5f));
  // White maps to 1 only if the channel weights add up to 1.
  EXPECT_NEAR(Color::White().Grayscale(), 1.0f, 1e-6f);
  EXPECT_FLOAT_EQ(Color().a, 1.0f);
}

}  // namespace
}  // namespace host
