/*
 * Tests run as conditions of the behavior tree, each settled at once with Success or Failure, not
 * Running. Units are looked up by index on each test, so no pointer to a target or attacker is
 * kept between ticks. A missing tree, unit or attacker counts as Failure.
 */
#include "battle/ai/tasks/JudgeTasks.h"

#include <algorithm>

#include "core/utils/UtilsMath.h"

namespace battle::ai {

namespace {
constexpr const char* kOperationMoveState[] = {"Normal", "HardStraight", "SuperArmorCanMove", "SuperArmor", "Dead"};
}  // namespace

void JudgeHPConditional::OnAwake() {
    AiTask::OnAwake();
    // Used when isPercent is set: hp is then thousandths of the maximum, so 300 becomes 0.3 and 30
    // of 100 hit points still passes.
    percent = core::Utils::ToMilliFP(hp);
}

TaskStatus JudgeHPConditional::OnUpdate() {
    IAiUnit* unit = isTarget ? (bt ? bt->world->Holder(bt->targetIndex) : nullptr) : holder;
    if (!unit) return TaskStatus::Failure;
    // A zero maximum divides to -1, below every threshold.
    const bool low = isPercent ? sim::FP(unit->Hp()) / sim::FP(unit->MaxHp()) <= percent : unit->Hp() <= hp;
    return low ? TaskStatus::Success : TaskStatus::Failure;
}

void JudgeHPConditional::VisitFields(FieldVisitor& v) {
    v.Bool("isTarget", isTarget);
    v.Int("hp", hp);
    v.Bool("isPercent", isPercent);
}

TaskStatus JudgeTargetChangeConditional::OnUpdate() {
    if (!bt) return TaskStatus::Failure;
    const bool yes = judgeIsHaveTarget ? bt->targetIndex != 0 : bt->targetIndex != targetIndex;
    return yes ? TaskStatus::Success : TaskStatus::Failure;
}

TaskStatus JudgeWeaponTypeConditional::OnUpdate() {
    const int kind = holder ? holder->WeaponKind() : -1;
    // The lower bound keeps the -1 of a missing character from matching a weaponType of -1.
    return kind >= 0 && kind == weaponType ? TaskStatus::Success : TaskStatus::Failure;
}

void JudgeWeaponTypeConditional::VisitFields(FieldVisitor& v) {
    static constexpr const char* kWeaponType[] = {"Far", "Close"};
    v.Enum("WeaponType", "weaponType", weaponType, kWeaponType);
}

void BeHurtConditional::OnStart() {
    // Forgets a hit from before the first start; later starts keep theirs, so damage taken between
    // runs can still answer.
    if (isFirst && isResetWhenSuccess && bt) bt->damageHolderIndex = 0;
    isFirst = false;
}

TaskStatus BeHurtConditional::OnUpdate() {
    if (!bt) return TaskStatus::Failure;
    IAiUnit* attacker = bt->world->Holder(bt->damageHolderIndex);
    // The window is open-ended: with 2 seconds, a hit at 10 counts at 11.9 but not at 12.
    if (!attacker || attacker->CannotSetAsTarget() || attacker->IsDead() || attacker->IsDisappear() ||
        !(bt->damageTime + FindEnemyConditional::RevengeValidTime > bt->Now())) {
        return TaskStatus::Failure;
    }
    // Uses up the attacker, so one hit gives one success.
    if (isResetWhenSuccess) bt->damageHolderIndex = 0;
    return TaskStatus::Success;
}

bool StateConditional::InList(const IAiUnit* unit) const {
    return unit && std::find(stateList.begin(), stateList.end(), unit->OperationState()) != stateList.end();
}

TaskStatus StateConditional::OnUpdate() { return InList(holder) ? TaskStatus::Success : TaskStatus::Failure; }

void StateConditional::VisitFields(FieldVisitor& v) { v.EnumList("OperationMoveState", "stateList", stateList, kOperationMoveState); }

TaskStatus TargetStateConditional::OnUpdate() {
    return bt && InList(bt->world->Holder(bt->targetIndex)) ? TaskStatus::Success : TaskStatus::Failure;
}

}  // namespace battle::ai
