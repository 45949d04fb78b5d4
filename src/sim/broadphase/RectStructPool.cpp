#include "sim/broadphase/RectStructPool.h"

#include <memory>
#include <vector>

namespace sim {
namespace {

constexpr std::size_t BlockSize = 512;

struct Pool {
    std::vector<std::unique_ptr<RectStruct[]>> blocks;
    std::vector<RectStruct*> free;
};

Pool& Instance() {
    // Never destroyed: items destroyed during static destruction may still give theirs back.
    static Pool* pool = new Pool();
    return *pool;
}

}  // namespace

RectStruct* RectStructPool::Take() {
    Pool& pool = Instance();
    if (pool.free.empty()) {
        pool.blocks.push_back(std::make_unique<RectStruct[]>(BlockSize));
        RectStruct* block = pool.blocks.back().get();
        pool.free.reserve(pool.free.size() + BlockSize);
        // In reverse, so that a fresh block hands out its slots in address order.
        for (std::size_t i = BlockSize; i-- > 0;) pool.free.push_back(block + i);
    }
    RectStruct* rect = pool.free.back();
    pool.free.pop_back();
    *rect = RectStruct{};
    return rect;
}

void RectStructPool::GiveBack(RectStruct* rect) noexcept {
    if (!rect) return;
    Pool& pool = Instance();
    try {
        pool.free.push_back(rect);
    } catch (...) {
        // Out of memory for the free list: the slot is lost, nothing else.
    }
}

}  // namespace sim
