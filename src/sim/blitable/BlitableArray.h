#pragma once
// Fixed-length array in raw memory, for job data.
//
// A BlitableArray is a plain value (pointer, length, allocator label): it can be copied into
// job data and nested inside other raw records, and every copy refers to the same buffer.
// Nothing is reference-counted and nothing is range-checked; the owner calls Dispose() once, and
// neither the value nor any copy may be used after that. Parallel jobs may read one array at
// once; an array a job writes belongs to that job while it runs.

#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "sim/blitable/BlitableMemory.h"

namespace sim {

template <class T>
struct BlitableArray {
    static_assert(std::is_trivially_copyable_v<T>, "BlitableArray holds plain values only");

    T* m_Buffer = nullptr;
    int m_Length = 0;
    Allocator m_AllocatorLabel = Allocator::Invalid;

    BlitableArray() = default;
    // size elements, every byte zero. A negative size throws std::length_error.
    BlitableArray(int size, Allocator allocator) : m_Length(size), m_AllocatorLabel(allocator) {
        if (size < 0) throw std::length_error("BlitableArray size must not be negative");
        const std::size_t bytes = sizeof(T) * static_cast<std::size_t>(size);
        m_Buffer = static_cast<T*>(blitable::Allocate(bytes, blitable::AlignmentOf<T>(), allocator));
        std::memset(static_cast<void*>(m_Buffer), 0, bytes);
    }

    // Frees the buffer under the label it was made with. This value forgets it; other copies
    // must not be used any more.
    void Dispose() {
        blitable::Free(m_Buffer, blitable::AlignmentOf<T>(), m_AllocatorLabel);
        m_Buffer = nullptr;
        m_Length = 0;
    }

    // No range check.
    T& operator[](int index) const { return m_Buffer[index]; }

    [[nodiscard]] int Length() const { return m_Length; }
    [[nodiscard]] bool IsCreated() const { return m_Buffer != nullptr; }

    [[nodiscard]] std::vector<T> ToArray() const { return std::vector<T>(m_Buffer, m_Buffer + m_Length); }
    // The same managed copy, as the implicit conversion.
    operator std::vector<T>() const { return ToArray(); }  // NOLINT(google-explicit-constructor)

    [[nodiscard]] std::span<T> AsSpan() const { return {m_Buffer, static_cast<std::size_t>(m_Length)}; }
};

struct BlitableArrayUtils {
    template <class T>
    [[nodiscard]] static void* GetUnsafePtr(const BlitableArray<T>& array) {
        return array.m_Buffer;
    }
};

}  // namespace sim
