#pragma once
// Objects made in blocks, each as large as all made before it, and handed round through a free
// list whose room covers every object made: a count that creeps upwards allocates a few times
// rather than once per new peak, and giving one back never allocates. The objects are not reset
// here: a taker sets what it uses.

#include <cstddef>
#include <memory>
#include <vector>

namespace sim {

template <class T, std::size_t FirstBlock = 16>
class BlockFreeList {
    static_assert(FirstBlock > 0);

public:
    [[nodiscard]] T* Take() {
        if (free_.empty()) Grow();
        T* item = free_.back();
        free_.pop_back();
        return item;
    }
    // Makes blocks until `count` objects are made, for a start that needs no block later.
    void Reserve(std::size_t count) {
        while (made_ < count) Grow();
    }
    // Only what Take handed out comes back, so the room reserved there always holds it.
    void GiveBack(T* item) noexcept { free_.push_back(item); }

private:
    void Grow() {
        const std::size_t n = made_ == 0 ? FirstBlock : made_;
        free_.reserve(made_ + n);
        blocks_.push_back(std::make_unique<T[]>(n));
        T* block = blocks_.back().get();
        for (std::size_t i = n; i-- > 0;) free_.push_back(&block[i]);
        made_ += n;
    }

    std::vector<std::unique_ptr<T[]>> blocks_;
    std::size_t made_ = 0;
    std::vector<T*> free_;
};

}  // namespace sim
