#include "host/core/object.h"

#include <mutex>
#include <new>

namespace host::detail {
namespace {

// A life token's block is the shared count block of one char (a vtable pointer, two counts, the
// char): it fits 32 bytes on every platform we build for. Anything larger goes to the heap.
constexpr std::size_t kBlockBytes = 32;
constexpr std::size_t kBlocksPerChunk = 2048;

#if defined(__SANITIZE_ADDRESS__)
constexpr bool kPooled = false;  // the address sanitizer sees every block's life on its own
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kPooled = false;
#else
constexpr bool kPooled = true;
#endif
#else
constexpr bool kPooled = true;
#endif

struct FreeBlock {
  FreeBlock* next;
};

// A chunk starts with a link to the chunk made before it, so every chunk stays reachable from
// gLastChunk: chunks are never given back (a block may be freed on any thread, into that thread's
// list, and may be reused from there), and a leak checker sees them as held, not lost.
struct alignas(std::max_align_t) ChunkHeader {
  ChunkHeader* previous;
};
std::mutex gChunkMutex;
ChunkHeader* gLastChunk = nullptr;

// Free blocks of this thread. Objects live on the thread that steps their world; the list is
// per thread so that the common path takes no lock.
thread_local FreeBlock* tFree = nullptr;

FreeBlock* NewChunk() {
  constexpr std::size_t kHeader = sizeof(ChunkHeader);
  auto* raw = static_cast<std::byte*>(::operator new(kHeader + kBlockBytes * kBlocksPerChunk));
  auto* header = reinterpret_cast<ChunkHeader*>(raw);
  {
    const std::lock_guard<std::mutex> lock(gChunkMutex);
    header->previous = gLastChunk;
    gLastChunk = header;
  }
  std::byte* blocks = raw + kHeader;
  FreeBlock* head = nullptr;
  for (std::size_t i = kBlocksPerChunk; i-- > 0;) {
    auto* b = reinterpret_cast<FreeBlock*>(blocks + i * kBlockBytes);
    b->next = head;
    head = b;
  }
  return head;
}

}  // namespace

void* AllocateLifeBlock(std::size_t bytes) {
  if (!kPooled || bytes > kBlockBytes) return ::operator new(bytes);
  if (tFree == nullptr) tFree = NewChunk();
  FreeBlock* b = tFree;
  tFree = b->next;
  return b;
}

void FreeLifeBlock(void* block, std::size_t bytes) noexcept {
  if (!kPooled || bytes > kBlockBytes) {
    ::operator delete(block);
    return;
  }
  auto* b = static_cast<FreeBlock*>(block);
  b->next = tFree;
  tFree = b;
}

}  // namespace host::detail
