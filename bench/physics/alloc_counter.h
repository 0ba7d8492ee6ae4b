#pragma once
// Counts every heap allocation of a process that links alloc_counter.cpp (it replaces the global
// operator new and delete), so benchmarks and tests can report or assert allocations per step.
#include <atomic>
#include <cstddef>

namespace alloc_counter {
// Heap allocations through operator new and CountedAlloc since the process started.
extern std::atomic<long> gAllocations;
// Called with the size after each counted operator new and CountedAlloc when set (a tracing benchmark's hook; it
// must not allocate through operator new itself, or guard against re-entry).
extern void (*gOnAllocation)(std::size_t size);

// A counting malloc/free pair for libraries with an allocator hook of their own (Bullet's).
void* CountedAlloc(std::size_t size);
void CountedFree(void* p);
}  // namespace alloc_counter
