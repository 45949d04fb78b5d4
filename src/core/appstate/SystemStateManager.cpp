/*
 * Keeps the application-wide flags and passes screen changes on to the safe-area paddings. Init
 * ties isChangingScene to the scene loader's events, while the engine callbacks drive pause, quit
 * and the geometry check. Awake fills the static hooks through which paddings join and leave the
 * list that Update walks. The loader and the hooks can outlive the manager, so their handlers hold
 * a Ref and do nothing once it is gone.
 */
#include "core/appstate/SystemStateManager.h"

#include <algorithm>

#include "core/appstate/SceneLoaderEvents.h"
#include "core/singletons/SingletonManager.h"

namespace core {

SystemStateManager& SystemStateManager::Instance() { return SingletonManager::GetInstance<SystemStateManager>(true); }

void SystemStateManager::Init() {
    isChangingScene = false;
    isQuitApplication = false;
    Unsubscribe();  // a second Init does not subscribe twice
    // Init needs the loader to be registered already; without one the flags are cleared but no
    // event will change isChangingScene.
    SceneLoaderEvents* loader = SceneLoaderEvents::Instance();
    if (loader == nullptr) return;
    engine::Ref<SystemStateManager> self(this);
    subscription_.loader = loader;
    subscription_.before = loader->beforeSceneLoad.Connect([self] {
        if (self) self->isChangingScene = true;
    });
    subscription_.stopAudio = loader->StopEffectAudio.Connect([] {
        // The function is looked up when the event fires, so the sound manager may fill it in
        // after this subscription.
        if (PauseAllSound) PauseAllSound();
    });
    subscription_.after = loader->afterSceneLoaded.Connect([self] {
        if (self) self->isChangingScene = false;
    });
}

void SystemStateManager::Unsubscribe() {
    // Only a loader that is still the registered one is still there to unsubscribe from.
    if (subscription_.loader != nullptr && subscription_.loader == SceneLoaderEvents::Instance()) {
        subscription_.loader->beforeSceneLoad.Disconnect(subscription_.before);
        subscription_.loader->StopEffectAudio.Disconnect(subscription_.stopAudio);
        subscription_.loader->afterSceneLoaded.Disconnect(subscription_.after);
    }
    // The ids mean something only to the loader that gave them out, so they are forgotten together
    // with it; a second call then does nothing.
    subscription_ = {};
}

void SystemStateManager::Awake() {
    engine::Ref<SystemStateManager> self(this);
    SafeAreaHooks::RegisterPadding = [self](ISafePadding& p) {
        if (self) self->RegisterSafePadding(p);
    };
    SafeAreaHooks::RemovePadding = [self](ISafePadding& p) {
        if (self) self->RemoveSafePadding(p);
    };
}

void SystemStateManager::OnDestroy() { Unsubscribe(); }

// Must cover the same fields as Record: a field left out of either would make Update see a change
// on each call.
ScreenState SystemStateManager::Recorded() const {
    return ScreenState{LastSafeArea, LastScreenSize.x, LastScreenSize.y, LastOrientation};
}

void SystemStateManager::Record(const ScreenState& s) {
    LastSafeArea = s.safeArea;
    LastScreenSize = {s.width, s.height};
    LastOrientation = s.orientation;
}

void SystemStateManager::Start() {
    // Taking the first reading here keeps the first Update from treating the starting geometry as
    // a change.
    if (SafeAreaHooks::ReadScreen) Record(SafeAreaHooks::ReadScreen());
    if (SafeAreaHooks::RefreshRelativeSafeArea) SafeAreaHooks::RefreshRelativeSafeArea();
}

void SystemStateManager::Update() {
    if (!SafeAreaHooks::ReadScreen) return;
    ScreenState now = SafeAreaHooks::ReadScreen();
    if (now == Recorded()) return;
    // The new geometry is stored and the helper refreshed before the paddings run, so they can
    // work from current values.
    Record(now);
    if (SafeAreaHooks::RefreshRelativeSafeArea) SafeAreaHooks::RefreshRelativeSafeArea();
    // Paddings may withdraw during a refresh: walk a copy, skip the ones gone meanwhile.
    const std::vector<engine::Ref<ISafePadding>> paddings = safePaddingList_;
    for (const engine::Ref<ISafePadding>& ref : paddings) {
        ISafePadding* padding = ref.Get();
        if (padding == nullptr) continue;
        auto* behaviour = dynamic_cast<engine::Behaviour*>(padding);
        // An inactive padding misses this change; it is not remembered for later. One that is not
        // a Behaviour has no such state and is refreshed.
        if (behaviour != nullptr && !behaviour->IsActiveAndEnabled()) continue;
        padding->UpdateForGeometry();
    }
    // Dead entries are dropped only after a geometry change, so SafePaddingCount may include some
    // until then.
    std::erase_if(safePaddingList_, [](const engine::Ref<ISafePadding>& r) { return !r; });
}

void SystemStateManager::OnApplicationPause(bool paused) {
    // The flag is set before the signal, so subscribers already read the new state.
    isApplicaitonPause = paused;
    onApplicationPause.Emit(paused);
}

void SystemStateManager::OnApplicationQuit() {
    // Set first, so canCreateOnDestroy is already false for the subscribers.
    isQuitApplication = true;
    onApplicationQuit.Emit();
}

void SystemStateManager::RegisterSafePadding(ISafePadding& padding) {
    // Duplicates are not filtered: a padding registered twice is updated twice per change and
    // needs two removals, as RemoveSafePadding erases one entry per call.
    safePaddingList_.emplace_back(&padding);
}

void SystemStateManager::RemoveSafePadding(ISafePadding& padding) {
    auto it = std::find_if(safePaddingList_.begin(), safePaddingList_.end(),
                           [&](const engine::Ref<ISafePadding>& r) { return r.Get() == &padding; });
    if (it != safePaddingList_.end()) safePaddingList_.erase(it);
}

}  // namespace core
