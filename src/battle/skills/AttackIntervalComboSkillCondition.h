#pragma once
// The attack interval of a combo container: inside a chain the next press is allowed after a
// fixed half second; the full interval applies after the chain's last skill, or, when the
// player stops in the middle, from the moment the chain's window closes.

#include "battle/skills/SkillConditions.h"

namespace battle::skills {

class SkillContainer;

class AttackIntervalComboSkillCondition final : public AttackIntervalSkillCondition {
public:
    static constexpr const char* kClassName = "AttackIntervalComboSkillCondition";
    static inline const sim::FP kChainStep = sim::FP::Half;

    void Use(int holderIndex) override;
    void UseAccumlateSkill(int holderIndex) override;
    [[nodiscard]] bool TimesItsChain() const override { return true; }

    int refreshNextCanTimeTimerIndex = -1;

private:
    void ComboStep(bool isAccumlate);
    [[nodiscard]] const SkillContainer& Container() const;
};

}  // namespace battle::skills
