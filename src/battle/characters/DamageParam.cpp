/*
 * Supplies the random draws of the hit pipeline and turns hit and heal records into one line of
 * text. Draws go through a replaceable source, so one setter redirects them all. The text joins
 * the fields in a fixed order, so moving a field changes the output.
 */
#include "battle/characters/DamageParam.h"

#include "battle/characters/PropertyHolder.h"
#include "sim/math/TDRandom.h"
#include "sim/replay/DebugRecordUtils.h"

namespace battle {
namespace {

// Not owned: whoever sets it must put back null before destroying the object.
IDamageRandom* g_random = nullptr;

// The comma fold runs left to right, so values a, b and c come out as a_b_c, with no separator at
// either end.
template <class... T>
std::string Join(const T&... values) {
    std::string out;
    bool first = true;
    ((out += (first ? "" : "_"), out += sim::DebugRecordUtils::ToString(values), first = false), ...);
    return out;
}

int Code(auto e) { return static_cast<int>(e); }

std::string ItemText(const HitTarget& t) {
    return t.holder ? std::to_string(t.holder->index) : std::string("null");
}

}  // namespace

int DamageRange(int minValue, int maxValue) {
    if (g_random) return g_random->Range(minValue, maxValue);
    return sim::TDRandom::Range(minValue, maxValue, sim::RandomSeedType::Normal);
}

void SetDamageRandom(IDamageRandom* random) { g_random = random; }

// Leaves out the three hit sounds and the attacking transform, so records differing only there
// read the same.
std::string DamageParam::ToString() const {
    return Join(target, beatBackSpeed, killBeatBackSpeed, ItemText(beHurtCol), Code(beHurtOperationState), beHurtOpeationTime,
                beHurtCannotUseTime, beHurtAddBuffSkillProbability, beHurtAddBuffSkill, holderIndex, damageMin, damageMax,
                damageWeaponMul, damageMaxHp, damageDelayTime, Code(operationState), operationTime, attackerMoveType,
                attackerMoveDelayTime, attackerMoveSpeed, attackerMoveTime, criticalChance, criticalDamageMul,
                attackerCannotUseTime, damageType, Code(damageState), damageStateTime, attackerCannotRotateTime, spriteShake,
                spriteYOffset, killSpriteYOffset, hitEffect, shakeCamera, Code(causeDamageType));
}

// The healed target and the healer's index are not part of the text.
std::string AddBloodParam::ToString() const {
    return Join(addBloodTarget, addBlood, addBloodBeatBackSpeed, Code(addBloodOperationState), addBloodOperationStateTime,
                addBloodBeHitCannotUseTime, addBloodAddBuffSkillToHitProbability, addBloodAddBuffSkillToHit, beatBackSpeed,
                effect);
}

}  // namespace battle
