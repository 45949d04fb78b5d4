#pragma once
// Applies hits and heals: first to the object's health, then to the hit character's movement,
// states and buffs. Stateless; every call runs inside the lockstep step.

#include "battle/characters/DamageParam.h"

namespace battle {

class DamageManager {
public:
    static DamageManager& Instance();

    void Damage(DamageParam& p);
    void AddBlood(AddBloodParam& p);
    // The attacker side of an attack: its states and its lunge.
    void HandleStateAndMoveSpeed(const DamageParam& p) { HandleStateAndMoveSpeed(p, p.holderIndex, p.attackerMoveSpeed); }
    // The same with the attacker and its lunge's speed given apart (no copy of the rest).
    void HandleStateAndMoveSpeed(const DamageParam& p, int holderIndex, const sim::TDVector2& attackerMoveSpeed);
};

}  // namespace battle
