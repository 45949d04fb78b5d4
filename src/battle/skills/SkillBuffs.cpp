/*
 * Each buff adjusts one timing or magazine value on a container's condition, or the container's
 * own charge time, and reverts it by running the same arithmetic with the sign flipped. Attack and
 * charge speed are added as rates, uses per second, and turned back into seconds; cool-down and
 * reload work in shares of the configured time. Where an interval changes, the wait already
 * running is rescaled too, and an attack speed change is also passed down to the container's
 * skills.
 */
#include "battle/skills/SkillBuffs.h"

#include <algorithm>
#include <stdexcept>

namespace battle::skills {

using sim::FP;

namespace {

// A wait still running stretches or shrinks with the interval; one already over stays over.
void RescaleRemainingWait(AttackIntervalSkillCondition& c, FP now, FP oldInterval, FP newInterval) {
    // With now 10, nextCanTime 12 and the interval going from 2 to 1, the 2 seconds left become 1
    // and the next use moves to 11.
    if (c.nextCanTime > now) c.nextCanTime = now + (c.nextCanTime - now) * (newInterval / oldInterval);
}

}  // namespace

// Seconds can't simply be added, so the interval is inverted, the rate added, and the sum inverted
// again: 0.5 s is 2 per second, plus 2 gives 4, so 0.25 s.
void AttackIntervalSkillBuff::Change(SkillContainer& container, FP rateDelta, bool mustHaveInterval) {
    AttackIntervalSkillCondition* c = container.attackIntervalSkillCondition;
    if (c == nullptr) {
        // Adding to a container without a cool-down is an error; removing from one is a quiet
        // no-op.
        if (mustHaveInterval) throw std::runtime_error("SkillContainer " + container.row->Id + " 没有AttackIntervalSkillCondition");
        return;
    }
    // Read before the setter overwrites it, since the rescaling below needs the ratio of new to
    // old.
    const FP old = c->attackDeltaTime();
    if (container.row->Id == kGluttonyContainer) {
        // This container keeps its unfloored interval aside; a negative total rate changes nothing.
        if (c->tempAttackDeltaTime == FP::Zero) c->tempAttackDeltaTime = c->attackDeltaTime();
        const FP rate = FP::One / c->tempAttackDeltaTime + rateDelta;
        if (rate >= FP::Zero) c->attackDeltaTime(FP::One / rate);
        c->tempAttackDeltaTime = FP::One / rate;
    } else {
        c->attackDeltaTime(FP::One / (FP::One / c->attackDeltaTime() + rateDelta));
    }
    // Uses limitAttackDeltaTime, the value after the floor, so wait and skills follow the interval
    // really in force.
    RescaleRemainingWait(*c, container.World().now(), old, c->limitAttackDeltaTime);
    ChangeSkills(container.skills, c->limitAttackDeltaTime);
    ChangeSkills(container.accumlateSkills, c->limitAttackDeltaTime);
}

void AttackIntervalSkillBuff::ChangeSkills(std::vector<std::unique_ptr<BaseSkill>>& skills, FP interval) {
    for (auto& skill : skills) ChangeSkill(*skill, interval);
}

// Extra skills nest, so the change recurses through them. An extra skill with a ratio entry gets
// its delay from the interval, ratio 0.5 at 0.4 s giving 0.2 s; one beyond the ratio list keeps
// its delay.
void AttackIntervalSkillBuff::ChangeSkill(BaseSkill& skill, FP interval) {
    skill.RescaleDamageTimes(interval);
    for (std::size_t i = 0; i < skill.extraSkillArray.size(); ++i) {
        if (i < skill.extraSkillDelayTimeAndAttackDeltaTimeRatio.size()) {
            skill.extraSkillDelayTimeArray[i] = skill.extraSkillDelayTimeAndAttackDeltaTimeRatio[i] * interval;
        }
        ChangeSkill(*skill.extraSkillArray[i], interval);
    }
}

void CoolingTimeSkillBuff::Change(SkillContainer& container, FP fraction) {
    AttackIntervalSkillCondition* c = container.attackIntervalSkillCondition;
    if (c == nullptr) return;
    const FP old = c->attackDeltaTime();
    // The running sum is kept without the floor, so reductions beyond it still count and removal
    // subtracts from the true total. With 10 s configured, two buffs of 0.2 lead to 8 and then 6.
    c->coolingTimeAttackDeltaTime = c->coolingTimeAttackDeltaTime + c->configAttackDeltaTime * fraction;
    const FP floor = c->configAttackDeltaTime * container.World().limits.coolingTimeReducePercentLimit;
    // The larger of floor and sum wins: with a limit of 0.7 the 6 s above is applied as 7 s, while
    // the sum stays 6.
    c->attackDeltaTime(floor > c->coolingTimeAttackDeltaTime ? floor : c->coolingTimeAttackDeltaTime);
    RescaleRemainingWait(*c, container.World().now(), old, c->attackDeltaTime());
}

void ReloadSkillBuff::Add(SkillContainer& container) {
    // The percentages of several buffs add up here uncapped; the cap is applied when SetReloadTime
    // derives the time from the sum.
    if (auto* b = container.bulletNumSkillCondition) b->reloadTimeReducePercent(b->reloadTimeReducePercent() + reloadPercent);
}

void ReloadSkillBuff::Remove(SkillContainer& container) {
    if (auto* b = container.bulletNumSkillCondition) b->reloadTimeReducePercent(b->reloadTimeReducePercent() - reloadPercent);
}

void AddBulletNumSkillBuff::Add(SkillContainer& container) {
    BulletNumSkillCondition* b = container.bulletNumSkillCondition;
    if (b == nullptr) return;
    const int before = b->curCilp;
    b->clipCapacity += addBulletNum;
    if (b->clipCapacity < 1) {
        b->clipCapacity = 1;
        IsReuceOne = true;
    }
    // The rounds left move with the capacity but never above it: 4 of 10 plus 5 becomes 9 of 15.
    b->curCilp = std::min(b->clipCapacity, before + addBulletNum);
    if (before < 0 && b->curCilp >= 1) b->StopReload();
}

void AddBulletNumSkillBuff::Remove(SkillContainer& container) {
    BulletNumSkillCondition* b = container.bulletNumSkillCondition;
    if (b == nullptr) return;
    if (IsReuceOne) {
        // The clamp to 1 in Add took less than addBulletNum asked. For 5 minus 5 raised from 0 to
        // 1, this gives back 4 and lands on 5 again.
        b->clipCapacity -= addBulletNum + 1;
        b->curCilp -= addBulletNum + 1;
        if (const auto row = config::SkillConditionConfig::Current().TryGet(b->row->Id)) {
            // A deeper cut would overshoot: 3 minus 5 was raised to 1, and giving back 4 makes 5,
            // so the row's 3 caps it.
            if (row->ClipCapacity < b->clipCapacity) {
                b->clipCapacity = row->ClipCapacity;
                b->curCilp = row->ClipCapacity;
            }
        }
        IsReuceOne = false;
        return;
    }
    b->clipCapacity -= addBulletNum;
    b->curCilp -= addBulletNum;
}

void AddAccumlateSpeedSkillBuff::Change(SkillContainer& container, FP rateDelta) {
    // Zero charge time has no rate to add to and would divide by zero.
    if (container.accumlateTime == FP::Zero) return;
    container.accumlateTime = FP::One / (FP::One / container.accumlateTime + rateDelta);
    // Has to follow the new charge time, so it is recomputed last.
    container.CalculateAccumlateWarningBeginDeltaTime();
}

}  // namespace battle::skills
