#pragma once
// A fixed-capacity least-recently-used cache that recycles the evicted value for the new key:
// while there is room a value is made by createNewV(key); once full, the least recently used
// cell is taken, and setV(its old value, new key) turns that value into the new key's value.
// Main thread only.

#include <cstddef>
#include <functional>
#include <list>
#include <stdexcept>
#include <unordered_map>
#include <utility>

namespace core {

template <typename K, typename V>
class AutoCacheData {
public:
    using CreateNew = std::function<V(const K& key)>;
    using SetValue = std::function<V(V&& oldValue, const K& key)>;

    AutoCacheData(std::size_t capacity, CreateNew createNewV, SetValue setV)
        : capacity_(capacity), createNewV_(std::move(createNewV)), setV_(std::move(setV)) {
        if (capacity_ == 0) throw std::invalid_argument("AutoCacheData: capacity must be at least 1");
        if (!createNewV_ || !setV_) throw std::invalid_argument("AutoCacheData: createNewV and setV are required");
    }

    V& Get(const K& key) {
        auto found = keyValueDic_.find(key);
        if (found != keyValueDic_.end()) {
            cacheList_.splice(cacheList_.end(), cacheList_, found->second);
            return found->second->value;
        }
        if (cacheList_.size() < capacity_) {
            cacheList_.push_back(Cell{key, createNewV_(key)});
        } else {
            auto oldest = cacheList_.begin();
            keyValueDic_.erase(oldest->key);
            oldest->value = setV_(std::move(oldest->value), key);
            oldest->key = key;
            cacheList_.splice(cacheList_.end(), cacheList_, oldest);
        }
        auto cell = std::prev(cacheList_.end());
        keyValueDic_.emplace(key, cell);
        return cell->value;
    }

    std::size_t Count() const { return cacheList_.size(); }

private:
    struct Cell {
        K key;  // the cell's key: the inverse map of the original, kept in the cell
        V value;
    };

    std::size_t capacity_;
    CreateNew createNewV_;
    SetValue setV_;
    std::list<Cell> cacheList_;  // least recently used first
    std::unordered_map<K, typename std::list<Cell>::iterator> keyValueDic_;
};

}  // namespace core
