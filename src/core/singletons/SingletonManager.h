#pragma once
// The one component of each manager type, on one of two holder objects:
//   "DontDestroySingletonManager" is kept across scene loads (process-wide managers);
//   "SceneSingletonManager" belongs to the active scene (per-scene managers). When its scene
//   unloads, the holder and its managers are destroyed and its SceneDestroyBehaviour forgets
//   them, so the next request in the new scene makes fresh ones (whose Init runs again).
// The kept holder is (re)made on every request when missing, whichever lifetime is asked for.
// Managers live in World::Current(). Main thread only.

#include <string_view>
#include <type_traits>
#include <typeindex>
#include <unordered_map>

#include "core/singletons/ISingleton.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"

namespace core {

class SingletonManager {
public:
    static constexpr std::string_view SceneSingleton = "SceneSingletonManager";
    static constexpr std::string_view DontDestroySingleton = "DontDestroySingletonManager";

    // Clears the per-scene map when its holder goes with its scene.
    class SceneDestroyBehaviour : public engine::Behaviour {
    protected:
        void OnDestroy() override;
    };

    template <class T>
    static T& GetInstance(bool isDontDestroy) {
        static_assert(std::is_base_of_v<engine::Component, T>, "managers are components");
        Map& map = isDontDestroy ? dontDestroySingletonManagerDic : sceneSingletonManagerDic;
        engine::GameObject& holder = Holder(isDontDestroy);
        auto it = map.find(typeid(T));
        if (it != map.end()) {
            if (auto* existing = dynamic_cast<T*>(it->second.Get())) return *existing;
        }
        T& made = holder.AddComponent<T>();
        if constexpr (std::is_base_of_v<ISingleton, T>) static_cast<ISingleton&>(made).Init();
        map[typeid(T)] = engine::Ref<engine::Component>(&made);
        return made;
    }

    // The holders, or null while they do not exist.
    static engine::GameObject* SceneHolder() { return sceneSingletonManager.Get(); }
    static engine::GameObject* DontDestroyHolder() { return dontDestroySingletonManager.Get(); }

private:
    using Map = std::unordered_map<std::type_index, engine::Ref<engine::Component>>;

    static engine::GameObject& Holder(bool isDontDestroy);

    static inline engine::Ref<engine::GameObject> sceneSingletonManager;
    static inline engine::Ref<engine::GameObject> dontDestroySingletonManager;
    static inline Map sceneSingletonManagerDic;
    static inline Map dontDestroySingletonManagerDic;
};

}  // namespace core
