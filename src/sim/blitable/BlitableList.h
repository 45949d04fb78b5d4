#pragma once
// Growable list in raw memory, for job data and the broadphase trees.
//
// The value holds one pointer to a list record (element pointer, length, capacity, label), so
// every copy sees the same elements and the same length. Nothing is reference-counted and
// nothing is range-checked; the owner calls Dispose() once, and no copy may be used after that.
// Growth doubles the capacity (at least to what is needed) and moves the whole storage, so
// element pointers and references do not survive an Add that grows.

#include <algorithm>
#include <cstring>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "sim/blitable/BlitableMemory.h"

namespace sim {

// The record every copy of a list shares.
struct BlitableListData {
    void* Ptr = nullptr;
    int Length = 0;
    int Capacity = 0;
    Allocator allocator = Allocator::Invalid;
};

template <class T>
struct BlitableList {
    static_assert(std::is_trivially_copyable_v<T>, "BlitableList holds plain values only");

    BlitableListData* m_ListData = nullptr;
    Allocator m_DeprecatedAllocator = Allocator::Invalid;

    BlitableList() = default;
    explicit BlitableList(Allocator allocator) : BlitableList(1, allocator) {}
    // Room for initialCapacity elements, contents uninitialised, length 0. A negative capacity
    // throws std::length_error.
    BlitableList(int initialCapacity, Allocator allocator) : m_DeprecatedAllocator(allocator) {
        if (initialCapacity < 0) throw std::length_error("BlitableList capacity must not be negative");
        auto* data = static_cast<BlitableListData*>(
            blitable::Allocate(sizeof(BlitableListData), alignof(BlitableListData), allocator));
        *data = BlitableListData{};
        data->allocator = allocator;
        m_ListData = data;
        Reallocate(initialCapacity);
    }

    // No range check: any index below Capacity reaches storage.
    T& operator[](int index) const { return Elements()[index]; }

    [[nodiscard]] int Length() const { return m_ListData->Length; }
    [[nodiscard]] int Capacity() const { return m_ListData->Capacity; }
    // Changes the reserved room; below the length it throws std::length_error.
    void SetCapacity(int capacity) {
        if (capacity < m_ListData->Length) throw std::length_error("BlitableList capacity below its length");
        Reallocate(capacity);
    }

    void Add(const T& element) {
        if (m_ListData->Length == m_ListData->Capacity) Grow(m_ListData->Length + 1);
        Elements()[m_ListData->Length++] = element;
    }
    void AddRange(std::span<const T> elements) { AddRange(elements.data(), static_cast<int>(elements.size())); }
    void AddRange(const T* elements, int count) {
        if (count <= 0) return;
        const int length = m_ListData->Length;
        if (length + count > m_ListData->Capacity) Grow(length + count);
        std::memcpy(static_cast<void*>(Elements() + length), elements, sizeof(T) * static_cast<std::size_t>(count));
        m_ListData->Length = length + count;
    }
    // The last element moves into index; order is not kept.
    void RemoveAtSwapBack(int index) {
        const int last = m_ListData->Length - 1;
        if (index != last) Elements()[index] = Elements()[last];
        m_ListData->Length = last;
    }

    void Resize(int length, NativeArrayOptions options) {
        const int old = m_ListData->Length;
        if (length > m_ListData->Capacity) Grow(length);
        m_ListData->Length = length;
        if (options == NativeArrayOptions::ClearMemory && length > old) {
            std::memset(static_cast<void*>(Elements() + old), 0, sizeof(T) * static_cast<std::size_t>(length - old));
        }
    }
    void ResizeUninitialized(int length) { Resize(length, NativeArrayOptions::UninitializedMemory); }
    void Clear() { m_ListData->Length = 0; }

    // Frees the record and its storage. This value forgets them; other copies must not be used.
    void Deallocate() {
        if (!m_ListData) return;
        blitable::Free(m_ListData->Ptr, blitable::AlignmentOf<T>(), m_ListData->allocator);
        const Allocator label = m_ListData->allocator;
        blitable::Free(m_ListData, alignof(BlitableListData), label);
        m_ListData = nullptr;
    }
    void Dispose() { Deallocate(); }

    [[nodiscard]] bool IsCreated() const { return m_ListData != nullptr; }
    [[nodiscard]] std::vector<T> ToArray() const { return std::vector<T>(Elements(), Elements() + Length()); }
    [[nodiscard]] std::span<T> AsSpan() const { return {Elements(), static_cast<std::size_t>(Length())}; }

    [[nodiscard]] T* Elements() const { return static_cast<T*>(m_ListData->Ptr); }

private:
    void Grow(int needed) {
        const int doubled = m_ListData->Capacity > 0 ? m_ListData->Capacity * 2 : 4;
        Reallocate(std::max(needed, doubled));
    }
    void Reallocate(int capacity) {
        void* fresh = blitable::Allocate(sizeof(T) * static_cast<std::size_t>(capacity), blitable::AlignmentOf<T>(),
                                         m_ListData->allocator);
        if (m_ListData->Ptr) {
            std::memcpy(fresh, m_ListData->Ptr, sizeof(T) * static_cast<std::size_t>(m_ListData->Length));
            blitable::Free(m_ListData->Ptr, blitable::AlignmentOf<T>(), m_ListData->allocator);
        }
        m_ListData->Ptr = fresh;
        m_ListData->Capacity = capacity;
    }
};

struct BlitableListUnsafeUtility {
    template <class T>
    [[nodiscard]] static T* GetUnsafePtr(const BlitableList<T>& list) {
        return list.Elements();
    }
    // Length becomes `length` and each of those elements reads -1 (every byte 0xFF).
    static void ResizeInitializeNegativeOne(BlitableList<int>& list, int length) {
        list.ResizeUninitialized(length);
        std::memset(list.Elements(), 0xFF, sizeof(int) * static_cast<std::size_t>(length));
    }
};

// The stack operations the broadphase query uses on a list of ints. The engine's own checked
// list does not exist in this stand-in, so they work on BlitableList.
struct NativeListExtensions {
    static void ResizeInitializeNegativeOne(BlitableList<int>& list, int length) {
        BlitableListUnsafeUtility::ResizeInitializeNegativeOne(list, length);
    }
    template <class T>
    static void Push(BlitableList<T>& list, const T& value) {
        list.Add(value);
    }
    // The last element, removed. Empty lists are the caller's error.
    template <class T>
    static T Pop(BlitableList<T>& list) {
        const int last = list.Length() - 1;
        T value = list[last];
        list.RemoveAtSwapBack(last);
        return value;
    }
};

}  // namespace sim
