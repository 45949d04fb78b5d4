#pragma once
// Recycled storage for blocks made and freed often (engine objects and components, reference
// anchors, skills). A freed block is kept by the freeing thread, by size class, and handed to
// the next request of that class there, so a battle that makes and destroys objects every tick
// (bullets and their parts) stops asking the heap once its peak is reached. Fresh blocks are cut
// from slabs of the global operator new, each a class's half again, so that climbing past the
// peak asks the heap but rarely; they are never given back (frees past what a thread keeps, and
// a finished thread's blocks, wait in one shared list). Only memory is reused: instance ids,
// creation order and everything else stay the objects' own. Blocks over 4 KB (a bullet is about
// 1.1 KB) go straight to the heap; the sanitizer builds pass everything through, so that their
// checks of freed memory still see each block.

#include <cstddef>

namespace engine::pool {

[[nodiscard]] void* Allocate(std::size_t size);
// size: the size Allocate was given.
void Free(void* block, std::size_t size) noexcept;
// Keeps at least `count` free blocks of size's class on this thread, cut in one slab when fewer
// are kept (a level's load readies the blocks its battle climbs to). Nothing for blocks over 4 KB.
void Reserve(std::size_t size, std::size_t count);

// For std::allocate_shared and the like.
template <class T>
struct Allocator {
    using value_type = T;
    Allocator() = default;
    template <class U>
    Allocator(const Allocator<U>&) noexcept {}
    T* allocate(std::size_t n) { return static_cast<T*>(Allocate(n * sizeof(T))); }
    void deallocate(T* p, std::size_t n) noexcept { Free(p, n * sizeof(T)); }
    template <class U>
    bool operator==(const Allocator<U>&) const noexcept {
        return true;
    }
};

}  // namespace engine::pool
