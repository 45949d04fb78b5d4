/*
 * Tells the skill controller and the broadphase when a scene change is under way, by installing
 * small query functions through a HookScope. The skill side asks the level's triggers, the
 * broadphase asks the system state, and each half can be installed alone.
 */
#include "battle/match/SceneChangeSeams.h"

#include "battle/level/TriggerManager.h"
#include "battle/skills/BaseSkillController.h"
#include "core/appstate/SystemStateManager.h"
#include "core/audio/AudioClipManager.h"
#include "sim/broadphase/FastPhysicsManager.h"

namespace match {

namespace {

bool TriggerManagerChangesScene() {
    const battle::level::TriggerManager* triggers = battle::level::TriggerManager::Instance();
    // Without a trigger manager the answer is no change.
    return triggers != nullptr && triggers->IsChangeScene();
}

bool SceneLoaderChangesScene() { return core::SystemStateManager::Instance().isChangingScene; }

// The broadphase's query is set through its setter: this names it among the layered hooks.
constexpr int kBroadphaseQueryKey = 0;

}  // namespace

void InstallLevelEndStop(engine::HookScope& hooks) {
    using battle::skills::BaseSkillController;
    hooks.Layer(BaseSkillController::isChangingScene, &TriggerManagerChangesScene);
    hooks.Layer(BaseSkillController::pauseAllEffectSounds, &core::AudioClipManager::PausePlayingEffectSound);
}

void InstallSceneLoadQuery(engine::HookScope& hooks) {
    // Only the key's address matters, not its value. The second function clears the query instead
    // of restoring an earlier one.
    hooks.LayerBy(&kBroadphaseQueryKey, [] { sim::FastPhysicsManager::SetSceneChangeQuery(&SceneLoaderChangesScene); },
                  [] { sim::FastPhysicsManager::SetSceneChangeQuery(nullptr); });
}

void InstallSceneChangeSeams(engine::HookScope& hooks) {
    InstallLevelEndStop(hooks);
    InstallSceneLoadQuery(hooks);
}

}  // namespace match
