#include "platform/engine/BlockPool.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <set>
#include <thread>
#include <vector>

namespace engine::pool {
namespace {

// The sanitizer builds give every block straight back to the heap (BlockPool.cpp).
#if defined(__SANITIZE_ADDRESS__) || defined(__SANITIZE_THREAD__)
#define POOL_TEST_HEAP_ONLY 1
#elif defined(__has_feature)
#if __has_feature(address_sanitizer) || __has_feature(thread_sanitizer) || __has_feature(memory_sanitizer)
#define POOL_TEST_HEAP_ONLY 1
#endif
#endif

// Each case runs on threads of its own, whose kept blocks start empty.
TEST(BlockPool, KeptBlocksServeLaterRequestsOfTheirClassAlsoOnceTheirThreadIsGone) {
#ifdef POOL_TEST_HEAP_ONLY
    GTEST_SKIP() << "this build passes blocks through to the heap";
#endif
    struct Case {
        const char* how;
        std::size_t size;
        int count;
    };
    const Case cases[] = {{"one small block", 40, 1}, {"a climb past several refills", 200, 300}, {"a block near 4 KB", 4000, 20}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::set<void*> freed;
        std::thread first([&] {
            std::vector<void*> blocks;
            for (int i = 0; i < c.count; ++i) blocks.push_back(Allocate(c.size));
            for (void* b : blocks) {
                freed.insert(b);
                Free(b, c.size);
            }
            // The same thread gets its own blocks back first.
            std::set<void*> again;
            for (int i = 0; i < c.count; ++i) again.insert(Allocate(c.size));
            EXPECT_EQ(again, freed);
            for (void* b : again) Free(b, c.size);
        });
        first.join();
        // A new thread's first requests take what the finished one kept, before the heap.
        std::thread second([&] {
            std::vector<void*> blocks;
            for (int i = 0; i < c.count; ++i) blocks.push_back(Allocate(c.size));
            for (void* b : blocks) EXPECT_TRUE(freed.contains(b));
            for (void* b : blocks) Free(b, c.size);
        });
        second.join();
    }
}

}  // namespace
}  // namespace engine::pool
