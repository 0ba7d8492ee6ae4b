/*
 * Holds the generator that all shuffles share and turns its 64-bit draws into unbiased indices.
 */
#include "framework/utils/list_ext.h"

#include <chrono>

#include "host/core/random.h"

namespace Orvane {
namespace {

host::Random& Generator() {
  static host::Random rnd(static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) ^
                          static_cast<std::uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()));
  return rnd;
}

}  // namespace

void ListExt::Seed(std::uint64_t seed) { Generator().Seed(seed); }

std::size_t ListExt::NextIndex(std::size_t n) {
  // Rejection sampling: a plain modulo would favour small indices for large n.
  const std::uint64_t span = n;
  // A multiple of span, so every remainder below it is equally likely. For span 10 the limit is
  // 18446744073709551610 and the six draws from there up are redrawn. A span of 0 would divide by
  // zero.
  const std::uint64_t limit = UINT64_MAX - UINT64_MAX % span;
  std::uint64_t r = Generator().NextU64();
  while (r >= limit) r = Generator().NextU64();
  return static_cast<std::size_t>(r % span);
}

}  // namespace Orvane
