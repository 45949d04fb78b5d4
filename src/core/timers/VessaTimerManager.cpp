#include "core/timers/VessaTimerManager.h"

#include "core/appstate/SystemStateManager.h"
#include "core/singletons/SingletonManager.h"
#include "platform/engine/World.h"

namespace core {

VessaTimerManager& VessaTimerManager::Instance() { return SingletonManager::GetInstance<VessaTimerManager>(false); }

// The component is made by the engine before it is on an object, so the clock is read through
// the world of the moment rather than captured.
VessaTimerManager::VessaTimerManager() : timers_([] { return engine::World::Current().RealtimeSinceStartup(); }) {}

void VessaTimerManager::Update() {
    if (SystemStateManager::Instance().isChangingScene) return;
    timers_.Advance();
}

}  // namespace core
