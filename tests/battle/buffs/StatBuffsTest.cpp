// Stat buffs from rows: each column's effect in raw FP, stacking by summation, undo in any
// order, buff-imposed states, avoided damage types and weapon modifiers made once.
#include <gtest/gtest.h>

#include <functional>

#include "BuffTestSupport.h"
#include "battle/buffs/PropertyBuffSkill.h"
#include "battle/skills/AddWeaponSpeedAtTickSkillBuff.h"
#include "battle/skills/SkillBuffs.h"

namespace battle::buffs::test {
namespace {

// Holds one character and a row for each stat column, so a test can add a buff by row name and
// read the changed field straight from the character.
class StatBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Columns that end in a fixed-point field count in thousandths, and one thousandth is
        // 4294967 raw, 2 to the 32nd over 1000 with the fraction dropped. AddSpeed 200 thus gives
        // 858993400, and AddReduceDamagePercent 250 gives 1073741750. The other columns are added
        // as plain integers.
        LoadTable("BuffSkillConfig",
                  {
                      {"Dmg", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddDamage", "30"}}},
                      {"Fast", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddSpeed", "200"}}},
                      {"Slow", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "2000"}, {"AddSpeed", "-50"}}},
                      {"Dodge", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddDodgeProbability", "40"}}},
                      {"Rate", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddAttackSpped", "100"}}},
                      {"Gold", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddGoldFallProbability", "7"}}},
                      {"Chest", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddTreasureFallProbability", "9"}}},
                      {"Crit", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddCriticalChance", "11"}}},
                      {"Armor", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddReduceDamagePercent", "250"}}},
                      {"Hp", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"AddHpMax", "50"}}},
                      {"Guard2", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "1000"}, {"EnterDamageState", "2"}}},
                      {"Guard1", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "2000"}, {"EnterDamageState", "1"}}},
                      {"Avoid4", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "-1"}, {"AvoidDamageType", "4"}}},
                      {"WeaponRate", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "-1"}, {"AddAttackSpped", "100"},
                                      {"ReduceReloadTimePercent", "20"}, {"TriggerByWeaponDamageType", "2"},
                                      {"AddExtraWeapon", "1"}}},
                      {"Streak", {{"ClassName", "PropertyBuffSkill"}, {"Duration", "-1"}, {"AddWeaponSpeedTick", "2;3"},
                                  {"AddWeaponSpeedWhenAtTick", "1000;2000"}}},
                  });
        s.Add(1);
    }
    PropertyHolder& H() { return *s[1].holder; }
    // Tests that build scenes of their own drop this one first: one world at a time.
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Valid only while owned_ holds its scene, and the same goes for H(), which reads through it.
    BuffScene& s = *owned_;
};

// Runs every case in a scene of its own: one buff, a second of the same row, then the end of both.
// The final value must equal the first to the last raw bit, so undoing may not round.
TEST_F(StatBuffsTest, EachColumnAddsItsRawValueAndTakesItBackExactly) {
    struct Case {
        const char* row;
        // Brings plain integers and raw fixed-point values to one type, so that a single loop can
        // compare them all.
        std::function<std::int64_t(Character&)> read;
        std::int64_t before, applied;
    };
    const Case cases[] = {
        {"Dmg", [](Character& c) { return c.holder->addDamage; }, 0, 30},
        {"Fast", [](Character& c) { return c.holder->addSpeed.RawValue(); }, 0, 858993400},
        {"Dodge", [](Character& c) { return c.holder->addDodgeProbaility; }, 0, 40},
        {"Rate", [](Character& c) { return c.holder->addAttackSpeed.RawValue(); }, 0, 429496700},
        {"Gold", [](Character& c) { return c.holder->addGoldFallProbability; }, 0, 7},
        {"Chest", [](Character& c) { return c.holder->addTreasureFallProbability; }, 0, 9},
        {"Crit", [](Character& c) { return c.holder->addCriticalChange; }, 0, 11},
        {"Armor", [](Character& c) { return c.holder->addReduceDamagePercent.RawValue(); }, 0, 1073741750},
        {"Hp", [](Character& c) { return c.health->maxHP; }, 100, 150},
    };
    for (const Case& c : cases) {
        // Drops the fixture's scene in the first round and does nothing in later ones. From here
        // on the test must use scene and ch, never s or H().
        owned_.reset();
        BuffScene scene;
        Character& ch = scene.Add(1);
        EXPECT_EQ(c.read(ch), c.before) << c.row;
        scene.AddBuff(1, c.row);
        EXPECT_EQ(c.read(ch), c.applied) << c.row;
        scene.AddBuff(1, c.row);
        // Equal buffs add up instead of replacing each other: Dmg goes from 0 to 60, and Hp from
        // 100 to 200 with 150 on the way.
        EXPECT_EQ(c.read(ch), c.before + 2 * (c.applied - c.before)) << c.row;
        // Both buffs were added at the same time and last 1000 ms, so one run ends them together.
        scene.RunUntil(Ms(1000));
        EXPECT_EQ(c.read(ch), c.before) << c.row;
    }
}

// Fast lasts 1000 ms and Slow 2000. The sum is 644245050 raw while both run, and when Fast ends
// only its own share goes, leaving the speed below zero until Slow ends too.
TEST_F(StatBuffsTest, OppositeSpeedsSumAndEndInAnyOrder) {
    s.AddBuff(1, "Fast");
    s.AddBuff(1, "Slow");
    EXPECT_EQ(H().addSpeed.RawValue(), 858993400 - 214748350);  // 0.15
    s.RunUntil(Ms(1000));
    EXPECT_EQ(H().addSpeed.RawValue(), -214748350);  // -0.05
    s.RunUntil(Ms(2000));
    EXPECT_EQ(H().addSpeed.RawValue(), 0);
}

