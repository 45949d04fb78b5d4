/*
 * Sets when a combo container may be used again, choosing between the short chain step and the
 * full attack interval. Both kinds of use go through ComboStep, which reads the container's chain
 * position and windows; without a container they fall back to the plain interval. One timer at
 * most stands for the open window, and its firing starts the full interval.
 */
#include "battle/skills/AttackIntervalComboSkillCondition.h"

#include "battle/skills/SkillContainer.h"

namespace battle::skills {

using sim::FP;

const SkillContainer& AttackIntervalComboSkillCondition::Container() const {
    // Containers create their conditions with themselves as the container.
    return *static_cast<const SkillContainer*>(skillContainer);
}

void AttackIntervalComboSkillCondition::Use(int holderIndex) {
    if (skillContainer == nullptr) {
        AttackIntervalSkillCondition::Use(holderIndex);
        return;
    }
    ComboStep(false);
}

void AttackIntervalComboSkillCondition::UseAccumlateSkill(int holderIndex) {
    if (skillContainer == nullptr) {
        AttackIntervalSkillCondition::Use(holderIndex);
        return;
    }
    ComboStep(true);
}

void AttackIntervalComboSkillCondition::ComboStep(bool isAccumlate) {
    // A use inside the window cancels its timer, which would otherwise impose the full interval in
    // the middle of the chain.
    if (refreshNextCanTimeTimerIndex != -1) {
        world_->timer->RemoveTimer(refreshNextCanTimeTimerIndex);
        attackDeltaTimeF(attackDeltaTime().AsFloat());
    }
    const SkillContainer& c = Container();
    const FP now = world_->now();
    const FP deadline = isAccumlate ? c.nextAccumlateSkillTime : c.nextSkillTime;
    // Past the deadline the chain starts over: -1 makes the next index 0.
    const int index = now > deadline ? -1 : (isAccumlate ? c.nextAccumlateSkillIndex : c.nextSkillIndex);
    const bool hasWindows = isAccumlate ? c.hasNextAccumlateSkillValidTime : c.hasNextSkillValidTimes;
    const auto& windows = isAccumlate ? c.nextAccumlateSkillValidTime : c.nextSkillValidTimes;
    const std::size_t count = isAccumlate ? c.accumlateSkills.size() : c.skills.size();
    const auto next = static_cast<std::size_t>(index + 1);
    // The last skill opens no window. With three skills, index -1 gives next 0 and chains (3 !=
    // 1), while index 1 gives next 2 and takes the full interval (3 == 3).
    if (hasWindows && count != next + 1 && next < windows.size()) {
        attackDeltaTimeF(0.5f);
        nextCanTime = now + kChainStep;
        if (onUse) onUse();
        FP window = windows[next];
        if (isAccumlate) window = window + c.accumlateTime;
        NewnextSkillValidDelayTime = window;
        NewnextSkillValid = now + window;
        // With a use at 10 s and a window of 1.2 s, the next use is allowed from 10.5 s; if none
        // comes, the timer fires at 11.2 s and the full interval counts from there.
        refreshNextCanTimeTimerIndex = world_->timer->SetTimer(
            [this](int) {
                attackDeltaTimeF(attackDeltaTime().AsFloat());
                nextCanTime = world_->now() + limitAttackDeltaTime;
                refreshNextCanTimeTimerIndex = -1;
            },
            window);
        return;
    }
    AttackIntervalSkillCondition::Use(0);
}

}  // namespace battle::skills
