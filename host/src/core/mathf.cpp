// Scalar and vector helpers too large to inline.
#include "host/core/mathf.h"

#include <cmath>

#include "host/core/vector3.h"

namespace host {

namespace {

// Shortest smoothing time accepted; keeps 2 / smoothTime finite.
constexpr float kMinSmoothTime = 1e-4f;

// Decay factor e^-x of the critically damped spring, by its cubic approximation
// (Game Programming Gems 4, "Critically Damped Ease-In/Ease-Out Smoothing").
float SpringDecay(float x) { return 1.0f / (1.0f + x + 0.48f * x * x + 0.235f * x * x * x); }

// Any unit vector perpendicular to unit vector v.
Vector3 AnyPerpendicular(const Vector3& v) {
  // A helper nearly parallel to v would give a cross product close to zero. Below 0.9 the x axis
  // is at least about 25 degrees away; otherwise v lies mostly along x and Up serves.
  const Vector3 helper = std::fabs(v.x) < 0.9f ? Vector3::Right() : Vector3::Up();
  return Vector3::Cross(v, helper).Normalized();
}

// Unit direction `from` turned towards unit direction `to` by `radians` (may be negative or
// beyond the angle between them) along their great circle. `cosAngle` is Dot(from, to).
Vector3 TurnTowards(const Vector3& from, const Vector3& to, float cosAngle, float radians) {
  Vector3 perp = to - from * cosAngle;
  perp = perp.SqrMagnitude() > 1e-12f ? perp.Normalized() : AnyPerpendicular(from);
  return (from * std::cos(radians) + perp * std::sin(radians)).Normalized();
}

}  // namespace

// Moves current towards target like a damped spring; the caller keeps velocity between calls. From
// 0 to 10 at rest, with smoothTime 1, deltaTime 0.1 and a maxSpeed too high to matter: omega is 2,
// decay about 0.819, change -10 and temp -2, giving velocity about 3.28 and output 10 - 12 *
// 0.819, about 0.17.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime) {
  smoothTime = std::fmax(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = SpringDecay(omega * deltaTime);
  const float goal = target;
  // Speed is limited by shortening the distance the spring sees: maxSpeed 5 and smoothTime 0.5
  // allow 2.5.
  const float maxChange = maxSpeed * smoothTime;
  const float change = Clamp(current - target, -maxChange, maxChange);
  target = current - change;
  const float temp = (velocity + omega * change) * deltaTime;
  velocity = (velocity - omega * temp) * decay;
  float output = target + (change + temp) * decay;
  // Equal answers mean the goal was passed or, coming from above, reached, so the value stops
  // there with no leftover speed.
  if ((goal - current > 0.0f) == (output > goal)) {
    output = goal;
    velocity = 0.0f;
  }
  return output;
}

// Aims at the equivalent angle nearest current: from 350 to 10 a DeltaAngle of 20 makes the target
// 370. The result is not wrapped back.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime) {
  return SmoothDamp(current, current + DeltaAngle(current, target), velocity, smoothTime, maxSpeed,
                    deltaTime);
}

Vector3 Vector3::SmoothDamp(const Vector3& current, const Vector3& target, Vector3& velocity,
                            float smoothTime, float maxSpeed, float deltaTime) {
  smoothTime = std::fmax(kMinSmoothTime, smoothTime);
  const float omega = 2.0f / smoothTime;
  const float decay = SpringDecay(omega * deltaTime);
  const float maxChange = maxSpeed * smoothTime;
  Vector3 change = current - target;
  const float sq = change.SqrMagnitude();
  // Shortens the offset as a whole, which keeps its direction; clamping each component would bend
  // the path.
  if (sq > maxChange * maxChange) change = change / std::sqrt(sq) * maxChange;
  const Vector3 clampedTarget = current - change;
  const Vector3 temp = (velocity + change * omega) * deltaTime;
  velocity = (velocity - temp * omega) * decay;
  Vector3 output = clampedTarget + (change + temp) * decay;
  if (Dot(target - current, output - target) > 0.0f) {
    output = target;
    velocity = Zero();
  }
  return output;
}

Vector3 Vector3::RotateTowards(const Vector3& current, const Vector3& target,
                               float maxDegreesDelta, float maxMagnitudeDelta) {
  const float currentLength = current.Magnitude();
  const float targetLength = target.Magnitude();
  // A vector of almost no length has no usable direction, so the move is a straight line instead.
  if (currentLength <= kEpsilon || targetLength <= kEpsilon) {
    return MoveTowards(current, target, maxMagnitudeDelta);
  }
  const Vector3 from = current / currentLength;
  const Vector3 to = target / targetLength;
  // Rounding can push the dot product slightly past 1, where acos returns NaN.
  const float cosAngle = Clamp(Dot(from, to), -1.0f, 1.0f);
  const float angle = std::acos(cosAngle);
  const float maxRadians = maxDegreesDelta * kDeg2Rad;
  const float length = host::MoveTowards(currentLength, targetLength, maxMagnitudeDelta);
  if (angle <= maxRadians) return to * length;
  return TurnTowards(from, to, cosAngle, maxRadians) * length;
}

Vector3 Vector3::Slerp(const Vector3& a, const Vector3& b, float t) {
  return SlerpUnclamped(a, b, Clamp01(t));
}

// Direction and length are blended separately: for lengths 1 and 3 at a right angle, t = 0.5 gives
// 45 degrees and length 2. A t outside 0 to 1 carries on past the ends.
Vector3 Vector3::SlerpUnclamped(const Vector3& a, const Vector3& b, float t) {
  const float lengthA = a.Magnitude();
  const float lengthB = b.Magnitude();
  if (lengthA <= kEpsilon || lengthB <= kEpsilon) return LerpUnclamped(a, b, t);
  const Vector3 from = a / lengthA;
  const Vector3 to = b / lengthB;
  const float cosAngle = Clamp(Dot(from, to), -1.0f, 1.0f);
  const float length = host::LerpUnclamped(lengthA, lengthB, t);
  return TurnTowards(from, to, cosAngle, std::acos(cosAngle) * t) * length;
}

}  // namespace host
