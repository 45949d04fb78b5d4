#pragma once
// The figures of the in-run attribute sheet: nine lines read from one character at the moment
// the sheet opens, and how far the light and dark factor slots can be laid out. The inputs are
// the character's own values, taken from the simulation between ticks; the texts are the
// sheet's.

#include <array>
#include <optional>
#include <string>

#include "sim/math/FP.h"

namespace ui {

struct AttributeSheetInput {
    int maxHP = 0;
    int maxShield = 0;
    int damageLow = 0, damageHigh = 0;
    sim::FP speed;
    int dodge = 0;  // thousandths
    // The held weapon; none without one (lines 4, 8 and 9 then read "0").
    struct Weapon {
        sim::FP attackInterval;        // seconds
        int baseCriticalChance = 0;    // of the container's first skill row
        int addCriticalChance = 0;     // the holder's addition for the weapon's damage type
        int criticalDamageMul = 0;
        int addCriticalDamageMul = 0;
    };
    std::optional<Weapon> weapon;
    // The attack interval condition of the skill holder's first container; none without one.
    struct Condition {
        sim::FP attackDeltaTime;  // seconds
        int attackInterval = 0;   // the condition row's AttackInterval, ms
    };
    std::optional<Condition> condition;
};

// The nine value texts in line order.
std::array<std::string, 9> AttributeSheetLines(const AttributeSheetInput& in);

// How many factor slots a side shows: the light and dark arrays are parallel, so only as far as
// both reach and the slots hold; what lies past that is logged.
int FactorSlotsLaidOut(int lightFactors, int darkFactors, int slots);

}  // namespace ui
