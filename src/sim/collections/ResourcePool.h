#pragma once
// Typed object pools with one process-wide registry.
//
// A pool owns its free objects; GetNew hands one out as a unique_ptr and GiveBack takes it back,
// so an object is owned by exactly one place at a time. Pools are not thread-safe (each is used
// from one thread); the registry itself is locked, because the physics task fetches its own pools.

#include <memory>
#include <mutex>
#include <string_view>
#include <type_traits>
#include <typeindex>
#include <typeinfo>
#include <unordered_map>
#include <vector>

namespace sim {

// Implemented by pooled classes that reset themselves when handed out again.
class ResourcePoolItem {
public:
    virtual void CleanUp() = 0;

protected:
    ResourcePoolItem() = default;
    ResourcePoolItem(const ResourcePoolItem&) = default;
    ResourcePoolItem& operator=(const ResourcePoolItem&) = default;
    virtual ~ResourcePoolItem() = default;
};

// The non-generic part: the registry and the reset that the battle clean-up calls.
class ResourcePoolBase {
public:
    virtual ~ResourcePoolBase() = default;
    virtual void ResetResourcePool() = 0;

    // Resets every registered pool, then empties the registry: the next GetPool(false) makes a new pool.
    static void CleanUpAll();

    // Where GiveBackDebug reports a refused object; the engine log until set (nullptr restores it).
    using ErrorSink = void (*)(std::string_view message);
    static void SetErrorSink(ErrorSink sink) noexcept;

    // The registered pool of type PoolT (made and registered on the first request), or a new
    // unregistered one when createNew is set.
    template <class PoolT>
    [[nodiscard]] static std::shared_ptr<PoolT> GetPoolOf(bool createNew) {
        static_assert(std::is_base_of_v<ResourcePoolBase, PoolT>);
        if (createNew) return std::make_shared<PoolT>();
        std::lock_guard lock(RegistryMutex());
        auto& slot = Registry()[std::type_index(typeid(PoolT))];
        if (!slot) slot = std::make_shared<PoolT>();
        return std::static_pointer_cast<PoolT>(slot);
    }

protected:
    static void ReportError(std::string_view message);

private:
    static std::unordered_map<std::type_index, std::shared_ptr<ResourcePoolBase>>& Registry();
    static std::mutex& RegistryMutex();
};

template <class T>
class ResourcePool : public ResourcePoolBase {
public:
    static constexpr std::size_t kInitialCapacity = 10;

    ResourcePool() { free_.reserve(kInitialCapacity); }

    [[nodiscard]] static std::shared_ptr<ResourcePool<T>> GetPool(bool createNew) {
        return GetPoolOf<ResourcePool<T>>(createNew);
    }

    // Pops the last object given back (a new one when empty) and cleans it when it is a ResourcePoolItem.
    [[nodiscard]] std::unique_ptr<T> GetNew() {
        if (free_.empty()) free_.push_back(NewInstance());
        std::unique_ptr<T> obj = std::move(free_.back());
        free_.pop_back();
        if constexpr (std::is_base_of_v<ResourcePoolItem, T>) {
            obj->CleanUp();
        } else if constexpr (std::is_polymorphic_v<T>) {
            if (auto* item = dynamic_cast<ResourcePoolItem*>(obj.get())) item->CleanUp();
        }
        return obj;
    }

    void GiveBack(std::unique_ptr<T> obj) {
        if (obj) free_.push_back(std::move(obj));
    }

    // As GiveBack, but refuses (and reports) an object that is already in the pool; the pool keeps
    // owning its copy, so the refused pointer is released rather than deleted.
    void GiveBackDebug(std::unique_ptr<T> obj) {
        if (!obj) return;
        for (const auto& held : free_) {
            if (held.get() == obj.get()) {
                (void)obj.release();
                ReportError("ResourcePool.GiveBackDebug: the object is already in the pool");
                return;
            }
        }
        free_.push_back(std::move(obj));
    }

    void ResetResourcePool() override { free_.clear(); }

    [[nodiscard]] std::size_t FreeCount() const noexcept { return free_.size(); }

protected:
    virtual std::unique_ptr<T> NewInstance() {
        if constexpr (std::is_default_constructible_v<T>) {
            return std::make_unique<T>();
        } else {
            static_assert(std::is_default_constructible_v<T>, "override NewInstance for this type");
            return nullptr;
        }
    }

private:
    std::vector<std::unique_ptr<T>> free_;
};

}  // namespace sim
