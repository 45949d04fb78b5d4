#include "platform/engine/BlockPool.h"
#include "platform/engine/Sanitizers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <thread>
#include <vector>

namespace engine::pool {
namespace {

// Each case runs on threads of its own, whose kept blocks start empty.
TEST(BlockPool, KeptBlocksServeLaterRequestsOfTheirClassAlsoOnceTheirThreadIsGone) {
#ifdef ENGINE_SANITIZED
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

// Reserved blocks are the thread's next ones of their class: each a block of its own, whole, and
// kept again once freed; a reserve that is already met cuts nothing new.
TEST(BlockPool, ReservedBlocksServeTheNextRequestsOfTheirClass) {
#ifdef ENGINE_SANITIZED
    GTEST_SKIP() << "this build passes blocks through to the heap";
#endif
    struct Case {
        const char* how;
        std::size_t size;
        int count;
    };
    const Case cases[] = {{"a few small blocks", 40, 4}, {"a wave of coins", 300, 64}, {"a block near 4 KB", 4000, 3}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        std::thread fresh([&] {
            Reserve(c.size, static_cast<std::size_t>(c.count));
            std::vector<unsigned char*> blocks;
            for (int i = 0; i < c.count; ++i) {
                auto* b = static_cast<unsigned char*>(Allocate(c.size));
                std::fill(b, b + c.size, static_cast<unsigned char>(i));
                blocks.push_back(b);
            }
            const std::set<unsigned char*> distinct(blocks.begin(), blocks.end());
            EXPECT_EQ(distinct.size(), blocks.size());
            for (int i = 0; i < c.count; ++i) {
                EXPECT_EQ(blocks[static_cast<std::size_t>(i)][0], static_cast<unsigned char>(i));
                EXPECT_EQ(blocks[static_cast<std::size_t>(i)][c.size - 1], static_cast<unsigned char>(i));
            }
            for (unsigned char* b : blocks) Free(b, c.size);
            // Met already: the freed blocks come back, and no others.
            Reserve(c.size, static_cast<std::size_t>(c.count));
            std::set<unsigned char*> again;
            for (int i = 0; i < c.count; ++i) again.insert(static_cast<unsigned char*>(Allocate(c.size)));
            EXPECT_EQ(again, distinct);
            for (unsigned char* b : again) Free(b, c.size);
        });
        fresh.join();
    }
}

}  // namespace
}  // namespace engine::pool
