#pragma once
// Scalar maths used by gameplay code. Angles are in degrees unless a name says radians.
#include <cmath>
#include <limits>

namespace host {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
// Tolerance for "close enough" comparisons and for treating a length as zero.
inline constexpr float kEpsilon = 1e-5f;
inline constexpr float kInfinity = std::numeric_limits<float>::infinity();

// v limited to [lo, hi].
constexpr float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
// v limited to [lo, hi].
constexpr int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }
// v limited to [0, 1].
constexpr float Clamp01(float v) { return Clamp(v, 0.0f, 1.0f); }

// a..b by t, with t limited to [0, 1].
constexpr float Lerp(float a, float b, float t) { return a + (b - a) * Clamp01(t); }
// a..b by t; t outside [0, 1] extrapolates.
constexpr float LerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
// Where v lies between a and b as a fraction in [0, 1]; 0 when a == b.
constexpr float InverseLerp(float a, float b, float v) {
  return a != b ? Clamp01((v - a) / (b - a)) : 0.0f;
}

// 1 for v >= 0 (zero counts as positive), otherwise -1.
constexpr float Sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

// True when a and b differ by less than kEpsilon, or by less than a millionth of the larger
// magnitude (so large values compare sensibly too).
inline bool Approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(a - b) < std::fmax(1e-6f * scale, kEpsilon);
}

// Largest integer <= v.
inline int FloorToInt(float v) { return static_cast<int>(std::floor(v)); }
// Smallest integer >= v.
inline int CeilToInt(float v) { return static_cast<int>(std::ceil(v)); }
// Nearest integer; exact halves go to the even neighbour (2.5 -> 2, 3.5 -> 4).
inline int RoundToInt(float v) { return static_cast<int>(std::nearbyint(v)); }

// current moved towards target by at most maxDelta, never past it. A negative maxDelta moves away.
inline float MoveTowards(float current, float target, float maxDelta) {
  if (std::fabs(target - current) <= maxDelta) return target;
  return current + Sign(target - current) * maxDelta;
}

// t wrapped into [0, length) (works for negative t, unlike fmod).
inline float Repeat(float t, float length) {
  return Clamp(t - std::floor(t / length) * length, 0.0f, length);
}

// t bouncing between 0 and length: 0 -> length -> 0 -> ...
inline float PingPong(float t, float length) {
  t = Repeat(t, length * 2.0f);
  return length - std::fabs(t - length);
}

// Shortest signed turn from a to b in degrees, in (-180, 180].
inline float DeltaAngle(float a, float b) {
  float delta = Repeat(b - a, 360.0f);
  if (delta > 180.0f) delta -= 360.0f;
  return delta;
}

// Degrees a..b by t (limited to [0, 1]) the short way round the circle.
inline float LerpAngle(float a, float b, float t) { return a + DeltaAngle(a, b) * Clamp01(t); }

// Degrees current turned towards target the short way by at most maxDelta, never past it.
inline float MoveTowardsAngle(float current, float target, float maxDelta) {
  const float delta = DeltaAngle(current, target);
  if (-maxDelta < delta && delta < maxDelta) return target;
  return MoveTowards(current, current + delta, maxDelta);
}

// Critically damped spring from current to target: reaches it in about smoothTime seconds,
// never faster than maxSpeed (units/s; kInfinity for no limit) and never overshoots.
// velocity is the caller's state (units/s), updated each call; deltaTime in seconds.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float maxSpeed,
                 float deltaTime);

// SmoothDamp for angles in degrees: heads for target the short way round.
float SmoothDampAngle(float current, float target, float& velocity, float smoothTime,
                      float maxSpeed, float deltaTime);

}  // namespace host
