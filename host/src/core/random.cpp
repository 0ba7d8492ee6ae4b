/*
 * Produces repeatable pseudo-random numbers and points. Seed fills the state, NextU64 advances it,
 * and every other draw goes through NextU64, so an added or dropped call shifts all later results.
 */
#include "host/core/random.h"

#include <algorithm>
#include <cmath>

namespace host {
namespace {

std::uint64_t SplitMix(std::uint64_t& x) {
  std::uint64_t z = (x += 0x9e3779b97f4a7c15ULL);
  z = (z ^ (z >> 30U)) * 0xbf58476d1ce4e5b9ULL;
  z = (z ^ (z >> 27U)) * 0x94d049bb133111ebULL;
  return z ^ (z >> 31U);
}

std::uint64_t Rotl(std::uint64_t x, int k) { return (x << k) | (x >> (64 - k)); }

}  // namespace

void Random::Seed(std::uint64_t seed) {
  // SplitMix advances the local copy of seed on each pass, so the words differ and even seed 0
  // avoids the all-zero state, which xoshiro could never leave.
  for (auto& s : s_) s = SplitMix(seed);
}

// xoshiro256** by Blackman and Vigna.
std::uint64_t Random::NextU64() {
  const std::uint64_t result = Rotl(s_[1] * 5, 7) * 9;
  const std::uint64_t t = s_[1] << 17U;
  s_[2] ^= s_[0];
  s_[3] ^= s_[1];
  s_[1] ^= s_[2];
  s_[0] ^= s_[3];
  s_[2] ^= t;
  s_[3] = Rotl(s_[3], 45);
  return result;
}

float Random::Value() {
  // 24 random bits over 2^24 - 1 steps reach both 0 and 1 exactly.
  const auto bits = static_cast<std::uint32_t>(NextU64() >> 40U);
  return static_cast<float>(bits) / static_cast<float>((1U << 24U) - 1U);
}

float Random::Range(float min, float max) { return min + (max - min) * Value(); }

int Random::Range(int min, int max) {
  if (max <= min) return min;
  // Widened first because max - min can overflow int. max itself is excluded: Range(0, 3) gives 0,
  // 1 or 2.
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(max) - min);
  return static_cast<int>(min + static_cast<std::int64_t>(NextU64() % span));
}

Vector2 Random::InsideUnitCircle() {
  // Area grows with the radius squared; without the root, points would crowd the centre.
  const float r = std::sqrt(Value());
  const float a = Range(0.0f, 6.28318530718f);
  return {r * std::cos(a), r * std::sin(a)};
}

Vector3 Random::OnUnitSphere() {
  const float z = Range(-1.0f, 1.0f);
  const float a = Range(0.0f, 6.28318530718f);
  const float r = std::sqrt(std::max(0.0f, 1.0f - z * z));
  return {r * std::cos(a), r * std::sin(a), z};
}

Vector3 Random::InsideUnitSphere() { return OnUnitSphere() * std::cbrt(Value()); }

}  // namespace host
