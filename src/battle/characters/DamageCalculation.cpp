#include "battle/characters/DamageCalculation.h"

#include <algorithm>
#include <cstdint>

#include "battle/characters/BaseHealth.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/text/UtilsText.h"

namespace battle {

using sim::FP;

int WrapMul(int a, int b) {
    return static_cast<int>(static_cast<std::uint32_t>(a) * static_cast<std::uint32_t>(b));
}

int Round1000(int x) { return core::Utils::Get1000NumRound(x); }

int MulRound(int a, int b) { return Round1000(WrapMul(a, b)); }

namespace {

const PropertyHolder* TargetOf(const HitTarget& t) { return t.holder; }

template <class Dict>
int SumOfTypes(const Dict& dict, const DamageTypes& types) {
    int sum = 0;
    if (!types || dict.empty()) return sum;
    for (int type : *types) {
        int v = 0;
        if (dict.TryGetValue(type, v)) sum += v;
    }
    return sum;
}

// The entries of dict whose buff type the target carries, unless the hit is a self-hit.
template <class Dict>
int SumOfTargetBuffs(const Dict& dict, CauseDamageType cause, const PropertyHolder* target) {
    int sum = 0;
    if (cause == CauseDamageType::HitSelfBuffSkill || dict.empty() || !target) return sum;
    for (const auto& [buffType, value] : dict)
        if (target->curBuffTypeDic.ContainsKey(buffType)) sum += value;
    return sum;
}

}  // namespace

int GetDamageInternal(const PropertyHolder& attacker, int curDamage, const DamageTypes& damageType,
                      CauseDamageType causeDamageType, const HitTarget& beHurtCol) {
    int mul = attacker.addDamgeMul + SumOfTypes(attacker.addDamageMulDamageTypeDic, damageType);
    const PropertyHolder* target = TargetOf(beHurtCol);
    if (causeDamageType != CauseDamageType::HitSelfBuffSkill && !attacker.addDamageMulBuffTypeDic.empty() && target &&
        damageType) {
        for (const BuffTypeDamageMul& entry : attacker.newaddMulBuffDameageTypeDic) {
            for (const auto& [buffType, m] : entry.buffTypeMul) {
                if (!target->curBuffTypeDic.ContainsKey(buffType)) continue;
                for (int code : *damageType) {
                    if (std::find(entry.damageTypes.begin(), entry.damageTypes.end(), code) != entry.damageTypes.end()) mul += m;
                }
            }
        }
    }
    int result = attacker.addDamage + attacker.attack;
    if (mul != 0) result += MulRound(curDamage, std::min(mul, DamageLimits::DamageMulLimit));
    result += SumOfTypes(attacker.addDamageByDamageTypeDic, damageType);
    result += SumOfTargetBuffs(attacker.addDamageByBuffTypeDic, causeDamageType, target);
    if (const auto* health = attacker.GetGameObject().GetComponent<BaseHealth>()) {
        int share = 0;
        if (attacker.bloodMaxAddDamgeMul != 0) share = WrapMul(attacker.bloodMaxAddDamgeMul, health->maxHP);
        if (attacker.shieldMaxAddDamageMul != 0)
            share = static_cast<int>(static_cast<std::uint32_t>(share) +
                                     static_cast<std::uint32_t>(WrapMul(attacker.shieldMaxAddDamageMul, health->maxShield)));
        result += Round1000(share);
    }
    return result;
}

int GetDamage(const PropertyHolder& attacker, const DamageParam& p, int curDamage) {
    const int r = GetDamageInternal(attacker, curDamage, p.damageType, p.causeDamageType, p.beHurtCol);
    if (p.damageWeaponMul == 0) return r;
    if (attacker.addDamageByFollowHolderMin != -1) {
        const int lo = attacker.addDamageByFollowHolderMin;
        const int hi = attacker.addDamageByFollowHolderMax + (lo == attacker.addDamageByFollowHolderMax + 1 ? 2 : 1);
        const int w = DamageRange(lo, hi);
        return r + MulRound(w, p.damageWeaponMul);
    }
    if (const auto* weapon = attacker.GetGameObject().GetComponent<ICurrentWeaponDamage>()) {
        int lo = 0, hi = 0;
        DamageTypes types;
        if (weapon->GetCurWeaponDamage(lo, hi, types)) {
            const int w = DamageRange(lo, hi + 1);
            return r + MulRound(p.damageWeaponMul, w + GetDamageInternal(attacker, w, types, p.causeDamageType, p.beHurtCol));
        }
    }
    return r;
}

int GetAddCriticalChange(const PropertyHolder& a, const DamageTypes& damageType) {
    return a.addCriticalChange + SumOfTypes(a.addCriticalChanceByDamageType, damageType);
}

int GetAddCriticalChange(const PropertyHolder& a, const DamageParam& p) {
    return GetAddCriticalChange(a, p.damageType) +
           SumOfTargetBuffs(a.addCriticalChanceByBuffType, p.causeDamageType, TargetOf(p.beHurtCol));
}

int GetAddCriticalDamge(const PropertyHolder& a, const DamageParam& p) {
    return a.addCriticalDamge + SumOfTypes(a.addCriticalDamageByDamageType, p.damageType) +
           SumOfTargetBuffs(a.addCriticalDamageByBuffType, p.causeDamageType, TargetOf(p.beHurtCol));
}

int GetAddCriticalDamgeMul(const PropertyHolder& a, const DamageTypes& damageType) {
    return a.addCriticalDamageMul + SumOfTypes(a.addCriticalDamageMulByDamageType, damageType);
}

int GetAddCriticalDamgeMul(const PropertyHolder& a, const DamageParam& p) {
    return GetAddCriticalDamgeMul(a, p.damageType) +
           SumOfTargetBuffs(a.addCriticalDamageMulByBuffType, p.causeDamageType, TargetOf(p.beHurtCol));
}

int GetDodgeProbaility(const PropertyHolder& h) {
    return std::min(h.dodgeProbaility + h.addDodgeProbaility, DamageLimits::DodgeLimit);
}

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
    int a = DamageRange(p.damageMin, p.damageMax + 1);
    PropertyHolder* attacker = PropertyManager::Instance().GetHolder(p.holderIndex);
    out.attacker = attacker;
    const bool ownHealth = attacker && attacker->GetGameObject().GetComponent<CharacterHealth>() == &h;
    int critAdd = 0, critMulAdd = 0, chance = p.criticalChance;
    if (attacker && !ownHealth) {
        critAdd = GetAddCriticalDamge(*attacker, p);
        critMulAdd = GetAddCriticalDamgeMul(*attacker, p);
        a += GetDamage(*attacker, p, a);
        chance = p.criticalChance + GetAddCriticalChange(*attacker, p);
    }
    if (chance != 0 && DamageRange(0, 1000) < chance) {
        out.isCritical = true;
        a = MulRound(a, std::min(p.criticalDamageMul + critMulAdd, DamageLimits::CriticalDamageMulLimit)) + critAdd;
    }
    int m = 0;
    if (p.damageMaxHp != 0) {
        m = MulRound(p.damageMaxHp, h.maxHP);
        if (m >= 1) m = std::min(h.ReduceDamage(p, m), m);
    }
    const int b = h.ReduceDamage(p, a);
    const int t = b + std::max(m, 0);
    out.amount = t < 0 ? 1 : t;
    return out;
}

}  // namespace battle
