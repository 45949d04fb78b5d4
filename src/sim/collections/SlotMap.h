#pragma once
// Hash containers whose iteration order is the game's own, independent of hashes and addresses.
//
// Simulated code iterates dictionaries and sets, and every peer must visit the same elements in
// the same order even when keys are objects (pointers differ between processes). The order here
// is the one of the runtime the game was written for: entries live in slots; a new entry takes the
// most recently freed slot, else the next new one; iteration walks the slots in index order.
// A HashSet that becomes empty forgets its freed slots (its runtime did the same); a Dictionary
// does not. Changing a container while iterating it invalidates the iteration.

#include <algorithm>
#include <cstddef>
#include <functional>
#include <iterator>
#include <optional>
#include <stdexcept>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/engine/BlockPool.h"
#include "platform/engine/ScratchList.h"

namespace sim {

namespace detail {

// A dictionary's slot: its entry, or the next free slot's index while it has none.
template <class K, class V>
struct ValueSlot {
    std::optional<std::pair<const K, V>> value;
    int nextFree = -1;
};

template <class Slot, class Value>
class SlotIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = std::remove_const_t<Value>;
    using difference_type = std::ptrdiff_t;
    using pointer = Value*;
    using reference = Value&;

    SlotIterator() = default;
    SlotIterator(Slot* slot, Slot* end) : slot_(slot), end_(end) { Skip(); }

    reference operator*() const { return *slot_->value; }
    pointer operator->() const { return &*slot_->value; }
    SlotIterator& operator++() {
        ++slot_;
        Skip();
        return *this;
    }
    SlotIterator operator++(int) {
        SlotIterator old = *this;
        ++*this;
        return old;
    }
    friend bool operator==(const SlotIterator& a, const SlotIterator& b) { return a.slot_ == b.slot_; }

private:
    void Skip() {
        while (slot_ != end_ && !slot_->value) ++slot_;
    }
    Slot* slot_ = nullptr;
    Slot* end_ = nullptr;
};

// The key-to-slot index of the containers below. Its nodes are kept when entries go and taken
// again by the next keys, so a container that is emptied and refilled every tick allocates only
// while it grows past its largest size. Copies take the entries, not the kept nodes. An index
// that has none kept takes one from those that destroyed (or sharing) indexes of its type left
// on the thread, so indexes made and dropped every tick share one set of nodes.
template <class K, class Hash, class Eq>
class SlotIndex {
    // Nodes and bucket arrays from the recycled blocks: an index made with its object (a weapon's
    // damage types) takes its first buckets without the heap.
    using Map = std::unordered_map<K, int, Hash, Eq, engine::pool::Allocator<std::pair<const K, int>>>;
    using Node = typename Map::node_type;

    // Nodes left on this thread, in the engine's per-thread store.
    using Shared = engine::ThreadSpares<Node>;
    static constexpr std::size_t kMostShared = std::size_t{1} << 14;
    // The node is freed when the store is full or its room cannot grow.
    static void GiveShared(Node&& node) noexcept {
        try {
            Shared::Give(std::move(node), kMostShared);
        } catch (...) {
        }
    }

public:
    using const_iterator = typename Map::const_iterator;

    SlotIndex() = default;
    SlotIndex(const SlotIndex& other) : map_(other.map_) {}
    SlotIndex& operator=(const SlotIndex& other) {
        if (this != &other) map_ = other.map_;
        return *this;
    }
    SlotIndex(SlotIndex&&) noexcept = default;
    SlotIndex& operator=(SlotIndex&&) noexcept = default;
    ~SlotIndex() { ClearAndShare(); }

    [[nodiscard]] std::size_t size() const noexcept { return map_.size(); }
    [[nodiscard]] bool empty() const noexcept { return map_.empty(); }
    [[nodiscard]] bool contains(const K& key) const { return map_.contains(key); }
    [[nodiscard]] const_iterator find(const K& key) const { return map_.find(key); }
    [[nodiscard]] const_iterator end() const noexcept { return map_.end(); }

