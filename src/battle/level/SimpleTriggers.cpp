/*
 * Refines the base firing in two ways: one trigger disables itself after a successful firing until
 * ResetTrigger's timer re-arms it, the other flips its state each time it fires.
 */
#include "battle/level/SimpleTriggers.h"

#include "battle/characters/PropertyHolder.h"

#include "battle/level/TriggerManager.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Logger.h"
#include "platform/render/Animator.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::level {

using sim::FP;
using sim::TandemManager;

bool OnceTrigger::Trigger(PropertyHolder& holder) {
    // A refused firing returns before the disabling below, so the trigger stays ready.
    if (!BaseTrigger::Trigger(holder)) return false;
    SetTriggerEnable(false);
    inBroadphase_ = false;
    onTriggerStateChange.Emit(isOn);
    return true;
}

void OnceTrigger::ResetTrigger(FP delayActiveTime) {
    // The timer holds a Ref instead of the bare pointer, because the trigger may be gone when the
    // delay ends.
    engine::Ref<OnceTrigger> self(this);
    TandemManager::Timer()->SetTimer(
        [self](int) {
            if (OnceTrigger* t = self.Get()) {
                t->itemEnabled_ = true;
                t->inBroadphase_ = true;
            }
        },
        delayActiveTime);
    // Runs at once, before the timer re-enables the trigger, so listeners hear "off" while it
    // still cannot fire.
    isOn = false;
    onTriggerStateChange.Emit(false);
}

void OnceTrigger::ResetAnimator() {
    engine::GameObject* sprite = GetGameObject().Find("Sprite");
    if (!sprite || !sprite->GetComponent<engine::SpriteRenderer>()) {
        engine::Logger::Error("找到Sprite,请检查是否包含有Sprite");
        return;
    }
    auto* animator = sprite->GetComponent<engine::Animator>();
    if (!animator) {
        engine::Logger::Error("该Sprite不包含Animator 动画");
        return;
    }
    animator->Play(RestAnimatorID, 0, 0.0f);
    // A step of zero time applies the first frame before the animator is disabled.
    animator->Step(0.0f);
    animator->SetEnabled(false);
}

bool SwitchTrigger::Trigger(PropertyHolder& holder) {
    // This override does not call the base Trigger, so it makes the check and records the tick
    // itself.
    if (!CanTrigger(holder)) return false;
    triggerTick = TandemManager::Ticks();
    isOn = !isOn;
    onTrigger.Emit();
    ScheduleEffect(holder, false);
    return true;
}

}  // namespace battle::level
