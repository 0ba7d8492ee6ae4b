#pragma once
// A seedable random source. The world owns one, seeded by --seed, so headless runs repeat exactly.
#include <cstdint>

#include "host/core/vector2.h"
#include "host/core/vector3.h"

namespace host {

class Random {
 public:
  explicit Random(std::uint64_t seed = 0x5eed) { Seed(seed); }
  void Seed(std::uint64_t seed);

  // Uniform in [min, max], both ends included.
  float Range(float min, float max);
  // Uniform in [min, max): the upper end is excluded; returns min when max <= min.
  int Range(int min, int max);
  // Uniform in [0, 1], both ends included.
  float Value();
  // A uniformly distributed point inside the unit disc.
  Vector2 InsideUnitCircle();
  // A uniformly distributed point inside the unit ball.
  Vector3 InsideUnitSphere();
  // A uniformly distributed unit vector.
  Vector3 OnUnitSphere();
  // The next raw 64-bit value.
  std::uint64_t NextU64();

 private:
  std::uint64_t s_[4] = {};
};

}  // namespace host
