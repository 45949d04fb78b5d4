/*
 * Carries out a filled hit or heal record on the character it reached, changing health before
 * anything else because the later steps depend on whether the character still lives. A survivor
 * then gets its push, states and buffs, and the acting side's buff-count checks run on it; a
 * character killed by the hit gets only the push and the sprite flight. The attacker's own states
 * and lunge are a separate call, made with the same record. A zero time in a record leaves the
 * matching state untouched, and parts a character lacks are passed over.
 */
#include "battle/characters/DamageManager.h"

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/CharacterServices.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Logger.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;

namespace {

template <class T>
T* Part(PropertyHolder& h) {
    return h.GetGameObject().GetComponent<T>();
}

// A null probability list adds every buff without a draw. Otherwise an entry with chance 300 is
// added on a draw of 299 and skipped on 300. An entry beyond the end of the probability list is
// skipped before drawing, so the list lengths decide how many numbers are taken from the shared
// stream.
void AddBuffs(PropertyHolder& holder, const RowList<std::string>& buffs,
              const RowList<int>& probability, int addHolderIndex, const std::function<void()>& afterEach) {
    if (!buffs || holder.cannotAddBuffSkillBySkill) return;
    IHitBuffs* skills = Part<IHitBuffs>(holder);
    if (!skills || !skills->isHaveBuffSkill()) return;
    for (std::size_t i = 0; i < buffs->size(); ++i) {
        const bool skip = probability && (i >= probability->size() || DamageRange(0, 1000) >= (*probability)[i]);
        if (!skip) skills->AddBuffSkill((*buffs)[i], addHolderIndex, 0);
        // Runs for skipped entries too: a heal listing three buffs checks its target three times,
        // whatever the draws gave.
        if (afterEach) afterEach();
    }
}

// The attacker's or healer's buff-count checks on the character it reached.
void CheckTarget(int byHolderIndex, PropertyHolder& checked) {
    PropertyHolder* by = PropertyManager::Instance().GetHolder(byHolderIndex);
    if (ITargetBuffChecks* checks = by != nullptr ? Part<ITargetBuffChecks>(*by) : nullptr) checks->CheckTarget(checked);
}

}  // namespace

DamageManager& DamageManager::Instance() {
    static DamageManager instance;
    return instance;
}

void DamageManager::Damage(DamageParam& p) {
    bool killed = false;
    if (BaseHealth* health = p.beHurtCol.health) {
        // Has to be read before the health changes. A hit taking HP from 30 to 0 counts as the
        // kill; a further hit on the same body finds 0 already and moves nothing.
        const bool wasAlive = health->curHP() != 0;
        health->Damage(p);
        killed = wasAlive && health->curHP() == 0;
    }
    PropertyHolder* holder = p.beHurtCol.holder;
    // An object with health but no character is finished once its health has changed.
    if (!holder) return;
    IHitMotion* motion = Part<IHitMotion>(*holder);
    if (holder->isDead()) {
        if (killed && motion) {
            // Keeps the direction and replaces the strength: a push of (3, 4) with a kill speed of
            // 10 becomes about (6, 8). The result is written into the caller's record.
            if (p.killBeatBackSpeed != FP(0)) p.beatBackSpeed = p.beatBackSpeed.normalized() * p.killBeatBackSpeed;
            motion->AddOtherSpeed(p.beatBackSpeed, true);
        }
        if (killed) {
            if (ICharacterHitView* view = Part<ICharacterHitView>(*holder)) view->SetFlyYOffset(p);
        }
        return;
    }
    if (motion) motion->AddOtherSpeed(p.beatBackSpeed, false);
    if (BaseStateManager* s = holder->stateManager()) {
        if (p.beHurtOpeationTime != FP(0)) s->SetOpeationState(p.beHurtOperationState, p.beHurtOpeationTime, true);
        if (p.beHurtCannotUseTime != FP(0)) s->SetCannotUseState(p.beHurtCannotUseTime);
        if (p.spriteYOffset) {
            // Too short a list ends the hit here, after health, push and states were applied but
            // before the buffs and the target check.
            if (p.spriteYOffset->size() < 2) {
                engine::Logger::Error("damage: spriteYOffset needs 2 entries");
                return;
            }
            // The view starts the flight only if the state manager accepted the height.
            if (s->SetFlyY(core::Utils::ToMilliFP((*p.spriteYOffset)[1]))) {
                if (ICharacterHitView* view = Part<ICharacterHitView>(*holder)) view->SetFlyYOffset(p);
            }
        }
    }
    AddBuffs(*holder, p.beHurtAddBuffSkill, p.beHurtAddBuffSkillProbability, p.holderIndex, nullptr);
    CheckTarget(p.holderIndex, *holder);
}

