#pragma once
#include <atomic>

namespace physics_bench {
// Heap allocations through operator new since the process started.
extern std::atomic<long> gAllocations;
}  // namespace physics_bench
