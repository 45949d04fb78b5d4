#include "sim/collections/ResourcePool.h"

#include <atomic>
#include <cstdio>

namespace sim {

namespace {

void StderrSink(std::string_view message) {
    std::fprintf(stderr, "[Error] %.*s\n", static_cast<int>(message.size()), message.data());
}

std::atomic<ResourcePoolBase::ErrorSink> g_errorSink{&StderrSink};

}  // namespace

std::unordered_map<std::type_index, std::shared_ptr<ResourcePoolBase>>& ResourcePoolBase::Registry() {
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
        std::lock_guard lock(RegistryMutex());
        pools.swap(Registry());
    }
    // Holders of a pool keep a valid (now empty) pool; only the registry forgets it.
    for (auto& [type, pool] : pools) pool->ResetResourcePool();
}

void ResourcePoolBase::SetErrorSink(ErrorSink sink) noexcept { g_errorSink.store(sink != nullptr ? sink : &StderrSink); }

void ResourcePoolBase::ReportError(std::string_view message) { g_errorSink.load()(message); }

}  // namespace sim
