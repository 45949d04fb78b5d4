#pragma once
// A map keyed by a byte that enumerates in insertion order and keeps its storage when cleared.
//
// Input records are filled and emptied once per player and tick; keeping the entries (and the
// capacity of their strings and arrays) between uses is what lets a tick run without touching
// the heap. Entries are never removed one by one, only all at once, so insertion order is the
// enumeration order of the byte form.

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace sim {

template <class V>
class ByteKeyedMap {
public:
    struct Entry {
        std::uint8_t key = 0;
        V value{};
    };

    [[nodiscard]] bool Has(std::uint8_t key) const { return index_[key] != 0; }
    [[nodiscard]] const V* Find(std::uint8_t key) const {
        const std::uint16_t i = index_[key];
        return i == 0 ? nullptr : &entries_[i - 1u].value;
    }
    // The slot of key, appended at the end when new (its value is then whatever an earlier use
    // left there: assign it).
    V& Slot(std::uint8_t key) {
        std::uint16_t i = index_[key];
        if (i == 0) {
            if (count_ == entries_.size()) entries_.emplace_back();
            entries_[count_].key = key;
            i = static_cast<std::uint16_t>(++count_);
            index_[key] = i;
        }
        return entries_[i - 1u].value;
    }
    [[nodiscard]] std::size_t size() const { return count_; }
    [[nodiscard]] bool empty() const { return count_ == 0; }
    void clear() {
        for (std::size_t i = 0; i < count_; ++i) index_[entries_[i].key] = 0;
        count_ = 0;
    }
    const Entry* begin() const { return entries_.data(); }
    const Entry* end() const { return entries_.data() + count_; }

private:
    std::array<std::uint16_t, 256> index_{};  // position + 1, 0 for absent
    std::vector<Entry> entries_;
    std::size_t count_ = 0;
};

}  // namespace sim
