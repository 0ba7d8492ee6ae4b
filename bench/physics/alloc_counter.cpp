// Counts every heap allocation of the process. Plain and nothrow forms are all replaced, so every
// delete meets the allocator of its new.
#include "alloc_counter.h"

#include <cstdlib>
#include <new>

namespace alloc_counter {
// Constant-initialised, so allocations made by other files' static initialisers before main are
// counted too.
std::atomic<long> gAllocations{0};
void (*gOnAllocation)(std::size_t size) = nullptr;

void* CountedAlloc(std::size_t size) {
  // Relaxed order is enough: only the total matters, and no other data is published through the
  // counter.
  gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (gOnAllocation != nullptr) gOnAllocation(size);
  // Failure comes back as null, not as an exception, unlike plain operator new below.
  return std::malloc(size);
}
void CountedFree(void* p) { std::free(p); }
}  // namespace alloc_counter

void* operator new(std::size_t size) {
  alloc_counter::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (alloc_counter::gOnAllocation != nullptr) alloc_counter::gOnAllocation(size);
  // malloc(0) may return null, which would look like exhaustion and throw, so a zero-byte request
  // asks for 1.
  if (void* p = std::malloc(size == 0 ? 1 : size)) return p;
  throw std::bad_alloc();
}
// Forwards without counting, so one array allocation adds 1, not 2.
void* operator new[](std::size_t size) { return operator new(size); }
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  alloc_counter::gAllocations.fetch_add(1, std::memory_order_relaxed);
  if (alloc_counter::gOnAllocation != nullptr) alloc_counter::gOnAllocation(size);
  return std::malloc(size == 0 ? 1 : size);
}
void* operator new[](std::size_t size, const std::nothrow_t& tag) noexcept { return operator new(size, tag); }
// Runs when a constructor throws inside a nothrow new expression.
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
// The size goes unused because free needs only the pointer.
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
