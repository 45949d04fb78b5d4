/*
 * Keeps a stack of setters per hook slot, so that owners with overlapping lifetimes can leave in
 * any order. Pushing runs the new setter; popping runs one only when the top layer went. The
 * callable is picked under the registry lock but run after its release, so it may push or pop
 * layers itself without deadlock.
 */
#include "platform/log/HookInstall.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <utility>
#include <vector>

namespace engine::detail {
namespace {

struct Layers {
    std::function<void()> restoreBase;
    std::vector<std::pair<std::uint64_t, std::function<void()>>> applies;  // oldest first
};

struct Registry {
    std::mutex mutex;
    std::map<const void*, Layers> slots;
    std::uint64_t lastId = 0;
};

Registry& TheRegistry() {
    static Registry registry;
    return registry;
}

}  // namespace

std::uint64_t PushHookLayer(const void* key, std::function<void()> apply, std::function<void()> restoreBase) {
    Registry& r = TheRegistry();
    std::function<void()> now;
    std::uint64_t id = 0;
    {
        const std::lock_guard lock(r.mutex);
        Layers& layers = r.slots[key];
        // Only the first layer knows the original value. With base 0 and layers setting 1 and then
        // 2, the second one's restoreBase would bring back 1.
        if (layers.applies.empty()) layers.restoreBase = std::move(restoreBase);
        id = ++r.lastId;
        layers.applies.emplace_back(id, apply);
        now = std::move(apply);
    }
    now();
    return id;
}

// In that example, popping the lower layer first leaves 2 in the slot, and popping the other then
// restores 0. An unknown key or id does nothing.
void PopHookLayer(const void* key, std::uint64_t id) {
    Registry& r = TheRegistry();
    std::function<void()> now;
    {
        const std::lock_guard lock(r.mutex);
        const auto found = r.slots.find(key);
        if (found == r.slots.end()) return;
        auto& applies = found->second.applies;
        const auto at = std::find_if(applies.begin(), applies.end(), [id](const auto& layer) { return layer.first == id; });
        if (at == applies.end()) return;
        // Worked out before the erase, which invalidates the iterator.
        const bool top = std::next(at) == applies.end();
        applies.erase(at);
        if (!top) return;  // a newer layer still holds the slot
        if (applies.empty()) {
            now = std::move(found->second.restoreBase);
            // With the entry gone, the next push on this key records a fresh base.
            r.slots.erase(found);
        } else {
            now = applies.back().second;
        }
    }
    if (now) now();
}

}  // namespace engine::detail
