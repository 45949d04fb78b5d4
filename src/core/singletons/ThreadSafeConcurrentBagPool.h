#pragma once
// A pool of objects shared by producer and consumer threads (the save and replay writers).
// GetNew takes any idle object, or makes one with the generator when none is idle; an idle object
// that is a pool item (sim::ResourcePoolItem) is cleaned when taken. GiveBack only puts it back: no clean-up,
// no duplicate check. No order is promised.

#include <functional>
#include <memory>
#include <mutex>
#include <stdexcept>
#include <utility>
#include <type_traits>
#include <vector>

#include "sim/collections/ResourcePool.h"

namespace core {

template <typename T>
class ThreadSafeConcurrentBagPool {
public:
    using Generator = std::function<std::unique_ptr<T>()>;

    explicit ThreadSafeConcurrentBagPool(Generator objectGenerator) : objectGenerator_(std::move(objectGenerator)) {
        if (!objectGenerator_) throw std::invalid_argument("objectGenerator");
    }

    std::unique_ptr<T> GetNew() {
        std::unique_ptr<T> item;
        {
            std::lock_guard lock(mutex_);
            if (!objects_.empty()) {
                item = std::move(objects_.back());
                objects_.pop_back();
            }
        }
        if (!item) return objectGenerator_();
        if constexpr (std::is_base_of_v<sim::ResourcePoolItem, T>) {
            item->CleanUp();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* poolItem = dynamic_cast<sim::ResourcePoolItem*>(item.get())) poolItem->CleanUp();
        }
        return item;
    }

    void GiveBack(std::unique_ptr<T> item) {
        if (!item) return;
        std::lock_guard lock(mutex_);
        objects_.push_back(std::move(item));
    }

    std::size_t IdleCount() const {
        std::lock_guard lock(mutex_);
        return objects_.size();
    }

private:
    Generator objectGenerator_;
    mutable std::mutex mutex_;
    std::vector<std::unique_ptr<T>> objects_;
};

}  // namespace core
