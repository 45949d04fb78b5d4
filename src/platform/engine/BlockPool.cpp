#include "platform/engine/BlockPool.h"

#include <new>

#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define ENGINE_POOL_PASS_THROUGH 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define ENGINE_POOL_PASS_THROUGH 1
#endif
#endif

namespace engine::pool {

#ifdef ENGINE_POOL_PASS_THROUGH

void* Allocate(std::size_t size) { return ::operator new(size); }
void Free(void* block, std::size_t) noexcept { ::operator delete(block); }

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 256;          // blocks up to 4 KB
constexpr std::size_t kKeptBytes = 8u << 20;   // per thread

struct FreeBlock {
    FreeBlock* next;
};

struct Cache {
    FreeBlock* heads[kClasses] = {};
    std::size_t keptBytes = 0;
    ~Cache();
};

// Trivially destroyed: still readable after the cache is gone, when late frees of the thread's
// exit go straight to the heap.
thread_local bool cacheGone = false;
thread_local Cache cache;

Cache::~Cache() {
    cacheGone = true;
    for (FreeBlock*& head : heads) {
        while (FreeBlock* b = head) {
            head = b->next;
            ::operator delete(b);
        }
    }
}

std::size_t ClassOf(std::size_t size) noexcept { return (size == 0 ? 0 : size - 1) / kGranule; }

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) return ::operator new(size);
    // Whole class size even past the cache's end: another thread's cache may keep this block
    // when it is freed, and hand it to any request of its class.
    if (cacheGone) return ::operator new((k + 1) * kGranule);
    Cache& c = cache;
    if (FreeBlock* b = c.heads[k]) {
        c.heads[k] = b->next;
        c.keptBytes -= (k + 1) * kGranule;
        return b;
    }
    return ::operator new((k + 1) * kGranule);
}

void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t k = ClassOf(size);
    const std::size_t bytes = (k + 1) * kGranule;
    if (k >= kClasses || cacheGone || cache.keptBytes + bytes > kKeptBytes) {
        ::operator delete(block);
        return;
    }
    Cache& c = cache;
    auto* b = static_cast<FreeBlock*>(block);
    b->next = c.heads[k];
    c.heads[k] = b;
    c.keptBytes += bytes;
}

#endif

}  // namespace engine::pool