void DamageManager::AddBlood(AddBloodParam& p) {
    // The cast also yields null for a null pointer, so one test covers missing health and health
    // of another kind. A dead character is not healed.
    auto* health = dynamic_cast<CharacterHealth*>(p.beAddBloodItem.health);
    PropertyHolder* holder = p.beAddBloodItem.holder;
    if (!health || !holder || holder->isDead()) return;
    if (!p.addBlood || p.addBlood->size() < 2) {
        engine::Logger::Error("heal: addBlood needs 2 entries");
        return;
    }
    health->AddHP((*p.addBlood)[0], (*p.addBlood)[1]);
    if (IHitMotion* motion = Part<IHitMotion>(*holder)) motion->AddOtherSpeed(p.beatBackSpeed, false);
    if (BaseStateManager* s = holder->stateManager()) {
        if (p.addBloodOperationStateTime != FP(0)) s->SetOpeationState(p.addBloodOperationState, p.addBloodOperationStateTime, false);
        if (p.addBloodBeHitCannotUseTime != FP(0)) s->SetCannotUseState(p.addBloodBeHitCannotUseTime);
    }
    // The check is tied to the buff entries here, so a heal without a buff list makes none, while
    // a hit checks its target once in either case.
    AddBuffs(*holder, p.addBloodAddBuffSkillToHit, p.addBloodAddBuffSkillToHitProbability, p.addBloodHolderIndex,
             [&p, holder] { CheckTarget(p.addBloodHolderIndex, *holder); });
    if (p.effect) {
        PropertyHolderCloneData data;
        data.holder = engine::Ref<PropertyHolder>(holder);
        for (const std::string& name : *p.effect) CharacterServices::Get().SpawnHealEffect(name, data);
    }
}

void DamageManager::HandleStateAndMoveSpeed(const DamageParam& p, int holderIndex, const sim::TDVector2& attackerMoveSpeed) {
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(holderIndex);
    if (!attacker) return;
    if (BaseStateManager* s = attacker->stateManager()) {
        // A Normal state is not applied even with a time set, unlike on the hurt side, where a
        // nonzero time is enough.
        if (p.operationState != OperationMoveState::Normal && p.operationTime != FP(0))
            s->SetOpeationState(p.operationState, p.operationTime, false);
        if (p.attackerCannotUseTime != FP(0)) s->SetCannotUseState(p.attackerCannotUseTime);
        if (p.damageStateTime != FP(0)) s->SetDamageState(p.damageState, p.damageStateTime);
        if (p.attackerCannotRotateTime != FP(0)) s->SetRotateState(p.attackerCannotRotateTime);
    }
    if (p.attackerMoveTime == FP(0)) return;
    const int index = holderIndex;
    const OperationMoveState state = p.operationState;
    const sim::TDVector2 speed = attackerMoveSpeed;
    const FP time = p.attackerMoveTime;
    // Captures copies and an index, not the record or the holder pointer: the record may be
    // overwritten for the next hit before the timer fires, and the attacker may be gone or dead by
    // then, which the fresh lookup catches.
    auto lunge = [index, state, speed, time](int) {
        PropertyHolder* h = PropertyManager::Instance().GetHolder(index);
        if (!h || h->isDead()) return;
        if (IHitMotion* motion = Part<IHitMotion>(*h)) motion->AddSpeedDuringSpecialState(state, speed, time);
    };
    // Without a timer the lunge starts at once and the delay is ignored.
    if (sim::SyncTimer* timer = sim::TandemManager::Timer())
        timer->SetTimer(lunge, p.attackerMoveDelayTime);
    else
        lunge(0);
}

}  // namespace battle
