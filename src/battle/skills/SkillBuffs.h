/*
 * Every buff here is set up with Init, applied to a container with Add and taken back with Remove.
 * Remove negates or subtracts the stored amount, so the amount must not change between the two
 * calls.
 */
#pragma once
// Container modifiers: attack speed, cool-down, reload time, magazine size and charge speed.
// Each undoes its own change on removal, so several stack in rate or percent space.

#include <memory>
#include <string>
#include <vector>

#include "battle/skills/SkillContainer.h"

namespace battle::skills {

// Works on the container's cool-down and on the timing of its skills, extra skills included.
class AttackIntervalSkillBuff final : public BaseSkillBuff {
public:
    // Row Id of the one container whose rate is summed on an unfloored interval.
    static constexpr const char* kGluttonyContainer = "Demon_Gluttony";

    void Init(sim::FP attacksPerSecond) { addAttackSpeed = attacksPerSecond; }
    void Add(SkillContainer& container) override { Change(container, addAttackSpeed, true); }
    void Remove(SkillContainer& container) override { Change(container, -addAttackSpeed, false); }

    // Static and public, so skills can be fitted to an interval without a buff at hand.
    static void ChangeSkills(std::vector<std::unique_ptr<BaseSkill>>& skills, sim::FP interval);
    static void ChangeSkill(BaseSkill& skill, sim::FP interval);

    // In attacks per second, not seconds.
    sim::FP addAttackSpeed;

private:
    static void Change(SkillContainer& container, sim::FP rateDelta, bool mustHaveInterval);
};

// Init takes a reduction as a positive fraction of the configured interval, 0.2 for a fifth; Add
// passes it on negated.
class CoolingTimeSkillBuff final : public BaseSkillBuff {
public:
    void Init(sim::FP fraction) { coolTimePercent = fraction; }
    void Add(SkillContainer& container) override { Change(container, -coolTimePercent); }
    void Remove(SkillContainer& container) override { Change(container, coolTimePercent); }
    sim::FP coolTimePercent;

private:
    static void Change(SkillContainer& container, sim::FP fraction);
};

class ReloadSkillBuff final : public BaseSkillBuff {
public:
    void Init(int percent) { reloadPercent = percent; }
    void Add(SkillContainer& container) override;
    void Remove(SkillContainer& container) override;
    // Whole percent: 30 shortens the reload by 30 percent.
    int reloadPercent = 0;
};

// A negative addBulletNum shrinks the magazine, though Add keeps at least one round of capacity.
class AddBulletNumSkillBuff final : public BaseSkillBuff {
public:
    void Init(int bullets) { addBulletNum = bullets; }
    void Add(SkillContainer& container) override;
    void Remove(SkillContainer& container) override;
    int addBulletNum = 0;
    // Set by Add when it had to raise the capacity to 1, and read and cleared by Remove. It ties
    // the instance to one container at a time.
    bool IsReuceOne = false;
};

// Charges per second; a container with zero charge time is left alone.
class AddAccumlateSpeedSkillBuff final : public BaseSkillBuff {
public:
    void Init(sim::FP chargesPerSecond) { addAccumlateSpeed = chargesPerSecond; }
    void Add(SkillContainer& container) override { Change(container, addAccumlateSpeed); }
    void Remove(SkillContainer& container) override { Change(container, -addAccumlateSpeed); }
    sim::FP addAccumlateSpeed;

private:
    static void Change(SkillContainer& container, sim::FP rateDelta);
};

}  // namespace battle::skills