// Guard1 comes second but is the weaker state, so it does not replace that of Guard2. It shows
// only once Guard2 ends at 1000, and the character is back to Normal when Guard1 ends at 2000.
TEST_F(StatBuffsTest, StrongestBuffStateHoldsAndTheRestReturnAsBuffsEnd) {
    s.AddBuff(1, "Guard2");
    s.AddBuff(1, "Guard1");
    EXPECT_EQ(s[1].states->curBuffSkillDamageState, DamageState::DontHurtAndNotCollideBullet);
    s.RunUntil(Ms(1000));
    EXPECT_EQ(s[1].states->curBuffSkillDamageState, DamageState::OnlyOneBloodLeft);
    s.RunUntil(Ms(2000));
    EXPECT_EQ(s[1].states->curBuffSkillDamageState, DamageState::Normal);
    // The container's own record must be empty as well; a state left behind there would not show
    // in the current one.
    EXPECT_TRUE(s.Buffs(1).state.buffSkillDamageState.empty());
}

// Avoidance is counted per damage type, not switched on and off, so deleting one of two equal
// buffs still leaves the type avoided.
TEST_F(StatBuffsTest, AvoidedDamageTypeNeedsEveryBuffToEnd) {
    const int a = s.AddBuff(1, "Avoid4");
    const int b = s.AddBuff(1, "Avoid4");
    EXPECT_EQ(H().avoidDamageDic.at(4), 2);
    s.Buffs(1).Delete(a);
    EXPECT_EQ(H().avoidDamageDic.at(4), 1);
    s.Buffs(1).Delete(b);
    // at() throws for a missing key, so this line also checks that the entry is kept.
    EXPECT_EQ(H().avoidDamageDic.at(4), 0);  // the entry stays at 0
}

// The row applies only while the weapon's damage type is 2. Switching the type away and back must
// take the effects off and put the same modifier objects on again, not build new ones.
TEST_F(StatBuffsTest, ToggledWeaponConditionReusesTheModifiersMadeOnce) {
    // Set before the buff is added, so the condition already holds at the start and the modifiers
    // are there to be looked at.
    s.characters.weaponDamageTypes[1] = {2};
    const int i = s.AddBuff(1, "WeaponRate");
    auto& buff = dynamic_cast<PropertyBuffSkill&>(*s.Buffs(1).Find(i));
    ASSERT_EQ(buff.skillBuffList.size(), 2u);
    // Plain pointers for comparing addresses later; the buff keeps ownership through its
    // skillBuffList.
    const std::vector<skills::BaseSkillBuff*> made{buff.skillBuffList[0].get(), buff.skillBuffList[1].get()};
    EXPECT_NE(dynamic_cast<skills::AttackIntervalSkillBuff*>(made[0]), nullptr);
    EXPECT_NE(dynamic_cast<skills::ReloadSkillBuff*>(made[1]), nullptr);

    s.characters.weaponDamageTypes[1] = {1};
    // Changing the table above does not reach the buff by itself. This call makes it check its
    // condition again and take its properties back.
    s.Buffs(1).CheckAllAddProperty();
    EXPECT_EQ(H().addAttackSpeed.RawValue(), 0);
    EXPECT_TRUE(s.characters.equipmentBuffs[1].empty());
    EXPECT_EQ(s.characters.extraWeaponMaxNum[1], 0);

    s.characters.weaponDamageTypes[1] = {2};
    s.Buffs(1).CheckAllAddProperty();
    EXPECT_EQ(H().addAttackSpeed.RawValue(), 429496700);
    // Compares addresses and order: the equipment gets back the very objects noted above, the
    // attack interval before the reload.
    EXPECT_EQ(s.characters.equipmentBuffs[1], made);
    EXPECT_EQ(s.characters.extraWeaponMaxNum[1], 1);

    // Deleted while the condition holds, so the deletion itself has to undo the effects and take
    // the modifiers off the equipment.
    s.Buffs(1).Delete(i);
    EXPECT_EQ(H().addAttackSpeed.RawValue(), 0);
    EXPECT_TRUE(s.characters.equipmentBuffs[1].empty());
}

// The weapon's attack streak goes to the equipment as the skill library's streak buff, with a
// speed step per listed attack count.
TEST_F(StatBuffsTest, AnAttackStreakRowHandsTheWeaponItsSpeedSteps) {
    s.characters.weaponDamageTypes[1] = {2};
    const int i = s.AddBuff(1, "Streak");
    auto& buff = dynamic_cast<PropertyBuffSkill&>(*s.Buffs(1).Find(i));
    // An ASSERT, since the next line indexes the list. The streak's two columns together make one
    // modifier, not one each.
    ASSERT_EQ(buff.skillBuffList.size(), 1u);
    auto* streak = dynamic_cast<skills::AddWeaponSpeedAtTickSkillBuff*>(buff.skillBuffList[0].get());
    ASSERT_NE(streak, nullptr);
    std::vector<int> counts;
    // Collects only the attack counts, the keys 2 and 3 from AddWeaponSpeedTick; the steps stored
    // under them are not checked here.
    for (const auto& [count, step] : streak->skillBuffDic) counts.push_back(count);
    EXPECT_EQ(counts, (std::vector<int>{2, 3}));
    // The equipment holds a pointer to the object the buff owns, not a copy, so deleting the buff
    // must also take it off the equipment, as the last line checks.
    EXPECT_EQ(s.characters.equipmentBuffs[1], (std::vector<skills::BaseSkillBuff*>{streak}));
    s.Buffs(1).Delete(i);
    EXPECT_TRUE(s.characters.equipmentBuffs[1].empty());
}

}  // namespace
}  // namespace battle::buffs::test
