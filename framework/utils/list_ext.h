#pragma once
// ListExt: list helpers. Shuffle draws from one generator shared by the whole process, made on
// first use and seeded from the clock, so two runs shuffle differently.
//
// The generator is process-wide, which is the framework's established behaviour for this helper,
// unlike the host's per-world random source: a run given --seed repeats exactly only if whoever
// needs repeatable shuffles calls ListExt::Seed (tests do). Main thread only.
#include <cstddef>
#include <cstdint>
#include <utility>

namespace Orvane {

class ListExt {
 public:
  // Shuffles `list` in place (any container with size() and operator[]): from the back, each
  // element is swapped with a uniformly chosen one at or before it, so every order is equally
  // likely. Lists of 0 or 1 element are left as they are.
  template <class List>
  static void Shuffle(List& list) {
    using std::swap;
    std::size_t n = list.size();
    while (n > 1) {
      const std::size_t k = NextIndex(n);
      --n;
      swap(list[k], list[n]);
    }
  }

  // Reseeds the shared generator: the shuffles after it repeat for the same seed.
  static void Seed(std::uint64_t seed);

 private:
  // Uniform in [0, n), n >= 1.
  static std::size_t NextIndex(std::size_t n);
};

}  // namespace Orvane
