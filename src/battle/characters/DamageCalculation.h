#pragma once
// How many points one hit deals: the attack's roll, the attacker's bonuses, the critical roll,
// the share of the target's maximum HP and the defender's reduction. Products of two ints wrap
// at 32 bits as the peers expect; they are formed in unsigned arithmetic so the wrap is defined.

#include <optional>
#include <vector>

#include "battle/characters/DamageParam.h"

namespace battle {

// a * b modulo 2^32, as a signed int.
[[nodiscard]] int WrapMul(int a, int b);
// R(x): x / 1000 toward zero, plus 1 when x % 1000 is above 499.
[[nodiscard]] int Round1000(int x);
// R(a * b) with the wrapped product.
[[nodiscard]] int MulRound(int a, int b);

using DamageTypes = RowList<int>;

// Attacker terms.
[[nodiscard]] int GetDamageInternal(const PropertyHolder& attacker, int curDamage, const DamageTypes& damageType,
                                    CauseDamageType causeDamageType, const HitTarget& beHurtCol);
// The bonus on a rolled damage; draws the weapon roll when the hit carries a weapon share.
[[nodiscard]] int GetDamage(const PropertyHolder& attacker, const DamageParam& p, int curDamage);
[[nodiscard]] int GetAddCriticalChange(const PropertyHolder& attacker, const DamageTypes& damageType);
[[nodiscard]] int GetAddCriticalChange(const PropertyHolder& attacker, const DamageParam& p);
[[nodiscard]] int GetAddCriticalDamge(const PropertyHolder& attacker, const DamageParam& p);
[[nodiscard]] int GetAddCriticalDamgeMul(const PropertyHolder& attacker, const DamageTypes& damageType);
[[nodiscard]] int GetAddCriticalDamgeMul(const PropertyHolder& attacker, const DamageParam& p);
// Defender terms.
[[nodiscard]] int GetDodgeProbaility(const PropertyHolder& holder);
[[nodiscard]] sim::FP GetAddReduceDamagePercent(const PropertyHolder& holder, const DamageParam& p);

struct HitAmount {
    int amount = 0;
    bool isCritical = false;
    PropertyHolder* attacker = nullptr;
};

// The amount of a hit on h (not invincible) and whether it was critical; raises nothing.
[[nodiscard]] HitAmount CalculateHitAmount(const DamageParam& p, BaseHealth& h);

}  // namespace battle
