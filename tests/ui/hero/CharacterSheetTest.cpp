// The attribute sheet's nine lines for a table of characters, and how far the factor slots are
// laid out for arrays of unequal length.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "ui/hero/CharacterSheet.h"

namespace ui::test {
namespace {

using W = AttributeSheetInput::Weapon;
using C = AttributeSheetInput::Condition;

sim::FP Thousandths(int n) { return sim::FP(n) / sim::FP(1000); }

TEST(CharacterSheetTest, TheNineLinesForATableOfCharacters) {
    struct Case {
        const char* name;
        AttributeSheetInput in;
        std::array<std::string, 9> lines;
    };
    auto with = [](auto change) {
        AttributeSheetInput in;
        in.maxHP = 8;
        in.maxShield = 3;
        in.damageLow = 2;
        in.damageHigh = 5;
        in.speed = Thousandths(5500);
        in.dodge = 95;
        in.weapon = W{Thousandths(500), 150, 50, 1500, 50};
        in.condition = C{Thousandths(800), 1000};
        change(in);
        return in;
    };
    const std::vector<Case> cases = {
        {"a weapon", with([](AttributeSheetInput&) {}), {"8", "3", "2-5", "2.00", "5500", "9%", "-20%", "20%", "155%"}},
        {"no weapon", with([](AttributeSheetInput& in) { in.weapon.reset(); }), {"8", "3", "2-5", "0", "5500", "9%", "-20%", "0", "0"}},
        {"damage 0 and 0", with([](AttributeSheetInput& in) { in.damageLow = in.damageHigh = 0; }), {"8", "3", "1-1", "2.00", "5500", "9%", "-20%", "20%", "155%"}},
        {"a negative dodge and speed", with([](AttributeSheetInput& in) { in.dodge = -40; in.speed = Thousandths(-10); }),
         {"8", "3", "2-5", "2.00", "0", "0%", "-20%", "20%", "155%"}},
        {"an interval that rounds to 0", with([](AttributeSheetInput& in) { in.weapon->attackInterval = Thousandths(4); }),
         {"8", "3", "2-5", "0", "5500", "9%", "-20%", "20%", "155%"}},
        {"an interval of a third", with([](AttributeSheetInput& in) { in.weapon->attackInterval = Thousandths(333); }),
         {"8", "3", "2-5", "3.03", "5500", "9%", "-20%", "20%", "155%"}},
        {"a condition without an interval", with([](AttributeSheetInput& in) { in.condition->attackInterval = 0; }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"no skill holder", with([](AttributeSheetInput& in) { in.condition.reset(); }), {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"an unchanged interval", with([](AttributeSheetInput& in) { in.condition->attackDeltaTime = Thousandths(1000); }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "0", "20%", "155%"}},
        {"a slower interval", with([](AttributeSheetInput& in) { in.condition->attackDeltaTime = Thousandths(1250); }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "+25%", "20%", "155%"}},
        {"a critical chance below 0", with([](AttributeSheetInput& in) { in.weapon->addCriticalChance = -200; in.weapon->addCriticalDamageMul = -2000; }),
         {"8", "3", "2-5", "2.00", "5500", "9%", "-20%", "0%", "0%"}},
    };
    for (const Case& c : cases) EXPECT_EQ(AttributeSheetLines(c.in), c.lines) << c.name;
}

TEST(CharacterSheetTest, FactorSlotsReachOnlyAsFarAsBothArraysAndTheSlots) {
    struct Case {
        int light, dark, slots, laidOut;
    };
    const std::vector<Case> cases = {{3, 3, 6, 3}, {0, 0, 6, 0}, {4, 2, 6, 2}, {2, 5, 6, 2}, {8, 8, 6, 6}, {6, 6, 6, 6}, {3, 3, 0, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(FactorSlotsLaidOut(c.light, c.dark, c.slots), c.laidOut) << c.light << "/" << c.dark << "/" << c.slots;
    }
}

}  // namespace
}  // namespace ui::test
