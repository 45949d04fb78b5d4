/*
 * Holds the settings and small run state of the judging tasks. VisitFields exposes the settings,
 * OnAwake or OnStart prepares what a test compares with, and OnUpdate gives the answer.
 */
#pragma once
// Judging conditionals: tests of the character, its target or its recent history. They change
// nothing in the world except BeHurtConditional consuming the last attacker.

#include <vector>

#include "battle/ai/tasks/AiTasks.h"

namespace battle::ai {

class JudgeHPConditional : public AiTask<Conditional> {
public:
    void OnAwake() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    bool isTarget = false;
    // Plain hit points, or thousandths of the maximum when isPercent is set.
    int hp = 0;
    bool isPercent = false;
    sim::FP percent;
};

class JudgeTargetChangeConditional : public AiTask<Conditional> {
public:
    // The snapshot is taken once per start, so after a change OnUpdate keeps succeeding until a
    // restart or until the old target returns.
    void OnStart() override { targetIndex = bt ? bt->targetIndex : 0; }
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override { v.Bool("judgeIsHaveTarget", judgeIsHaveTarget); }
    bool judgeIsHaveTarget = false;
    int targetIndex = 0;
};

class JudgeWeaponTypeConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    int weaponType = 0;  // Far 0, Close 1
};

class BeHurtConditional : public AiTask<Conditional> {
public:
    void OnStart() override;
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override { v.Bool("isResetWhenSuccess", isResetWhenSuccess); }
    bool isResetWhenSuccess = true;
    // Cleared by the first OnStart and not set again, which limits the reset there to one.
    bool isFirst = true;
};

class StateConditional : public AiTask<Conditional> {
public:
    TaskStatus OnUpdate() override;
    void VisitFields(FieldVisitor& v) override;
    std::vector<int> stateList;  // OperationMoveState

protected:
    // A null unit is in no list, so both state tests fail without a unit.
    [[nodiscard]] bool InList(const IAiUnit* unit) const;
};

class TargetStateConditional : public StateConditional {
public:
    TaskStatus OnUpdate() override;
};

}  // namespace battle::ai
