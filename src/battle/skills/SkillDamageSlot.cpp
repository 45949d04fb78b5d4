/*
 * Chooses between a cast made by the world and plain records, and applies the attacker's side of
 * either to the user. Make comes first, since it fills the records that the other methods change
 * or read.
 */
#include "battle/skills/SkillDamageSlot.h"

#include "battle/characters/BaseStateManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/SkillCharacters.h"

namespace battle::skills {

void SkillDamageSlot::Make(SkillWorld& world, CastShape shape, const config::SkillConfigRow& row) {
    // Drops the old cast first, so damage() falls back to the plain records when the world has no
    // factory.
    cast_.reset();
    if (world.castDamageFactory) cast_ = world.castDamageFactory(world, shape);
    damage().InitConfig(row);
}

void SkillDamageSlot::SetBaseDamageTime(sim::FP time) {
    DamageParam& p = damage().damageParam;
    p.attackerCannotUseTime = time + sim::FP::EN1;
    p.attackerCannotRotateTime = time + sim::FP::EN1;
    p.operationTime = time + sim::FP::EN1;
}

void SkillDamageSlot::HandleStateAndMoveSpeed(PropertyHolder* holder) {
    if (holder != nullptr) damage().HandleStateAndMoveSpeed(holder, FacingAngle(holder), MoveAngle(holder));
}

int CastLayerMask(const PropertyHolder& caster, const BaseDamage& damage) {
    int mask = caster.GetLayerMask(damage.damageParam.target);
    // Joined with OR, so a layer that is both damaged and healed counts once.
    if (damage.addBloodParam) mask |= caster.GetLayerMask(damage.addBloodParam->addBloodTarget);
    return mask;
}

void ResetUserStates(PropertyHolder& holder) {
    if (BaseStateManager* s = holder.stateManager()) {
        s->ResetOpeationState();
        s->ResetRotateState();
        s->ResetDamageState();
        s->ResetCannotUseState();
    }
}

}  // namespace battle::skills
