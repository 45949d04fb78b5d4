/*
 * Keeps what a character may do at the moment as separate timed states for operation, equipment
 * use, damage, rotation, warning and flight. Setters store a state with its end time, the Can
 * methods combine the states into answers, and OnSyncedLateUpdate puts expired ones back.
 * Operation and damage states are ranked by their enum numbers, so the order of those enums is
 * part of the logic. A change of operation state also stops speeds on the physics controller,
 * which in turn asks this class before it moves, turns or pushes the character.
 */
#include "battle/characters/BaseStateManager.h"

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/TandemManager.h"

namespace battle {

using sim::FP;
using OMS = OperationMoveState;
using OUS = OperationUseEquipmentAndSkillState;

BaseStateManager::BaseStateManager() : warningState(this, "warningState") {}

void BaseStateManager::Awake() { holder_ = GetGameObject().GetComponent<PropertyHolder>(); }

bool BaseStateManager::CanBeCollideByBullet() const { return curDamageState() != DamageState::DontHurtAndNotCollideBullet; }

// OnlyOneBloodLeft still counts as hurtable, so hits go on being accepted in that state.
bool BaseStateManager::CanBeHurt() const {
    const DamageState d = curDamageState();
    return d == DamageState::Normal || d == DamageState::OnlyOneBloodLeft;
}

bool BaseStateManager::CanUse() const {
    return !isAccumlate && curUseEquipmentState() != OUS::CannotUse && curOperationState() != OMS::Dead && !isFlyY &&
           Warning() == WarningState::Normal;
}

// Differs from CanUse in ignoring CannotUse, so a lock from SetCannotUseState does not change this
// answer.
bool BaseStateManager::CanUseSkill() const {
    return !isAccumlate && curOperationState() != OMS::Dead && !isFlyY && Warning() == WarningState::Normal;
}

// Looks only at the equipment state; charging, death, flight and warnings are not considered.
bool BaseStateManager::CanUseSkillMonster() const { return curUseEquipmentState() != OUS::CannotUse; }

bool BaseStateManager::CanRotate() const {
    const OMS op = curOperationState();
    const WarningState w = Warning();
    // The warning CannotMove still allows turning, as CannotRotate still allows moving in CanMove.
    // ForceCanRotate does not lift HardStraight or Dead, because all the conditions must hold.
    return op != OMS::HardStraight && op != OMS::Dead && _curRotateState != OperationRotateState::CannotRotate && !isFlyY &&
           (w == WarningState::Normal || w == WarningState::CannotMove);
}

bool BaseStateManager::CanMove() const {
    const OMS op = curOperationState();
    const WarningState w = Warning();
    return (op == OMS::Normal || op == OMS::SuperArmorCanMove) && !isFlyY &&
           (w == WarningState::Normal || w == WarningState::CannotRotate);
}

// The test of CanMove without the warning state, so the AI tree keeps running while a warning
// holds the character in place.
bool BaseStateManager::CanRunAITree() const {
    const OMS op = curOperationState();
    return (op == OMS::Normal || op == OMS::SuperArmorCanMove) && !isFlyY;
}

bool BaseStateManager::CanAddOtherSpeed() const {
    const OMS op = curOperationState();
    // HardStraight is accepted so that a character that cannot move can still be knocked back;
    // SuperArmorCanMove is not, which makes it resist pushes.
    return (op == OMS::Normal || op == OMS::HardStraight) && !isFlyY;
}

// Needs an exact match: a speed meant for a weaker or harder state than the current one is
// refused.
bool BaseStateManager::CanAddSpecialSpeed(OMS state) const { return state == curOperationState() && !isFlyY; }

bool BaseStateManager::IsDead() const { return curOperationState() == OMS::Dead; }

void BaseStateManager::SetOpeationState(OMS state, FP lastTime, bool isBehurt) {
    // A weaker state is ignored without telling the listeners. An equal one passes and restarts
    // the timer, even to an earlier end: at time 10, a length of 1 turns an end of 12 into 11.
    if (static_cast<int>(state) < static_cast<int>(curOperationState())) return;
    // Stored before the speeds are removed and the listeners run, so code they call already works
    // with the new state.
    _curOperationState = state;
    timeToNormalState = sim::TandemManager::Time() + lastTime;
    if (ICharacterPhysics* physics = holder_ ? holder_->physicsController() : nullptr) {
        // A harder state stops the speed slots of every weaker state; Dead keeps the knock-backs.
        const int s = static_cast<int>(state);
        const int top = state == OMS::Dead ? 3 : s - 1;
        // A state numbered 3 clears slots 2, 1 and 0 and keeps slot 3 for its own speed. For state
        // 0 the loop does not run.
        for (int slot = top; slot >= 0; --slot) physics->RemoveSpeed(slot);
        if (state != OMS::Dead && s >= static_cast<int>(OMS::SuperArmorCanMove)) physics->RemoveOtherSpeed();
    }
    for (const OperationStateListener& listener : onSetOperationState) listener(state, lastTime, isBehurt);
}

// The sign picks the action: positive locks rotation, negative forces it free for that length, and
// zero changes nothing.
void BaseStateManager::SetRotateState(FP lastTime) {
    const FP now = sim::TandemManager::Time();
    if (lastTime > FP::Zero) {
        // A forced release outranks a lock, so a lock that arrives meanwhile is dropped and not
        // queued.
        if (_curRotateState == OperationRotateState::ForceCanRotate) return;
        _curRotateState = OperationRotateState::CannotRotate;
        timeToCanRotateState = now + lastTime;
    } else if (lastTime < FP::Zero) {
        _curRotateState = OperationRotateState::ForceCanRotate;
        // Subtracting the negative length gives an end in the future: at time 10, -0.5 ends at
        // 10.5.
        timeToCanRotateState = now - lastTime;
    }
}

// Follows the sign rule of SetRotateState.
void BaseStateManager::SetCannotUseState(FP lastTime) {
    const FP now = sim::TandemManager::Time();
    if (lastTime > FP::Zero) {
        if (curUseEquipmentState() == OUS::ForceCanUse) return;
        _curUseEquipmentState = OUS::CannotUse;
        timeToCanUseEquipmentState = now + lastTime;
        // Only a lock that takes effect interrupts charging weapons and running skills; a forced
        // release leaves them alone.
        if (holder_) {
            if (ICharacterEquipment* e = holder_->equipmentManager()) e->StopAllWeaponAccumlate();
            if (ICharacterSkills* s = holder_->skillController()) s->StopAllSkillContainers();
        }
    } else if (lastTime < FP::Zero) {
        _curUseEquipmentState = OUS::ForceCanUse;
        timeToCanUseEquipmentState = now - lastTime;
    }
}

void BaseStateManager::SetDamageState(DamageState damageState, FP lastTime) {
    // As with operation states, a weaker one is ignored and an equal one restarts the timer.
    if (static_cast<int>(damageState) < static_cast<int>(_curDamageState)) return;
    _curDamageState = damageState;
    timeToNormalDamageState = sim::TandemManager::Time() + lastTime;
}

bool BaseStateManager::SetFlyY(FP lastTime) {
    if (holder_ && holder_->propertyConfigRow && holder_->propertyConfigRow->HolderType == 1) return false;
    // CanAddOtherSpeed is false during flight, so a second call can neither restart nor lengthen
    // it. The caller learns from the result whether the flight began.
    if (!CanAddOtherSpeed()) return false;
    flyYEndTime = sim::TandemManager::Time() + lastTime;
    isFlyY = true;
    return true;
}

int BaseStateManager::SetWarningState(WarningState state, FP lastTime) {
    return warningState.AddState(static_cast<int>(state), lastTime);
}

// The buff states only rise through these setters, so a weaker buff cannot lower what a stronger
// one set; ResetObj brings them back down.
void BaseStateManager::SetBuffSkillOperationState(OMS state) {
    curBuffSkillOperationState = MaxState(curBuffSkillOperationState, state);
}

void BaseStateManager::SetBuffSkillUseEquipmentState(OUS state) {
    curBuffSkillUseEquipmentState = MaxState(curBuffSkillUseEquipmentState, state);
}

void BaseStateManager::SetBuffSkillDamageState(DamageState state) {
    curBuffSkillDamageState = MaxState(curBuffSkillDamageState, state);
}

void BaseStateManager::ResetOpeationState() {
    // Skips the speed removal and the listeners of SetOpeationState. Dead is kept, so this cannot
    // revive a character.
    if (curOperationState() != OMS::Dead) _curOperationState = baseOperationState;
}

void BaseStateManager::OnSyncedLateUpdate() {
    const FP now = sim::TandemManager::Time();
    // Dead needs its own test because OnCharacterDead sets it with a length of zero; by time alone
    // it would end at the next late update. The other states return to the configured base, which
    // need not be Normal.
    if (curOperationState() != baseOperationState && now >= timeToNormalState && curOperationState() != OMS::Dead) {
        _curOperationState = baseOperationState;
    }
    if (curUseEquipmentState() != baseUseEquipmentState && now >= timeToCanUseEquipmentState) {
        _curUseEquipmentState = baseUseEquipmentState;
    }
    if (curDamageState() != DamageState::Normal && now >= timeToNormalDamageState) _curDamageState = DamageState::Normal;
    if (_curRotateState != OperationRotateState::CanRotate && now >= timeToCanRotateState) {
        _curRotateState = OperationRotateState::CanRotate;
    }
    warningState.Update();
    // Ends on the first late update at or after the end time, like the timers above.
    if (isFlyY && flyYEndTime <= now) isFlyY = false;
}

void BaseStateManager::InitAfterPropertyHolderStart() {
    // Looks again in case Awake has not found the holder.
    if (!holder_) holder_ = GetGameObject().GetComponent<PropertyHolder>();
    if (holder_ && holder_->propertyConfigRow) {
        baseOperationState = static_cast<OMS>(holder_->propertyConfigRow->BaseOperationState);
        baseUseEquipmentState = static_cast<OUS>(holder_->propertyConfigRow->BaseUseEquipmentState);
    }
    _curDamageState = DamageState::Normal;
    warningState.Init(0);
    warningState.AddTracking();
    sim::StateTracker::AddTracking(this);
}

void BaseStateManager::OnCharacterDead() { SetOpeationState(OMS::Dead, FP::Zero, false); }

// Assigned directly, because SetOpeationState would refuse a state that ranks below Dead.
void BaseStateManager::OnCharacterReborn() { _curOperationState = baseOperationState; }

void BaseStateManager::PoolStartImmediately() { _curOperationState = OMS::Normal; }

// Leaves _curOperationState to PoolStartImmediately.
void BaseStateManager::ResetObj() {
    _curUseEquipmentState = OUS::CanUse;
    _curDamageState = DamageState::Normal;
    _curRotateState = OperationRotateState::CanRotate;
    curBuffSkillOperationState = OMS::Normal;
    curBuffSkillUseEquipmentState = OUS::CanUse;
    curBuffSkillDamageState = DamageState::Normal;
    warningState.ResetObj();
    timeToNormalDamageState = FP::Zero;
    timeToCanUseEquipmentState = FP::Zero;
    timeToNormalState = FP::Zero;
    timeToCanRotateState = FP::Zero;
    // Listeners do not survive the pool, so they must register again for the next use.
    onSetOperationState.clear();
    isAccumlate = false;
    isFlyY = false;
}

}  // namespace battle
