/*
 * Turns one hit's parameters into a final amount and a critical flag. CalculateHitAmount takes a
 * base value from DamageRange, adds what GetDamage derives from the attacker, applies the critical
 * step, and then lets the target's health reduce the result. The small getters each add a holder's
 * flat value to its per-type entries, and some also add entries matched against the target's
 * buffs. Sums saturate while products wrap, so the order of the steps affects the result.
 */
#include "battle/characters/DamageCalculation.h"

#include <algorithm>
#include <cstdint>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/text/UtilsText.h"
#include "sim/math/SaturatingInt.h"

namespace battle {

using sim::FP;
using sim::InclusiveUpper;
using sim::SatAdd;

// Multiplies as unsigned because signed overflow is undefined; the product wraps modulo 2^32, so
// 50000 x 50000 gives -1794967296.
int WrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

int Round1000(int x) { return core::Utils::Get1000NumRound(x); }

int MulRound(int a, int b) { return Round1000(WrapMul(a, b)); }

namespace {

const PropertyHolder* TargetOf(const HitTarget& t) { return t.holder; }

// Null types or an empty dict give 0. A type listed twice in the hit counts twice.
template <class Dict>
int SumOfTypes(const Dict& dict, const DamageTypes& types) {
    int sum = 0;
    if (!types || dict.empty()) return sum;
    for (int type : *types) {
        int v = 0;
        if (dict.TryGetValue(type, v)) sum = SatAdd(sum, v);
    }
    return sum;
}

// The entries of dict whose buff type the target carries, unless the hit is a self-hit.
template <class Dict>
int SumOfTargetBuffs(const Dict& dict, CauseDamageType cause, const PropertyHolder* target) {
    int sum = 0;
    if (cause == CauseDamageType::HitSelfBuffSkill || dict.empty() || !target) return sum;
    for (const auto& [buffType, value] : dict)
        if (target->curBuffTypeDic.ContainsKey(buffType)) sum = SatAdd(sum, value);
    return sum;
}

}  // namespace

// Returns only the bonus, without curDamage itself, which the callers add. With attack 20,
// addDamage 5 and no other bonuses, a curDamage of 100 gives 25.
int GetDamageInternal(const PropertyHolder& attacker, int curDamage, const DamageTypes& damageType,
                      CauseDamageType causeDamageType, const HitTarget& beHurtCol) {
    int mul = SatAdd(attacker.addDamgeMul, SumOfTypes(attacker.addDamageMulDamageTypeDic, damageType));
    const PropertyHolder* target = TargetOf(beHurtCol);
    if (causeDamageType != CauseDamageType::HitSelfBuffSkill && !attacker.addDamageMulBuffTypeDic.empty() && target &&
        damageType) {
        for (const BuffTypeDamageMul& entry : attacker.newaddMulBuffDameageTypeDic) {
            for (const auto& [buffType, m] : entry.buffTypeMul) {
                if (!target->curBuffTypeDic.ContainsKey(buffType)) continue;
                // The multiplier is added once per matching damage type: a hit with two types that
                // the entry lists takes an m of 100 as 200.
                for (int code : *damageType) {
                    if (std::find(entry.damageTypes.begin(), entry.damageTypes.end(), code) != entry.damageTypes.end()) mul = SatAdd(mul, m);
                }
            }
        }
    }
    // Sums of table and buff values saturate: a stack of huge bonuses is the largest hit, never
    // a wrapped negative one.
    int result = SatAdd(attacker.addDamage, attacker.attack);
    // Only the upper side is capped; a negative mul passes through and lowers the result.
    if (mul != 0) result = SatAdd(result, MulRound(curDamage, std::min(mul, DamageLimits::DamageMulLimit)));
    result = SatAdd(result, SumOfTypes(attacker.addDamageByDamageTypeDic, damageType));
    result = SatAdd(result, SumOfTargetBuffs(attacker.addDamageByBuffTypeDic, causeDamageType, target));
    if (const auto* health = attacker.GetGameObject().GetComponent<BaseHealth>()) {
        int share = 0;
        if (attacker.bloodMaxAddDamgeMul != 0) share = WrapMul(attacker.bloodMaxAddDamgeMul, health->maxHP);
        if (attacker.shieldMaxAddDamageMul != 0)
            share = static_cast<int>(static_cast<std::uint32_t>(share) +
                                     static_cast<std::uint32_t>(WrapMul(attacker.shieldMaxAddDamageMul, health->maxShield)));
        // The health and shield shares are summed before this single rounding, so their fractions
        // are not rounded separately.
        result = SatAdd(result, Round1000(share));
    }
    return result;
}

int GetDamage(const PropertyHolder& attacker, const DamageParam& p, int curDamage) {
    const int r = GetDamageInternal(attacker, curDamage, p.damageType, p.causeDamageType, p.beHurtCol);
    if (p.damageWeaponMul == 0) return r;
    // A minimum other than -1 selects this range ahead of the weapon component, and its value gets
    // no GetDamageInternal bonus of its own.
    if (attacker.addDamageByFollowHolderMin != -1) {
        const int lo = attacker.addDamageByFollowHolderMin;
        const int max = attacker.addDamageByFollowHolderMax;
        // When the minimum is one above the maximum, the upper bound moves up so that the range is
        // not empty: 5 and 4 give DamageRange(5, 6).
        const int hi = std::int64_t{lo} == std::int64_t{max} + 1 ? SatAdd(max, 2) : InclusiveUpper(max);
        const int w = DamageRange(lo, hi);
        return SatAdd(r, MulRound(w, p.damageWeaponMul));
    }
    if (const auto* weapon = attacker.GetGameObject().GetComponent<ICurrentWeaponDamage>()) {
        int lo = 0, hi = 0;
        DamageTypes types;
        if (weapon->GetCurWeaponDamage(lo, hi, types)) {
            const int w = DamageRange(lo, InclusiveUpper(hi));
            // The weapon's value first gains the bonus for the weapon's own damage types, then the
            // sum is scaled by damageWeaponMul. The bonus r for the hit's types is added unscaled.
            return SatAdd(r, MulRound(p.damageWeaponMul, SatAdd(w, GetDamageInternal(attacker, w, types, p.causeDamageType, p.beHurtCol))));
        }
    }
    return r;
}

int GetAddCriticalChange(const PropertyHolder& a, const DamageTypes& damageType) {
    return SatAdd(a.addCriticalChange, SumOfTypes(a.addCriticalChanceByDamageType, damageType));
}

int GetAddCriticalChange(const PropertyHolder& a, const DamageParam& p) {
    return SatAdd(GetAddCriticalChange(a, p.damageType),
                  SumOfTargetBuffs(a.addCriticalChanceByBuffType, p.causeDamageType, TargetOf(p.beHurtCol)));
}

int GetAddCriticalDamge(const PropertyHolder& a, const DamageParam& p) {
    return SatAdd(SatAdd(a.addCriticalDamge, SumOfTypes(a.addCriticalDamageByDamageType, p.damageType)),
                  SumOfTargetBuffs(a.addCriticalDamageByBuffType, p.causeDamageType, TargetOf(p.beHurtCol)));
}

int GetAddCriticalDamgeMul(const PropertyHolder& a, const DamageTypes& damageType) {
    return SatAdd(a.addCriticalDamageMul, SumOfTypes(a.addCriticalDamageMulByDamageType, damageType));
}

int GetAddCriticalDamgeMul(const PropertyHolder& a, const DamageParam& p) {
    return SatAdd(GetAddCriticalDamgeMul(a, p.damageType),
                  SumOfTargetBuffs(a.addCriticalDamageMulByBuffType, p.causeDamageType, TargetOf(p.beHurtCol)));
}

// Capped from above only, so a negative sum is returned as it is.
int GetDodgeProbaility(const PropertyHolder& h) {
    return std::min(SatAdd(h.dodgeProbaility, h.addDodgeProbaility), DamageLimits::DodgeLimit);
}

// Adds up the entries of the hit's damage types without a cap; the caller gets the raw sum.
FP GetAddReduceDamagePercent(const PropertyHolder& h, const DamageParam& p) {
    FP q = h.addReduceDamagePercent;
    if (h.reduceDamagePercentDic.empty() || !p.damageType) return q;
    for (int type : *p.damageType) {
        FP v;
        if (h.reduceDamagePercentDic.TryGetValue(type, v)) q += v;
    }
    return q;
}

HitAmount CalculateHitAmount(const DamageParam& p, BaseHealth& h) {
    HitAmount out;
    int a = DamageRange(p.damageMin, InclusiveUpper(p.damageMax));
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(p.holderIndex);
    out.attacker = attacker;
    // A hit on the attacker's own health takes none of the attacker's bonuses; the critical chance
    // and multiplier then come from the hit alone.
    const bool ownHealth = attacker && attacker->GetGameObject().GetComponent<CharacterHealth>() == &h;
    int critAdd = 0, critMulAdd = 0, chance = p.criticalChance;
    if (attacker && !ownHealth) {
        critAdd = GetAddCriticalDamge(*attacker, p);
        critMulAdd = GetAddCriticalDamgeMul(*attacker, p);
        a = SatAdd(a, GetDamage(*attacker, p, a));
        chance = SatAdd(p.criticalChance, GetAddCriticalChange(*attacker, p));
    }
    // A chance of 250 makes results 0 to 249 critical. With chance 0, DamageRange is not called.
    if (chance != 0 && DamageRange(0, 1000) < chance) {
        out.isCritical = true;
        // The flat critical bonus is added after the multiplication, so the multiplier does not
        // scale it.
        a = SatAdd(MulRound(a, std::min(SatAdd(p.criticalDamageMul, critMulAdd), DamageLimits::CriticalDamageMulLimit)), critAdd);
    }
    int m = 0;
    if (p.damageMaxHp != 0) {
        m = MulRound(p.damageMaxHp, h.maxHP);
        // The max-HP share skips the critical step and is reduced apart from the main damage; the
        // min keeps ReduceDamage from raising it.
        if (m >= 1) m = std::min(h.ReduceDamage(p, m), m);
    }
    const int b = h.ReduceDamage(p, a);
    const int t = SatAdd(b, std::max(m, 0));
    // A negative total becomes 1, while a total of exactly 0 stays 0.
    out.amount = t < 0 ? 1 : t;
    return out;
}

}  // namespace battle
