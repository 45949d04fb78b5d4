/*
 * Keeps the process-wide state behind the typed pools: a mutex-guarded map from pool type to pool,
 * and an atomic error callback that needs no lock.
 */
#include "sim/collections/ResourcePool.h"

#include <atomic>

#include "platform/log/Logger.h"

namespace sim {

namespace {

void EngineLogSink(std::string_view message) { engine::Logger::Error(message); }

std::atomic<ResourcePoolBase::ErrorSink> g_errorSink{&EngineLogSink};

}  // namespace

std::unordered_map<std::type_index, std::shared_ptr<ResourcePoolBase>>& ResourcePoolBase::Registry() {
    // Built on the first call, so other static initialisers can already request pools.
    static std::unordered_map<std::type_index, std::shared_ptr<ResourcePoolBase>> registry;
    return registry;
}

std::mutex& ResourcePoolBase::RegistryMutex() {
    static std::mutex mutex;
    return mutex;
}

void ResourcePoolBase::CleanUpAll() {
    std::unordered_map<std::type_index, std::shared_ptr<ResourcePoolBase>> pools;
    {
        // Held for the swap only: the mutex is not recursive, so a pooled object whose destructor
        // fetches a pool during the resets would deadlock.
        std::lock_guard lock(RegistryMutex());
        pools.swap(Registry());
    }
    // Holders of a pool keep a valid (now empty) pool; only the registry forgets it.
    for (auto& [type, pool] : pools) pool->ResetResourcePool();
}

// Null is replaced before storing, so ReportError calls the pointer unchecked.
void ResourcePoolBase::SetErrorSink(ErrorSink sink) noexcept { g_errorSink.store(sink != nullptr ? sink : &EngineLogSink); }

void ResourcePoolBase::ReportError(std::string_view message) { g_errorSink.load()(message); }

}  // namespace sim
