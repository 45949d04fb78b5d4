#pragma once
// Per-type pools of plain (non-scene) objects for the main thread, one manager per scene.
// Objects are keyed by the type named in the call, not by their own class, and are neither
// reset on Get nor on Return: the caller brings an object into a known state after Get.
// Before every scene load the pools are emptied, and while a scene change is under way the
// manager stands aside (Get makes a new object, Return drops it), so nothing of the old scene
// is kept for the new one.

#include <cstdint>
#include <memory>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "core/appstate/SystemStateManager.h"
#include "platform/engine/Component.h"

namespace core {

class SceneLoaderEvents;

class SafeCSObjectPoolManager : public engine::Behaviour {
public:
    static SafeCSObjectPoolManager& Instance();

    template <class T>
    std::unique_ptr<T> Get() {
        if (ChangingScene()) return std::make_unique<T>();
        auto it = poolDic_.find(typeid(T));
        if (it == poolDic_.end()) it = poolDic_.emplace(typeid(T), Stack{}).first;
        Stack& stack = it->second;
        if (stack.empty()) return std::make_unique<T>();
        Idle top = std::move(stack.back());
        stack.pop_back();
        return std::unique_ptr<T>(static_cast<T*>(top.release()));
    }

    template <class T>
    void Return(std::unique_ptr<T> v) {
        if (!v || ChangingScene()) return;  // dropped
        poolDic_[typeid(T)].push_back(Idle(v.release(), [](void* p) { delete static_cast<T*>(p); }));
    }

    // Gives back every element in order, then clears the list.
    template <class T>
    void ReturnList(std::vector<std::unique_ptr<T>>& list) {
        for (auto& v : list) Return<T>(std::move(v));
        list.clear();
    }

    // Drops every idle object (the scene loader's before-load event).
    void BeforeSceneLoad() { poolDic_.clear(); }

    std::size_t IdleCount() const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Idle = std::unique_ptr<void, void (*)(void*)>;
    using Stack = std::vector<Idle>;

    static bool ChangingScene() { return SystemStateManager::Instance().isChangingScene; }

    std::unordered_map<std::type_index, Stack> poolDic_;
    SceneLoaderEvents* loader_ = nullptr;
    std::uint64_t beforeLoadId_ = 0;
};

}  // namespace core
