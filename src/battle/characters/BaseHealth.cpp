/*
 * Takes hits off a shield and HP pair and grows the shield back over simulated time. Damage is the
 * entry: it filters the hit, lets DamageType work out and subtract the points, tells the
 * listeners, then either ends the object or schedules the shield's return. OnSyncedUpdate picks
 * that schedule up through recoverShieldTime. ResetObj empties the object for the pool, and at
 * zero HP and shield Damage ignores it.
 */
#include "battle/characters/BaseHealth.h"

#include <algorithm>

#include "battle/characters/CharacterServices.h"
#include "battle/characters/DamageCalculation.h"
#include "battle/characters/PropertyHolder.h"
#include "core/events/EventDispatcher.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;

FP HealthTime() { return sim::TandemManager::Instance() ? sim::TandemManager::Time() : FP(0); }
int HealthTicks() { return sim::TandemManager::Instance() ? sim::TandemManager::Ticks() : 0; }

// Waited once after a hit, before the first point; later points are spaced by recoverOneShieldTime
// alone.
FP BaseHealth::RecoverShieldAfterBeHurtDeltaTime() { return core::Utils::ToMilliFP(2000); }

void BaseHealth::Awake() {
    if (auto* item = GetGameObject().GetComponent<sim::FastPhysicsItem>()) item->customData3 = engine::Ref<engine::Object>(this);
}

void BaseHealth::OnSyncedStart() { beginDamageTime = HealthTime() + FP::EN1; }

void BaseHealth::RaiseStateChange() {
    for (auto& f : onStateChange) f();
}

void BaseHealth::Damage(DamageParam& param) {
    if (curHP() + curShield() == 0) return;
    if (HealthTime() < beginDamageTime) return;
    const int truelyDamageNum = DamageType(param);
    // The points are already taken here, so listeners read the new HP and shield.
    for (auto& f : onHurt) f(param, truelyDamageNum);
    if (truelyDamageNum > 0) {
        lastBeHurtTick = HealthTicks();
        lastHurtHolderIndex = param.holderIndex;
    }
    RaiseStateChange();
    if (curHP() == 0) {
        for (auto& f : onHpZero) f();
        OnHPZero(param);
        return;
    }
    // A hit of 0 points, as on an invincible object, gets here too and restarts the wait.
    if (recoverOneShieldTime != FP(-1)) recoverShieldTime = HealthTime() + RecoverShieldAfterBeHurtDeltaTime() + recoverOneShieldTime;
}

int BaseHealth::DamageType(DamageParam& param) {
    if (isInvincible) return 0;
    const HitAmount hit = CalculateHitAmount(param, *this);
    if (hit.amount != 0) {
        if (const std::string_view name = BeHurtEventName(); !name.empty())
            core::EventDispatcher::Instance().Dispatcher(name, hit.amount, hit.isCritical, hit.attacker);
        if (hit.attacker && !hit.attacker->isDead()) {
            if (auto* t = hit.attacker->GetGameObject().GetComponent<IHitTriggers>()) t->OnAttackHit(param, hit.isCritical);
        }
    }
    const int d = hit.amount;
    // Shield 3 hit for 5 drops to 0, HP stays untouched and 5 is still returned.
    if (curShield() != 0) {
        SetCurShield(std::max(0, curShield() - d));
    } else {
        DamageHp(d);
        if (curHP() < 0) SetCurHP(0);
    }
    return d;
}

void BaseHealth::OnHPZero(DamageParam& param) {
    (void)param;
    CharacterServices::Get().SyncReturn(GetGameObject());
}

void BaseHealth::ResetObj() {
    isInvincible = false;
    lastBeHurtTick = 0;
    lastHurtHolderIndex = 0;
    // Listeners belong to the finished use; left in place they would also fire for the next one.
    onHurt.clear();
    onHpZero.clear();
    onStateChange.clear();
    recoverShieldTime = FP(0);
    SetCurHP(0);
    SetCurShield(0);
}

void BaseHealth::OnSyncedUpdate() {
    if (recoverShieldTime == FP(0) || curHP() == 0 || recoverShieldTime > HealthTime()) return;
    SetCurShield(std::min(curShield() + 1, maxShield));
    OnShieldRecovered();
    RaiseStateChange();
    // At spacing 1, a shield of 1 out of 3 becomes 2 now and 3 one unit later; then 0 stops the
    // recovery until another hit sets it.
    recoverShieldTime = curShield() < maxShield ? HealthTime() + recoverOneShieldTime : FP(0);
}

}  // namespace battle
