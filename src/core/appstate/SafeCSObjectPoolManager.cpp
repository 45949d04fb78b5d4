/*
 * Ties the per-type pools to the scene loader: Awake subscribes the emptying of the pools to
 * beforeSceneLoad, and OnDestroy takes the subscription back.
 */
#include "core/appstate/SafeCSObjectPoolManager.h"

#include "core/appstate/SceneLoaderEvents.h"
#include "core/singletons/SingletonManager.h"

namespace core {

SafeCSObjectPoolManager& SafeCSObjectPoolManager::Instance() {
    return SingletonManager::GetInstance<SafeCSObjectPoolManager>(false);
}

std::size_t SafeCSObjectPoolManager::IdleCount() const {
    std::size_t n = 0;
    for (const auto& [type, stack] : poolDic_) n += stack.size();
    return n;
}

void SafeCSObjectPoolManager::Awake() {
    // Without a registered loader at this moment the manager stays unsubscribed, since nothing
    // tries again later.
    loader_ = SceneLoaderEvents::Instance();
    if (loader_ == nullptr) return;
    // The handler checks this reference because the loader can outlive the manager.
    engine::Ref<SafeCSObjectPoolManager> self(this);
    beforeLoadId_ = loader_->beforeSceneLoad.Connect([self] {
        if (self) self->BeforeSceneLoad();
    });
}

void SafeCSObjectPoolManager::OnDestroy() {
    // Unsubscribe only while the loader still exists.
    if (loader_ != nullptr && loader_ == SceneLoaderEvents::Instance()) loader_->beforeSceneLoad.Disconnect(beforeLoadId_);
    loader_ = nullptr;
}

}  // namespace core
