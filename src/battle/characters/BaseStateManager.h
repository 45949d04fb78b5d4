#pragma once
// What a character may do at this moment. Four timed own states (operation, use of equipment
// and skills, damage, rotation), a buff layer of the first three that buffs raise for as long
// as they last, a stack of timed warning states, a timed flying flag and a charging flag.
// The effective state of a kind is the larger of the own state and the buff layer. Timed
// states keep absolute end times on the simulation clock and return to rest in the late update
// of the first tick at or after their end; Dead never expires by time.

#include <functional>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterStates.h"
#include "battle/characters/MultiStateController.h"
#include "core/events/IPoolObj.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/FP.h"

namespace battle {

class PropertyHolder;

class BaseStateManager : public sim::TandemBehaviour,
                         public sim::IAddTrackingObj,
                         public IPropertyHolderProcess,
                         public core::IPoolObj {
public:
    using OperationStateListener = std::function<void(OperationMoveState, sim::FP, bool)>;

    BaseStateManager();

    OperationMoveState baseOperationState = OperationMoveState::Normal;
    OperationUseEquipmentAndSkillState baseUseEquipmentState = OperationUseEquipmentAndSkillState::CanUse;
    MultiStateController warningState;
    bool isFlyY = false;
    OperationMoveState _curOperationState = OperationMoveState::Normal;
    OperationUseEquipmentAndSkillState _curUseEquipmentState = OperationUseEquipmentAndSkillState::CanUse;
    DamageState _curDamageState = DamageState::Normal;
    OperationRotateState _curRotateState = OperationRotateState::CanRotate;
    OperationMoveState curBuffSkillOperationState = OperationMoveState::Normal;
    OperationUseEquipmentAndSkillState curBuffSkillUseEquipmentState = OperationUseEquipmentAndSkillState::CanUse;
    DamageState curBuffSkillDamageState = DamageState::Normal;
    sim::FP timeToNormalDamageState;
    sim::FP timeToCanUseEquipmentState;
    sim::FP timeToNormalState;
    sim::FP timeToCanRotateState;
    sim::FP flyYEndTime;
    bool isAccumlate = false;
    // Told of every accepted operation state (the presentation subscribes).
    std::vector<OperationStateListener> onSetOperationState;

    [[nodiscard]] OperationMoveState curOperationState() const { return MaxState(_curOperationState, curBuffSkillOperationState); }
    [[nodiscard]] OperationUseEquipmentAndSkillState curUseEquipmentState() const {
        return MaxState(_curUseEquipmentState, curBuffSkillUseEquipmentState);
    }
    [[nodiscard]] DamageState curDamageState() const { return MaxState(_curDamageState, curBuffSkillDamageState); }
    [[nodiscard]] OperationRotateState curRotateState() const { return _curRotateState; }

    // ---- predicates ----
    [[nodiscard]] virtual bool CanBeCollideByBullet() const;
    [[nodiscard]] virtual bool CanBeHurt() const;
    [[nodiscard]] virtual bool CanUse() const;
    [[nodiscard]] virtual bool CanUseSkill() const;
    [[nodiscard]] virtual bool CanUseSkillMonster() const;
    [[nodiscard]] virtual bool CanRotate() const;
    [[nodiscard]] virtual bool CanMove() const;
    [[nodiscard]] virtual bool CanRunAITree() const;
    [[nodiscard]] virtual bool CanAddOtherSpeed() const;
    [[nodiscard]] virtual bool CanAddSpecialSpeed(OperationMoveState state) const;
    [[nodiscard]] virtual bool IsDead() const;

    // ---- setters (durations in seconds) ----
    void SetOpeationState(OperationMoveState state, sim::FP lastTime, bool isBehurt);
    void SetRotateState(sim::FP lastTime);
    void SetCannotUseState(sim::FP lastTime);
    void SetDamageState(DamageState damageState, sim::FP lastTime);
    bool SetFlyY(sim::FP lastTime);
    void SetIsAccumlate(bool value) { isAccumlate = value; }
    [[nodiscard]] bool GetisAccumlate() const { return isAccumlate; }
    int SetWarningState(WarningState state, sim::FP lastTime);
    void RemoveWarningState(int number) { warningState.RemoveStateIndex(number); }
    void SetBuffSkillOperationState(OperationMoveState state);
    void SetBuffSkillUseEquipmentState(OperationUseEquipmentAndSkillState state);
    void SetBuffSkillDamageState(DamageState state);
    void ResetBuffSkillOperationState() { curBuffSkillOperationState = OperationMoveState::Normal; }
    void ResetBuffSkillUseEquipmentState() { curBuffSkillUseEquipmentState = OperationUseEquipmentAndSkillState::CanUse; }
    void ResetBuffSkillDamageState() { curBuffSkillDamageState = DamageState::Normal; }
    void ResetOpeationState();
    void ResetRotateState() { _curRotateState = OperationRotateState::CanRotate; }
    void ResetCannotUseState() { _curUseEquipmentState = baseUseEquipmentState; }
    void ResetDamageState() { _curDamageState = DamageState::Normal; }

    // ---- lockstep, holder and pool ----
    void OnSyncedLateUpdate() override;
    void InitAfterPropertyHolderStart() override;
    void InitAfterPropertyHolderStartNextFrame() override {}
    void OnCharacterDead() override;
    void OnCharacterReborn() override;
    void OnCharacterDestroy() override {}
    void PoolStartImmediately() override;
    void PoolStart() override {}
    void ResetObj() override;

protected:
    void Awake() override;

private:
    [[nodiscard]] WarningState Warning() const { return static_cast<WarningState>(warningState.curState); }
    PropertyHolder* holder_ = nullptr;  // on the same object
};

}  // namespace battle