    void emplace(const K& key, int slot) {
        Node node;
        if (!spare_.empty()) {
            node = std::move(spare_.back());
            spare_.pop_back();
        } else if (!Shared::Take(node)) {
            map_.emplace(key, slot);
            return;
        }
        node.key() = key;
        node.mapped() = slot;
        map_.insert(std::move(node));
    }
    // A node with no room left among the kept ones goes to the thread's store, where the next
    // key of any index of this type takes it: keeping it here would grow the kept list.
    void erase(const_iterator it) {
        Node node = map_.extract(it);
        if (spare_.size() < spare_.capacity()) {
            spare_.push_back(std::move(node));
        } else {
            GiveShared(std::move(node));
        }
    }
    void clear() noexcept {
        // The kept nodes' list grows as a vector's own growth would: room for exactly the nodes
        // of each clear moved it again after every time the index had grown.
        const std::size_t nodes = spare_.size() + map_.size();
        if (nodes > spare_.capacity()) {
            try {
                spare_.reserve(std::max(nodes, 2 * spare_.capacity()));
            } catch (...) {
                map_.clear();
                return;
            }
        }
        while (!map_.empty()) spare_.push_back(map_.extract(map_.begin()));
    }
    void reserve(std::size_t n) { map_.reserve(n); }
    // Empties the index, leaving every node to the other indexes of this type on the thread.
    void ClearAndShare() noexcept {
        while (!map_.empty()) GiveShared(map_.extract(map_.begin()));
        for (Node& node : spare_) GiveShared(std::move(node));
        spare_.clear();
    }

private:
    Map map_;
    std::vector<Node> spare_;
};

}  // namespace detail

template <class K, class V, class Hash = std::hash<K>, class Eq = std::equal_to<K>>
class Dictionary {
    using Slot = detail::ValueSlot<K, V>;

public:
    using key_type = K;
    using mapped_type = V;
    using value_type = std::pair<const K, V>;
    using iterator = detail::SlotIterator<Slot, value_type>;
    using const_iterator = detail::SlotIterator<const Slot, const value_type>;

    Dictionary() = default;
    Dictionary(const Dictionary& other) { CopyFrom(other); }
    Dictionary& operator=(const Dictionary& other) {
        if (this != &other) CopyFrom(other);
        return *this;
    }
    Dictionary(Dictionary&&) noexcept = default;
    Dictionary& operator=(Dictionary&&) noexcept = default;
    ~Dictionary() = default;

    [[nodiscard]] std::size_t size() const noexcept { return index_.size(); }
    [[nodiscard]] bool empty() const noexcept { return index_.empty(); }
    [[nodiscard]] int Count() const noexcept { return static_cast<int>(index_.size()); }

    iterator begin() { return iterator(slots_.data(), slots_.data() + slots_.size()); }
    iterator end() { return iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size()); }
    const_iterator begin() const { return const_iterator(slots_.data(), slots_.data() + slots_.size()); }
    const_iterator end() const {
        return const_iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size());
    }

    [[nodiscard]] bool contains(const K& key) const { return index_.contains(key); }
    [[nodiscard]] bool ContainsKey(const K& key) const { return contains(key); }

    [[nodiscard]] V* Find(const K& key) {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value->second;
    }
    [[nodiscard]] const V* Find(const K& key) const {
        auto it = index_.find(key);
        return it == index_.end() ? nullptr : &slots_[it->second].value->second;
    }
    bool TryGetValue(const K& key, V& out) const {
        const V* v = Find(key);
        if (v == nullptr) return false;
        out = *v;
        return true;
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
    // Inserts a default value for a missing key (the setter form of an indexer).
    V& operator[](const K& key) { return try_emplace(key).first->second; }

    // Inserts when the key is missing; returns the entry and whether it was inserted.
    template <class... Args>
    std::pair<iterator, bool> try_emplace(const K& key, Args&&... args) {
        auto it = index_.find(key);
        if (it != index_.end()) return {IteratorAt(it->second), false};
        const int slot = TakeSlot();
        slots_[static_cast<std::size_t>(slot)].value.emplace(std::piecewise_construct, std::forward_as_tuple(key),
                                                             std::forward_as_tuple(std::forward<Args>(args)...));
        index_.emplace(key, slot);
        return {IteratorAt(slot), true};
    }
    // Throws std::invalid_argument when the key is present.
    void Add(const K& key, V value) {
        if (!try_emplace(key, std::move(value)).second) {
            throw std::invalid_argument("An item with the same key has already been added.");
        }
    }
    // Sets or replaces.
    void Set(const K& key, V value) { (*this)[key] = std::move(value); }

    bool Remove(const K& key) {
        auto it = index_.find(key);
        if (it == index_.end()) return false;
        const int slot = it->second;
        index_.erase(it);
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.value.reset();
        s.nextFree = freeList_;
        freeList_ = slot;
        return true;
    }
    std::size_t erase(const K& key) { return Remove(key) ? 1 : 0; }

    void clear() noexcept {
        slots_.clear();
        index_.clear();
        freeList_ = -1;
    }
    void Clear() noexcept { clear(); }
    // Empties the dictionary, keeping its slots' storage but leaving its index's nodes to the
    // other dictionaries of its type on the thread: for one that waits a while before it is
    // filled again.
    void ClearAndShareNodes() noexcept {
        slots_.clear();
        index_.ClearAndShare();
        freeList_ = -1;
    }

    void reserve(std::size_t n) {
        slots_.reserve(n);
        index_.reserve(n);
    }

    friend bool operator==(const Dictionary& a, const Dictionary& b) {
        if (a.size() != b.size()) return false;
        for (const auto& [k, v] : a) {
            const V* other = b.Find(k);
            if (other == nullptr || !(*other == v)) return false;
        }
        return true;
    }

private:
    iterator IteratorAt(int slot) {
        return iterator(slots_.data() + slot, slots_.data() + slots_.size());
    }
    int TakeSlot() {
        if (freeList_ >= 0) {
            const int slot = freeList_;
            freeList_ = slots_[static_cast<std::size_t>(slot)].nextFree;
            return slot;
        }
        slots_.emplace_back();
        return static_cast<int>(slots_.size() - 1);
    }
    // Copies keep the slot layout, so a copy iterates and later fills exactly like the original.
    void CopyFrom(const Dictionary& other) {
        slots_.clear();
        slots_.reserve(other.slots_.size());
        for (const Slot& s : other.slots_) {
            Slot& mine = slots_.emplace_back();
            mine.nextFree = s.nextFree;
            if (s.value) mine.value.emplace(s.value->first, s.value->second);
        }
        index_ = other.index_;
        freeList_ = other.freeList_;
    }

    std::vector<Slot, engine::pool::Allocator<Slot>> slots_;  // recycled blocks: sets made with their objects
    detail::SlotIndex<K, Hash, Eq> index_;
    int freeList_ = -1;
};

