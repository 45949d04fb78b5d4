/*
 * Makes the two holder objects on demand. GetInstance calls Holder before it searches a map, so
 * entries of a lost kept holder are dropped before they could be looked up.
 */
#include "core/singletons/SingletonManager.h"

#include <string>

namespace core {

void SingletonManager::SceneDestroyBehaviour::OnDestroy() { sceneSingletonManagerDic.clear(); }

engine::GameObject& SingletonManager::Holder(bool isDontDestroy) {
    engine::World& world = engine::World::Current();
    if (!dontDestroySingletonManager) {
        engine::GameObject& kept = world.CreateObject(std::string(DontDestroySingleton));
        world.KeepAcrossLoads(kept);
        dontDestroySingletonManager = &kept;
        // Managers of a destroyed holder are gone with it.
        dontDestroySingletonManagerDic.clear();
    }
    if (isDontDestroy) return *dontDestroySingletonManager;
    if (!sceneSingletonManager) {
        engine::GameObject& holder = world.CreateObject(std::string(SceneSingleton));
        // Without this component the scene map would keep its entries after the holder is
        // destroyed.
        holder.AddComponent<SceneDestroyBehaviour>();
        sceneSingletonManager = &holder;
    }
    return *sceneSingletonManager;
}

}  // namespace core
