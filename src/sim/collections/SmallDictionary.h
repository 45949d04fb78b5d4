#pragma once
// A dictionary of a few entries, iterated and filled in exactly the slot order of Dictionary
// (SlotMap.h): a new entry takes the most recently freed slot, else the next new one; iteration
// walks the slots in index order; clear forgets the freed slots; copies keep the slot layout.
//
// The first N slots live inside the object, so an owner made and destroyed with its entries (a
// character's speed sources) takes no storage of its own. Keys are found by a scan of the slots,
// which for a few entries costs less than hashing. Past N slots every slot moves to a vector, which
// keeps its capacity when emptied. Changing the dictionary while iterating it invalidates the
// iteration (RemoveIf removes during its own walk).

#include <array>
#include <cstddef>
#include <functional>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

#include "sim/collections/SlotMap.h"

namespace sim {

template <class K, class V, std::size_t N, class Eq = std::equal_to<K>>
class SmallDictionary {
    static_assert(N > 0);
    using Slot = detail::ValueSlot<K, V>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = detail::SlotIterator<Slot, value_type>;
    using const_iterator = detail::SlotIterator<const Slot, const value_type>;
    static constexpr std::size_t kInlineSlots = N;

    SmallDictionary() = default;
    SmallDictionary(const SmallDictionary& other) { CopyFrom(other); }
    SmallDictionary& operator=(const SmallDictionary& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    ~SmallDictionary() = default;

    [[nodiscard]] std::size_t size() const noexcept { return static_cast<std::size_t>(size_); }
    [[nodiscard]] bool empty() const noexcept { return size_ == 0; }
    [[nodiscard]] int Count() const noexcept { return size_; }
    // Slots in use, freed ones included (the extent iteration walks).
    [[nodiscard]] std::size_t slotCount() const noexcept { return static_cast<std::size_t>(slotCount_); }

    iterator begin() { return iterator(data(), data() + slotCount_); }
    iterator end() { return iterator(data() + slotCount_, data() + slotCount_); }
    const_iterator begin() const { return const_iterator(data(), data() + slotCount_); }
    const_iterator end() const { return const_iterator(data() + slotCount_, data() + slotCount_); }

    [[nodiscard]] bool contains(const K& key) const { return FindSlot(key) >= 0; }
    [[nodiscard]] bool ContainsKey(const K& key) const { return contains(key); }

    [[nodiscard]] V* Find(const K& key) {
        const int slot = FindSlot(key);
        return slot < 0 ? nullptr : &data()[slot].value->second;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        const int slot = FindSlot(key);
        return slot < 0 ? nullptr : &data()[slot].value->second;
    }
    // Throws std::out_of_range for a missing key.
    [[nodiscard]] V& at(const K& key) {
        V* v = Find(key);
        if (v == nullptr) throw std::out_of_range("The given key was not present in the dictionary.");
        return *v;
    }
    [[nodiscard]] const V& at(const K& key) const {
        const V* v = Find(key);
        if (v == nullptr) throw std::out_of_range("The given key was not present in the dictionary.");
        return *v;
    }
    // Inserts a default value for a missing key.
    V& operator[](const K& key) {
        const int found = FindSlot(key);
        if (found >= 0) return data()[found].value->second;
        const int slot = TakeSlot();
        Slot& s = data()[slot];
        s.value.emplace(std::piecewise_construct, std::forward_as_tuple(key), std::forward_as_tuple());
        ++size_;
        return s.value->second;
    }

    bool Remove(const K& key) {
        const int slot = FindSlot(key);
        if (slot < 0) return false;
        FreeSlot(slot);
        return true;
    }
    // Removes every entry the predicate takes (called with key and value), in slot order: the
    // freed slots are taken again in the order a list of the keys removed one by one would leave.
    template <class Pred>
    void RemoveIf(Pred pred) {
        Slot* slots = data();
        for (int i = 0; i < slotCount_; ++i) {
            if (slots[i].value && pred(slots[i].value->first, slots[i].value->second)) FreeSlot(i);
        }
    }

    // Room for n slots, taken from the heap now so that reaching them later does not (the inline
    // slots move there when they run out, as without it).
    void reserve(std::size_t n) {
        if (n > N && spill_.capacity() < n) spill_.reserve(n);
    }

    void clear() noexcept {
        Slot* slots = data();
        for (int i = 0; i < slotCount_; ++i) slots[i].value.reset();
        if (spilled_) spill_.clear();
        slotCount_ = 0;
        size_ = 0;
        freeList_ = -1;
    }
    void Clear() noexcept { clear(); }

private:
    Slot* data() noexcept { return spilled_ ? spill_.data() : inline_.data(); }
    const Slot* data() const noexcept { return spilled_ ? spill_.data() : inline_.data(); }

    int FindSlot(const K& key) const {
        const Slot* slots = data();
        for (int i = 0; i < slotCount_; ++i) {
            if (slots[i].value && Eq{}(slots[i].value->first, key)) return i;
        }
        return -1;
    }
    void FreeSlot(int slot) {
        Slot& s = data()[slot];
        s.value.reset();
        s.nextFree = freeList_;
        freeList_ = slot;
        --size_;
    }
    // A slot at the end, moving every slot to the vector when the inline ones are all taken.
    Slot& AppendSlot() {
        if (!spilled_ && static_cast<std::size_t>(slotCount_) == N) {
            spill_.reserve(2 * N);
            for (Slot& s : inline_) {
                Slot& moved = spill_.emplace_back();
                moved.nextFree = s.nextFree;
                if (s.value) moved.value.emplace(std::move(*s.value));
                s.value.reset();
            }
            spilled_ = true;
        }
        Slot* slot;
        if (spilled_) {
            slot = &spill_.emplace_back();
        } else {
            slot = &inline_[static_cast<std::size_t>(slotCount_)];
        }
        ++slotCount_;
        slot->nextFree = -1;
        return *slot;
    }
    int TakeSlot() {
        if (freeList_ >= 0) {
            const int slot = freeList_;
            freeList_ = data()[slot].nextFree;
            return slot;
        }
        AppendSlot();
        return slotCount_ - 1;
    }
    void CopyFrom(const SmallDictionary& other) {
        clear();
        const Slot* theirs = other.data();
        for (int i = 0; i < other.slotCount_; ++i) {
            Slot& mine = AppendSlot();
            mine.nextFree = theirs[i].nextFree;
            if (theirs[i].value) mine.value.emplace(theirs[i].value->first, theirs[i].value->second);
        }
        size_ = other.size_;
        freeList_ = other.freeList_;
    }

    std::array<Slot, N> inline_{};
    std::vector<Slot> spill_;
    int slotCount_ = 0;
    int size_ = 0;
    int freeList_ = -1;
    bool spilled_ = false;
};

}  // namespace sim
