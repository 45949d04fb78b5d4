#include "platform/engine/BlockPool.h"

#include <algorithm>
#include <mutex>
#include <new>

#include "platform/engine/Sanitizers.h"

namespace engine::pool {

#ifdef ENGINE_SANITIZED

void* Allocate(std::size_t size) { return ::operator new(size); }
void Free(void* block, std::size_t) noexcept { ::operator delete(block); }
void Reserve(std::size_t, std::size_t) {}

#else

namespace {

constexpr std::size_t kGranule = 16;
constexpr std::size_t kClasses = 256;          // blocks up to 4 KB
constexpr std::size_t kKeptBytes = 8u << 20;   // per thread
constexpr std::size_t kSlabBytes = 64u << 10;  // the most one refill takes from the heap

struct FreeBlock {
    FreeBlock* next;
};

// Blocks a thread keeps past its share, and those of threads that ended: any thread's empty
// class takes from here before it asks the heap. Blocks are never given back to the heap, since
// they are cut from slabs.
struct Overflow {
    std::mutex lock;
    FreeBlock* heads[kClasses] = {};
};
Overflow& Spill() {
    static Overflow* overflow = new Overflow;  // never destroyed: threads end after static destruction
    return *overflow;
}

struct Cache {
    FreeBlock* heads[kClasses] = {};
    std::size_t made[kClasses] = {};  // blocks this thread cut for each class
    std::size_t keptBytes = 0;
    ~Cache();
};

// Trivially destroyed: still readable after the cache is gone, when late requests of the
// thread's exit go to the shared blocks.
thread_local bool cacheGone = false;
thread_local Cache cache;

void SpillList(std::size_t k, FreeBlock* first) {
    if (!first) return;
    FreeBlock* last = first;
    while (last->next) last = last->next;
    Overflow& o = Spill();
    const std::lock_guard guard(o.lock);
    last->next = o.heads[k];
    o.heads[k] = first;
}

Cache::~Cache() {
    cacheGone = true;
    for (std::size_t k = 0; k < kClasses; ++k) SpillList(k, heads[k]);
}

std::size_t ClassOf(std::size_t size) noexcept { return (size == 0 ? 0 : size - 1) / kGranule; }

FreeBlock* TakeSpilled(std::size_t k) {
    Overflow& o = Spill();
    const std::lock_guard guard(o.lock);
    FreeBlock* b = o.heads[k];
    if (b) o.heads[k] = b->next;
    return b;
}

// A class that ran dry grows by half of what its thread cut for it so far (in one slab), so a
// battle whose live objects climb past their peak asks the heap ever more rarely.
void* Refill(Cache* c, std::size_t k) {
    if (FreeBlock* b = TakeSpilled(k)) return b;
    const std::size_t bytes = (k + 1) * kGranule;
    std::size_t count = 1;
    if (c) {
        count = std::max<std::size_t>(1, c->made[k] / 2);
        count = std::min(count, std::max<std::size_t>(1, kSlabBytes / bytes));
        c->made[k] += count;
    }
    char* slab = static_cast<char*>(::operator new(count * bytes));
    for (std::size_t i = 1; i < count; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
        b->next = c->heads[k];
        c->heads[k] = b;
        c->keptBytes += bytes;
    }
    return slab;
}

}  // namespace

void* Allocate(std::size_t size) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) return ::operator new(size);
    if (cacheGone) return Refill(nullptr, k);
    Cache& c = cache;
    if (FreeBlock* b = c.heads[k]) {
        c.heads[k] = b->next;
        c.keptBytes -= (k + 1) * kGranule;
        return b;
    }
    return Refill(&c, k);
}

void Reserve(std::size_t size, std::size_t count) {
    const std::size_t k = ClassOf(size);
    if (k >= kClasses || cacheGone) return;
    Cache& c = cache;
    std::size_t kept = 0;
    for (const FreeBlock* b = c.heads[k]; b != nullptr && kept < count; b = b->next) ++kept;
    if (kept >= count) return;
    const std::size_t bytes = (k + 1) * kGranule;
    const std::size_t cut = count - kept;
    char* slab = static_cast<char*>(::operator new(cut * bytes));
    for (std::size_t i = 0; i < cut; ++i) {
        auto* b = reinterpret_cast<FreeBlock*>(slab + i * bytes);
        b->next = c.heads[k];
        c.heads[k] = b;
    }
    c.keptBytes += cut * bytes;
    c.made[k] += cut;
}

void Free(void* block, std::size_t size) noexcept {
    if (!block) return;
    const std::size_t k = ClassOf(size);
    if (k >= kClasses) {
        ::operator delete(block);
        return;
    }
    auto* b = static_cast<FreeBlock*>(block);
    b->next = nullptr;
    const std::size_t bytes = (k + 1) * kGranule;
    if (cacheGone || cache.keptBytes + bytes > kKeptBytes) {
        SpillList(k, b);
        return;
    }
    Cache& c = cache;
    b->next = c.heads[k];
    c.heads[k] = b;
    c.keptBytes += bytes;
}

#endif

}  // namespace engine::pool