template <class T, class Hash = std::hash<T>, class Eq = std::equal_to<T>>
class HashSet {
    struct Slot {
        std::optional<T> value;
        int nextFree = -1;
    };

public:
    using value_type = T;
    using iterator = detail::SlotIterator<const Slot, const T>;
    using const_iterator = iterator;

    HashSet() = default;

    [[nodiscard]] std::size_t size() const noexcept { return index_.size(); }
    [[nodiscard]] bool empty() const noexcept { return index_.empty(); }
    [[nodiscard]] int Count() const noexcept { return static_cast<int>(index_.size()); }

    const_iterator begin() const { return const_iterator(slots_.data(), slots_.data() + slots_.size()); }
    const_iterator end() const {
        return const_iterator(slots_.data() + slots_.size(), slots_.data() + slots_.size());
    }

    [[nodiscard]] bool contains(const T& value) const { return index_.contains(value); }
    [[nodiscard]] bool Contains(const T& value) const { return contains(value); }

    // False when the value is already present.
    bool Add(const T& value) {
        if (index_.contains(value)) return false;
        int slot;
        if (freeList_ >= 0) {
            slot = freeList_;
            freeList_ = slots_[static_cast<std::size_t>(slot)].nextFree;
        } else {
            slots_.emplace_back();
            slot = static_cast<int>(slots_.size() - 1);
        }
        slots_[static_cast<std::size_t>(slot)].value.emplace(value);
        index_.emplace(value, slot);
        return true;
    }
    bool insert(const T& value) { return Add(value); }

    bool Remove(const T& value) {
        auto it = index_.find(value);
        if (it == index_.end()) return false;
        const int slot = it->second;
        index_.erase(it);
        if (index_.empty()) {
            slots_.clear();
            freeList_ = -1;
            return true;
        }
        Slot& s = slots_[static_cast<std::size_t>(slot)];
        s.value.reset();
        s.nextFree = freeList_;
        freeList_ = slot;
        return true;
    }
    std::size_t erase(const T& value) { return Remove(value) ? 1 : 0; }

    void clear() noexcept {
        slots_.clear();
        index_.clear();
        freeList_ = -1;
    }
    void Clear() noexcept { clear(); }

    friend bool operator==(const HashSet& a, const HashSet& b) {
        if (a.size() != b.size()) return false;
        for (const T& v : a) {
            if (!b.contains(v)) return false;
        }
        return true;
    }

private:
    std::vector<Slot, engine::pool::Allocator<Slot>> slots_;  // recycled blocks: sets made with their objects
    detail::SlotIndex<T, Hash, Eq> index_;
    int freeList_ = -1;
};

}  // namespace sim
