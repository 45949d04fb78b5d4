#pragma once
// Raw memory for the blittable containers: an allocation lifetime label and the aligned
// allocate/free pair every container goes through.
//
// The engine's allocators (temporary, job-temporary, persistent) differ in how long memory may
// live, not in how it is obtained; here all three come from the aligned global heap, and the
// label is stored so that the owner frees with the label it allocated under.

#include <cstddef>

namespace sim {

enum class Allocator : int { Invalid = 0, None = 1, Temp = 2, TempJob = 3, Persistent = 4 };

// Whether Resize clears the elements it adds.
enum class NativeArrayOptions : int { UninitializedMemory = 0, ClearMemory = 1 };

namespace blitable {

// Never null (a zero-byte request still gives a unique block); std::bad_alloc when out of memory.
void* Allocate(std::size_t bytes, std::size_t alignment, Allocator label);
void Free(void* memory, std::size_t alignment, Allocator label) noexcept;

// Buffers are aligned to at least this, whatever the element type.
inline constexpr std::size_t MinAlignment = 16;

template <class T>
constexpr std::size_t AlignmentOf() {
    return alignof(T) > MinAlignment ? alignof(T) : MinAlignment;
}

}  // namespace blitable
}  // namespace sim
