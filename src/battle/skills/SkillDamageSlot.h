#pragma once
// The damage object of a skill that puts attacker-side states on its user even where the
// battle has no area casts: the cast damage when SkillWorld makes one, else plain records.

#include <memory>

#include "battle/characters/BaseDamage.h"
#include "battle/skills/SkillCastDamage.h"
#include "battle/skills/SkillServices.h"

namespace battle {
class PropertyHolder;
}

namespace battle::skills {

class SkillDamageSlot {
public:
    // Makes the cast (when the world can) and fills the records from the row.
    void Make(SkillWorld& world, CastShape shape, const config::SkillConfigRow& row);
    [[nodiscard]] BaseDamage& damage() { return cast_ ? static_cast<BaseDamage&>(*cast_) : fallback_; }
    [[nodiscard]] const BaseDamage& damage() const { return cast_ ? static_cast<const BaseDamage&>(*cast_) : fallback_; }
    [[nodiscard]] SkillCastDamage* cast() const { return cast_.get(); }
    // The user may not use or turn, and keeps its operation state, for time + 0.1 s.
    void SetBaseDamageTime(sim::FP time);
    // The attacker side of the records on the holder, along its facing or moving angle.
    void HandleStateAndMoveSpeed(PropertyHolder* holder);

private:
    std::unique_ptr<SkillCastDamage> cast_;
    BaseDamage fallback_;
};

// The layers a cast of these records queries for this caster: its damage targets, and its heal
// targets when the records heal.
[[nodiscard]] int CastLayerMask(const PropertyHolder& caster, const BaseDamage& damage);

// The end of a move or a vanish: the user's operation, rotate, damage and cannot-use states
// back to rest.
void ResetUserStates(PropertyHolder& holder);

}  // namespace battle::skills
