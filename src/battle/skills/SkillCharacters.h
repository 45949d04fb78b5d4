#pragma once
// The characters as skills see them, over the battle's PropertyManager, and the movement part
// of a character that moving skills steer.

#include "battle/skills/SkillServices.h"
#include "sim/math/FP.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

class PropertyManagerSkillCharacters final : public ISkillCharacters {
public:
    [[nodiscard]] bool Exists(int holderIndex) const override;
    [[nodiscard]] int LivingTarget(int holderIndex) const override;
    int SetWarningState(int holderIndex, config::WarningState state, sim::FP lastTime) override;
    void RemoveWarningState(int holderIndex, int handle) override;
};

// The facing and moving angles of a character and the turn a dash forces on it; the movement
// controller on the character's object implements it. A character without one faces 0 degrees.
class ISkillMoveBody {
public:
    virtual ~ISkillMoveBody() = default;
    [[nodiscard]] virtual sim::FP direction1RotationZ() const = 0;
    [[nodiscard]] virtual sim::FP moveRotationZ() const = 0;
    // Forced, without turning toward the target.
    virtual void RotateDirection1(sim::FP degrees) = 0;
    // The speed the view follows the simulated position with.
    virtual void SetLastTickSpeed(sim::FP speed) = 0;
};

[[nodiscard]] ISkillMoveBody* MoveBodyOf(const PropertyHolder* holder);
[[nodiscard]] sim::FP FacingAngle(const PropertyHolder* holder);
[[nodiscard]] sim::FP MoveAngle(const PropertyHolder* holder);

}  // namespace battle::skills
