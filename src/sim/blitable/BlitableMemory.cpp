/*
 * Serves the containers' memory from the aligned global heap; Free needs the alignment given to
 * Allocate, while neither reads the label.
 */
#include "sim/blitable/BlitableMemory.h"

#include <new>

namespace sim::blitable {

void* Allocate(std::size_t bytes, std::size_t alignment, Allocator /*label*/) {
    return ::operator new(bytes == 0 ? 1 : bytes, std::align_val_t(alignment));
}

void Free(void* memory, std::size_t alignment, Allocator /*label*/) noexcept {
    if (memory) ::operator delete(memory, std::align_val_t(alignment));
}

}  // namespace sim::blitable
