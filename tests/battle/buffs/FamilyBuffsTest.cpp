// The buff families from rows: typed modifiers and hit triggers, odds amended for one match,
// scale, bullets, summons, refused buff types and death skills, prices, drops, reload triggers
// and the replacement of rows.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "common/LogCapture.h"

#include <algorithm>
#include "battle/buffs/PropertyBuffSkill2.h"
#include "battle/buffs/PropertyBuffSkill3.h"
#include "battle/buffs/PropertyBuffSkill4.h"
#include "battle/skills/SkillConditions.h"

namespace battle::buffs::test {
namespace {

using Ids = std::vector<std::string>;

// Sets up two characters, 1 and 2, in a fresh scene for each test, with all rows loaded
// beforehand. The helpers work on that scene only.
class FamilyBuffsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        CharacterServices::Set(&skillsUsed);
        // ReduceType 0 takes off a flat amount and 1 a share in thousandths, so Share200 means 20
        // percent.
        LoadTable("CheapConfig", {{"Flat10", {{"ReduceType", "0"}, {"ReduceNum", "10"}}},
                                  {"Share200", {{"ReduceType", "1"}, {"ReduceNum", "200"}}}});
        // A LiveTime of 0 means a summon without a time limit, which a longer life cannot extend.
        LoadTable("PropertyConfig", {{"Summon3", {{"LiveTime", "10000"}, {"SummonType", "3"}}},
                                     {"Summon4", {{"LiveTime", "10000"}, {"SummonType", "4"}}},
                                     {"Forever3", {{"LiveTime", "0"}, {"SummonType", "3"}}}});
        // Times are in milliseconds and a Duration of -1 lasts until the buff is removed. Odds are
        // in thousandths, so 1000 always fires. Several columns pack pairs into one list, such as
        // "3;50;4;20" for 50 on type 3 and 20 on type 4.
        LoadTable(
            "BuffSkillConfig",
            {
                {"TypedDmg", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "1000"}, {"AddDamageByDamageType", "3;50;4;20"}}},
                {"TypedDmg2", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "2000"}, {"AddDamageByDamageType", "3;50;4;20"}}},
                {"Reduce1", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"},
                             {"AddReduceDamagePercentByDamageType", "1;200"}}},
                {"Longer4", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"BuffAddTime", "4;4;1500"}}},
                {"Type4", {{"ClassName", "ProbeBuff"}, {"Duration", "1000"}, {"BuffType", "4"}}},
                {"Type7", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "7"}}},
                {"Type9", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "9"}}},
                {"Type9Later", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}, {"BuffType", "9"}, {"DelayTriggerTime", "500"}}},
                {"Mark", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                {"Mark2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                {"OnHitNoIds", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"HitTriggerBuffSkillParam", "1;3000;2"},
                                {"HitTriggerBuffSkillParam2", "1000;2"}}},
                {"OnHitShortOdds", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"},
                                    {"HitTriggerBuffSkillParam", "1;3000;2"}, {"HitTriggerBuffSkillParam2", "1000"},
                                    {"HitTriggerBuffSkill", "Mark"}}},
                {"DropNoConfig", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"},
                                  {"AddProbabilityItemTypeForFallDirectly", "3"}, {"AddItemTypeProbabilityForFallDirectly", "50"}}},
                {"DropNoAmount", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"},
                                  {"AddProbabilityItemTypeForFallDirectly", "3;4"}, {"AddProbabilityConfigForFallDirectly", "Gem;Ore"},
                                  {"AddItemTypeProbabilityForFallDirectly", "50"}}},
                {"CountNoConfig", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"},
                                   {"AddNumItemTypeForFallDirectly", "3"}, {"AddItemTypeNumForFallDirectly", "2"}}},
                {"ReplaceNoNew", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"}, {"OldBuffSkill", "Mark"}}},
                {"OnHit2", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"HitTriggerBuffSkillParam", "1;3000;2"},
                            {"HitTriggerBuffSkillParam2", "1000;2"}, {"HitTriggerBuffSkill", "Mark"}}},
                {"OnBeHit7", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"HitTriggerBuffSkillParam", "3;0;-1;7"},
                              {"HitTriggerBuffSkillParam2", "1000;1"}, {"HitTriggerBuffSkill", "Mark"}}},
                {"TwoOdds", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"HitTriggerBuffSkillParam", "1;1000;2"},
                             {"HitTriggerBuffSkillParam2", "300;1;300;1"}, {"HitTriggerBuffSkill", "Mark;Mark2"}}},
                {"Amend", {{"ClassName", "PropertyBuffSkill5"}, {"Duration", "-1"}, {"AmendBuffId", "TwoOdds"},
                           {"AddHitTriggerBuffSkillParam2", "100"}}},
                {"AmendMissing", {{"ClassName", "PropertyBuffSkill5"}, {"Duration", "-1"}, {"AmendBuffId", "Nope"}}},
                {"Big", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "1000"}, {"AddScaleMul", "200"}}},
                {"Avoid9", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "1000"}, {"AvoidBuffType", "9"}}},
                {"Grow", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"}, {"HitTriggerBuffSkillParam", "3;0;1"},
                          {"HitTriggerBuffSkillParam2", "1000;1"}, {"HitTriggerBuffSkill", "Grow"}}},
                {"OneBlood", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "1000"}, {"SpecialBllodType", "1"}}},
                {"Summon", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "-1"}, {"AddSummonTime", "5000;3"}}},
                {"SummonAll", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "-1"}, {"AddSummonTime", "5000"}}},
                {"Dead", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "-1"}, {"DeadUseSkill", "Boom;Smoke"},
                          {"DeadUseSkillDeltaTime", "60000"}, {"EffectPrefab", "fx/aura"}}},
                {"Mul", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "-1"}, {"AddDamageMul", "30"},
                         {"AddDamageMulByBuffType", "6;40;2;0;5"}}},
                {"Cheap", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "-1"}, {"CheapConfig", "Flat10;Share200"}}},
                {"Drop50", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"},
                            {"AddProbabilityItemTypeForFallDirectly", "3"}, {"AddProbabilityConfigForFallDirectly", "Gem"},
                            {"AddItemTypeProbabilityForFallDirectly", "50"}}},
                {"ReplaceAB", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "1000"}, {"OldBuffSkill", "Mark"},
                               {"NewBuffSkill", "Mark2"}}},
                {"ReloadSkills", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "-1"}, {"ReloadUseSkillProbaility", "300;800"},
                                  {"ReloadUseSkill", "S1;S2"}}},
                {"ReloadBuff", {{"ClassName", "PropertyBuffSkill4"}, {"Duration", "-1"}, {"ReloadAddBuffProbability", "1000"},
                                {"ReloadAddBuff", "Mark"}}},
            });
        s.Add(1);
        s.Add(2);
    }
    // The recorder is a member of the fixture, so the global pointer to it must be cleared before
    // it is destroyed.
    void TearDown() override { CharacterServices::Set(nullptr); }

    PropertyHolder& H(int i = 1) { return *s[i].holder; }
    template <class T>
    T& Buff(int who, int index) {
        // The index must belong to a buff that still exists, since the result of Find is
        // dereferenced. A buff of another class throws instead of giving a wrong reference.
        return dynamic_cast<T&>(*s.Buffs(who).Find(index));
    }
    // Entries with index -1 no longer count as live and are skipped. The container's order is
    // kept, which lets tests check where a buff was inserted.
    Ids Live(int who) {
        Ids ids;
        for (const auto& d : s.Buffs(who).buffSkillDataList) {
            if (d->index != -1) ids.push_back(d->skill->row->Id);
        }
        return ids;
    }
    // The attacker goes in by index and the victim by holder. The same shape serves both kinds of
    // trigger: the buff's owner is the attacker for on-hit buffs and the victim for be-hit buffs.
    DamageParam HitOn(int victim, int attacker, std::vector<int> damageTypes) {
        DamageParam p;
        p.holderIndex = attacker;
        p.beHurtCol.holder = &H(victim);
        p.damageType = std::move(damageTypes);
        return p;
    }

    SkillRecorder skillsUsed;
    // Tests that build scenes of their own drop this one first: one world at a time.
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    // Bound once, at construction. After owned_.reset() it refers to a destroyed scene, so such
    // tests must not use s or the helpers built on it.
    BuffScene& s = *owned_;
};

// Copies into an ordered map, so the comparison does not depend on the order in which the
// dictionary is walked.
std::map<int, int> Entries(const sim::TrackableDictionary<int, int>& dic) {
    std::map<int, int> out;
    for (const auto& [k, v] : dic) out[k] = v;
    return out;
}

TEST_F(FamilyBuffsTest, TypedModifiersStackAndLeaveNoKeysBehind) {
    s.AddBuff(1, "TypedDmg");
    s.AddBuff(1, "TypedDmg2");
    EXPECT_EQ(Entries(H().addDamageByDamageTypeDic), (std::map<int, int>{{3, 100}, {4, 40}}));
    s.RunUntil(Ms(1000));
    // Only the one-second buff has ended, and what it added is subtracted: 100 - 50 and 40 - 20.
    // At two seconds the last buff takes the keys with it.
    EXPECT_EQ(Entries(H().addDamageByDamageTypeDic), (std::map<int, int>{{3, 50}, {4, 20}}));
    s.RunUntil(Ms(2000));
    EXPECT_TRUE(H().addDamageByDamageTypeDic.empty());

    const int a = s.AddBuff(1, "Reduce1");
    const int b = s.AddBuff(1, "Reduce1");
    // Each buff adds 200 thousandths, 200 * 4294967 raw. The raw check catches rounding that a
    // comparison with FP(2) / FP(5) would blur.
    EXPECT_EQ(H().reduceDamagePercentDic.at(1).RawValue(), 2 * 858993400);
    s.Buffs(1).Delete(a);
    s.Buffs(1).Delete(b);
    EXPECT_FALSE(H().reduceDamagePercentDic.ContainsKey(1));
}

TEST_F(FamilyBuffsTest, SpecialHealthRuleMovesTheHpIntoTheShieldWhileAnyBuffHoldsIt) {
    CharacterHealth& health = *s[1].health;
    // The base shield of 10 is in place before the rule starts, so the checks can tell moved
    // points from original ones: 10 + 99 = 109.
    health.baseMaxShield = 10;
    health.SetMaxShield();
    health.SetCurShield(10);
    // count is the number of buffs currently holding the rule. The maxima go back only when it
    // reaches zero, not when the first buff ends.
    struct Step { int atMs; int maxHp, maxShield, curHp, curShield, count; };
    s.AddBuff(1, "OneBlood");
    s.RunUntil(Ms(500));
    s.AddBuff(1, "OneBlood");  // a second holder of the rule until 1.5 s
    const Step steps[] = {
        {500, 1, 109, 1, 109, 2},   // 99 points of HP moved into the shield, filled at the start
        {1000, 1, 109, 1, 109, 1},  // the first ends: the rule still holds
        {1500, 100, 10, 1, 10, 0},  // the last ends: the maxima return, the points do not
    };
    for (const Step& st : steps) {
        // Does nothing for the first step, whose time has already been reached, so the state right
        // after the second add is checked too.
        s.RunUntil(Ms(st.atMs));
        EXPECT_EQ(health.specialBloodTypeNum, st.count) << st.atMs;
        EXPECT_EQ(health.maxHP, st.maxHp) << st.atMs;
        EXPECT_EQ(health.maxShield, st.maxShield) << st.atMs;
        EXPECT_EQ(health.curHP(), st.curHp) << st.atMs;
        EXPECT_EQ(health.curShield(), st.curShield) << st.atMs;
    }
}

TEST_F(FamilyBuffsTest, LongerBuffsOfATypeForTheAddersOwnKind) {
    s.AddBuff(1, "Longer4");
    s.AddBuff(1, "Type4");  // added by itself: target kind 4 accepts anyone
    // Type4 lasts 1000 ms and the buff already present adds 1500, counted from time 0. The longer
    // duration is applied when a buff is added, so Longer4 has to come first.
    EXPECT_EQ(s.Buffs(1).buffSkillDataList.back()->destroyTime, Ms(2500));
}

TEST_F(FamilyBuffsTest, OnHitBuffFiresForMatchingDamageTypesWithinItsCoolDown) {
    const int on = s.AddBuff(1, "OnHit2");
    auto& trigger = Buff<PropertyBuffSkill2>(1, on);
    EXPECT_EQ(s.Buffs(1).state.attackTriggerBuffSkill, std::vector<PropertyBuffSkill2*>{&trigger});
    // Damage type 5 does not match the row's 2. The miss starts no cool-down either, or the
    // matching hit on the next line would fail.
    trigger.AddBuffSkill(HitOn(2, 1, {5}));
    EXPECT_TRUE(Live(2).empty());
    trigger.AddBuffSkill(HitOn(2, 1, {2}));
    EXPECT_EQ(Live(2), Ids{"Mark"});
    // The cool-down of 3000 ms began at time 0. The last tick before its end still blocks, and the
    // tick at exactly 3.0 s fires again.
    s.RunUntil(Ms(2950));
    trigger.AddBuffSkill(HitOn(2, 1, {2}));
    EXPECT_EQ(Live(2), Ids{"Mark"});
    s.Tick();  // 3.0 s
    trigger.AddBuffSkill(HitOn(2, 1, {2}));
    EXPECT_EQ(Live(2), (Ids{"Mark", "Mark"}));

    DamageParam self = HitOn(2, 1, {2});
    self.causeDamageType = CauseDamageType::HitSelfBuffSkill;
    // By now the second cool-down, from 3.0 s to 6.0 s, is over, so only the cause of the damage
    // can keep this hit from firing.
    s.RunUntil(Ms(7000));
    trigger.AddBuffSkill(self);
    EXPECT_EQ(Live(2).size(), 2u);

    s.Buffs(1).Delete(on);
    EXPECT_TRUE(s.Buffs(1).state.attackTriggerBuffSkill.empty());
}

// Regression: a hit trigger without its buffs, or with fewer odds than buffs, read past its
// lists; it now names the column and adds nothing.
TEST_F(FamilyBuffsTest, AnOnHitBuffWithUnpairedListsAddsNothing) {
    // The two rows break the pairing from either side: one pair of odds without a buff, and one
    // buff with only the first of its two numbers.
    const std::pair<const char*, const char*> cases[] = {
        {"OnHitNoIds", "BuffSkillConfig OnHitNoIds HitTriggerBuffSkill needs 1 entries, has 0"},
        {"OnHitShortOdds", "BuffSkillConfig OnHitShortOdds HitTriggerBuffSkillParam2 needs 2 entries, has 1"}};
    for (const auto& [id, logged] : cases) {
        SCOPED_TRACE(id);
        const int on = s.AddBuff(1, id);
        // Capturing starts after the add, so the expected line has to come from the hit itself.
        testcommon::LogCapture log;
        Buff<PropertyBuffSkill2>(1, on).AddBuffSkill(HitOn(2, 1, {2}));
        EXPECT_TRUE(Live(2).empty());
        const auto entries = log.Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == logged; }));
        s.Buffs(1).Delete(on);
    }
}

// Regression: drop bonuses and replacements whose companion lists are empty or shorter read
// past them; the pairing is now left out, on the add and on the removal alike.
TEST_F(FamilyBuffsTest, UnpairedDropBonusesAndReplacementsAreLeftOut) {
    // In each row one list sets how many entries its companion needs. DropNoAmount has two item
    // types and two configs but a single amount, so neither of its pairs is applied.
    const std::pair<const char*, const char*> cases[] = {
        {"DropNoConfig", "BuffSkillConfig DropNoConfig AddProbabilityConfigForFallDirectly needs 1 entries, has 0"},
        {"DropNoAmount", "BuffSkillConfig DropNoAmount AddItemTypeProbabilityForFallDirectly needs 2 entries, has 1"},
        {"CountNoConfig", "BuffSkillConfig CountNoConfig AddNumConfigForFallDirectly needs 1 entries, has 0"},
        {"ReplaceNoNew", "BuffSkillConfig ReplaceNoNew NewBuffSkill needs 1 entries, has 0"}};
    for (const auto& [id, logged] : cases) {
        SCOPED_TRACE(id);
        testcommon::LogCapture log;
        s.AddBuff(1, id);
        EXPECT_TRUE(H().addProbabilityForFallDirectlyDic.empty());
        EXPECT_TRUE(H().addNumForFallDirectlyDic.empty());
        EXPECT_TRUE(s.Buffs(1).state.replaceBuffSkillDic.empty());
        // Counted from the current time, because the four cases share one scene and its clock. The
        // 1100 ms outlast each buff's 1000.
        s.RunUntil(s.now + Ms(1100));
        EXPECT_TRUE(Live(1).empty()) << "the buff ended";
        // Removal has to skip the same pairs as the add; subtracting a bonus that was never given
        // would leave a key behind here.
        EXPECT_TRUE(H().addProbabilityForFallDirectlyDic.empty());
        const auto entries = log.Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [&](const auto& e) { return e.second == logged; }));
    }
}

TEST_F(FamilyBuffsTest, BeHitBuffNeedsTheAttackerToCarryTheType) {
    const int on = s.AddBuff(1, "OnBeHit7");
    auto& trigger = Buff<PropertyBuffSkill2>(1, on);
    DamageParam hit = HitOn(1, 2, {1});
    trigger.AddBuffSkill(hit);
    // The hit itself is good enough, as the same one fires below. Only the attacker's missing buff
    // of type 7 stops it here.
    EXPECT_EQ(Live(1), Ids{"OnBeHit7"});
    s.AddBuff(2, "Type7");
    trigger.AddBuffSkill(hit);
    EXPECT_EQ(Live(1), (Ids{"OnBeHit7", "Mark"}));
    // The added buff remembers the attacker as its target, although it sits on the character that
    // was hit.
    EXPECT_EQ(s.Buffs(1).buffSkillDataList.back()->skill->targetHolderIndex, 2);
}

TEST_F(FamilyBuffsTest, BeHitTriggersAddedDuringTheWalkWaitForTheNextHit) {
    s.AddBuff(1, "Grow");  // each hit taken adds one more of itself
    s.Buffs(1).OnBeHit(HitOn(1, 2, {1}));
    // The count doubles with each hit, from 1 to 2 to 4, because only triggers present when the
    // hit begins take part. As every Grow adds another without cool-down, walking the new ones too
    // would never end.
    EXPECT_EQ(Live(1).size(), 2u);
    s.Buffs(1).OnBeHit(HitOn(1, 2, {1}));
    EXPECT_EQ(Live(1).size(), 4u);
}

TEST_F(FamilyBuffsTest, CumulativeOddsPickAnEntryOrNothingWithoutCoolDown) {
    struct Case {
        int draw;
        Ids added;
    };
    // The odds of 300 and 300 add up: draws 0 to 299 pick Mark, 300 to 599 pick Mark2, and from
    // 600 on nothing is picked.
    for (const Case& c : {Case{450, {"Mark2"}}, Case{299, {"Mark"}}, Case{600, {}}}) {
        // Each case gets a new scene, so no cool-down or added buff carries over from the one
        // before.
        owned_.reset();
        BuffScene scene;
        scene.Add(1);
        scene.Add(2);
        const int on = scene.AddBuff(1, "TwoOdds");
        auto& trigger = dynamic_cast<PropertyBuffSkill2&>(*scene.Buffs(1).Find(on));
        scene.draws = {c.draw};
        DamageParam p;
        p.holderIndex = 1;
        p.beHurtCol.holder = scene[2].holder;
        p.damageType = std::vector<int>{2};
        trigger.AddBuffSkill(p);
        Ids added;
        for (const auto& d : scene.Buffs(1).buffSkillDataList) {
            if (d->skill->row->Id != "TwoOdds") added.push_back(d->skill->row->Id);
        }
        EXPECT_EQ(added, c.added) << c.draw;
        // The cool-down starts only when a buff was added; a draw that picks nothing leaves the
        // trigger ready for the next hit.
        EXPECT_EQ(trigger.nextCanTriggerBuffSkillTime, c.added.empty() ? FP(0) : Ms(1000)) << c.draw;
    }
}

// Regression: the amendment wrote into the shared table row, so a peer with an earlier match
// on its device read other odds than its partner.
TEST_F(FamilyBuffsTest, AmendedOddsLastForTheMatchAndNeverTouchTheTable) {
    s.AddBuff(1, "Amend");
    s.AddBuff(2, "Amend");
    // Both characters amend the same match-wide row, so the additions sum: 300 + 100 + 100 = 500.
    // The shared table, read on the next line, still has 300.
    EXPECT_EQ(s.buffWorld.rows.Get("TwoOdds")->HitTriggerBuffSkillParam2->at(0), 500);
    EXPECT_EQ(config::BuffSkillConfig::Current().Get("TwoOdds")->HitTriggerBuffSkillParam2->at(0), 300);

    // A hit with a draw of 450 now picks the first entry (odds 500).
    const int on = s.AddBuff(1, "TwoOdds");
    // With the original odds 450 would fall in the second entry and give Mark2, so Mark proves
    // that the trigger read the amended row.
    s.draws = {450};
    Buff<PropertyBuffSkill2>(1, on).AddBuffSkill(HitOn(2, 1, {2}));
    EXPECT_EQ(Live(1).back(), "Mark");

    s.buffWorld.EndMatch();
    EXPECT_FALSE(s.buffWorld.rows.HasAmendment("TwoOdds"));
    EXPECT_EQ(s.buffWorld.rows.Get("TwoOdds")->HitTriggerBuffSkillParam2->at(0), 300);
    // An amendment naming a row that does not exist throws on the add instead of being skipped.
    EXPECT_ANY_THROW(s.AddBuff(1, "AmendMissing"));
}

TEST_F(FamilyBuffsTest, ScaleBuffsSumAndReturnToTheBaseSize) {
    s.AddBuff(1, "Big");
    s.AddBuff(1, "Big");
    EXPECT_EQ(H().addScaleMul.RawValue(), 2 * 858993400);
    // Both buffs are summed before the base of 1 is added, giving 1.4 and not 1.2 * 1.2 = 1.44.
    EXPECT_EQ(H().scaleMul.RawValue(), (FP(1) + FP::FromRaw(2 * 858993400)).RawValue());
    s.RunUntil(Ms(1000));
    EXPECT_EQ(H().addScaleMul.RawValue(), 0);
    // Equal to the last bit: the same amounts that were added are taken off again, so no rounding
    // error stays in the size.
    EXPECT_EQ(H().scaleMul, FP(1));
}

TEST_F(FamilyBuffsTest, RefusedBuffTypeRemovesActiveAndPendingBuffsUntilItEnds) {
    s.AddBuff(1, "Type9");
    // Still waiting out its 500 ms delay when the refusal begins, so this one must be dropped from
    // the pending list and not from the active one.
    s.AddBuff(1, "Type9Later");
    s.AddBuff(1, "Avoid9");
    s.Tick();
    EXPECT_EQ(Live(1), Ids{"Avoid9"});
    EXPECT_TRUE(s.Buffs(1).delayActiveBuffSkillDataList.empty());
    // While the refusal lasts an add creates nothing and returns -1. At 1000 ms the key is gone
    // and the same add succeeds.
    EXPECT_EQ(s.AddBuff(1, "Type9"), -1);
    s.RunUntil(Ms(1000));
    EXPECT_FALSE(H().avoidBuffTypeDic.ContainsKey(9));
    EXPECT_NE(s.AddBuff(1, "Type9"), -1);
}

TEST_F(FamilyBuffsTest, SummonsOfListedTypesWithALimitedLifeLiveLonger) {
    struct Case {
        const char* buff;
        const char* summon;
        std::int64_t added;
    };
    // "5000;3" lengthens only summons of type 3, whereas "5000" alone applies to every type.
    // Forever3 has the right type but no time limit, so nothing is added.
    const Case cases[] = {{"Summon", "Summon3", Ms(5000).RawValue()},
                          {"Summon", "Summon4", 0},
                          {"Summon", "Forever3", 0},
                          {"SummonAll", "Summon4", Ms(5000).RawValue()}};
    for (const Case& c : cases) {
        owned_.reset();
        BuffScene scene;
        scene.Add(1);
        Character& summon = scene.Add(200);
        summon.holder->propertyConfigId = c.summon;
        scene.AddBuff(1, c.buff);
        for (ISummonTimeBuff* buff : scene[1].holder->addSummonTimeList) buff->AddSummonTime(*summon.holder);
        EXPECT_EQ(summon.holder->addLiveTime.RawValue(), c.added) << c.buff << " " << c.summon;
    }
}

TEST_F(FamilyBuffsTest, DeathSkillsCoolDownAndHideTheEffectsMeanwhile) {
    s.AddBuff(1, "Dead");
    ASSERT_EQ(H().useDeadSkillList.size(), 1u);
    skillsUsed.duration = FP(2);
    // Both skills report 2 s, and the result is 2, not their sum.
    EXPECT_EQ(H().useDeadSkillList[0]->UseDeadSkill(H()), FP(2));
    EXPECT_EQ(skillsUsed.used, (Ids{"1 Boom dead", "1 Smoke dead"}));
    // One tick short of the 60 s cool-down: the call returns zero and uses no skill, and the aura
    // is still hidden. The next tick brings it back and the skills can be used again.
    s.RunUntil(Ms(59950));
    EXPECT_EQ(H().useDeadSkillList[0]->UseDeadSkill(H()), FP(0));
    EXPECT_EQ(skillsUsed.used.size(), 2u);
    EXPECT_EQ(s.effects.log, (Ids{"spawn fx/aura #1", "hide #1"}));
    s.Tick();
    EXPECT_EQ(s.effects.log.back(), "show #1");
    H().useDeadSkillList[0]->UseDeadSkill(H());
    EXPECT_EQ(skillsUsed.used.size(), 4u);
}

// Regression: Clean() frees the buffs without stopping them, and a death skill's cool-down
// timer then wrote to the freed buff.
TEST_F(FamilyBuffsTest, ABuffFreedByCleanIsLeftAloneByItsCoolDownTimer) {
    s.AddBuff(1, "Dead");
    ASSERT_EQ(H().useDeadSkillList.size(), 1u);
    H().useDeadSkillList[0]->UseDeadSkill(H());
    EXPECT_EQ(s.effects.log, (Ids{"spawn fx/aura #1", "hide #1"}));
    // The holder's list still points at the buff that Clean is about to free, so it is emptied
    // first.
    H().useDeadSkillList.clear();
    s.Buffs(1).Clean();
    // Goes past the 60 s cool-down, so the timer started by the death skill comes due after its
    // buff is gone.
    s.RunUntil(Ms(61000));
    EXPECT_EQ(s.effects.log, (Ids{"spawn fx/aura #1", "hide #1"})) << "no effect comes back for a freed buff";
}

TEST_F(FamilyBuffsTest, DamageMultipliersByBuffTypeKeepTheirDamageTypesWhileAnyIsLeft) {
    const int a = s.AddBuff(1, "Mul");
    const int b = s.AddBuff(1, "Mul");
    EXPECT_EQ(H().addDamgeMul, 60);
    EXPECT_EQ(Entries(H().addDamageMulBuffTypeDic), (std::map<int, int>{{6, 80}}));
    // Each buff appends its damage types 2 and 5, duplicates included, and adds 40 for buff type
    // 6. The list stays while one such buff is left and becomes empty of a value with the last.
    EXPECT_EQ(*s.Buffs(1).state.newaddMulBuffDameageTypeList, (std::vector<int>{2, 5, 2, 5}));
    s.Buffs(1).Delete(a);
    EXPECT_TRUE(s.Buffs(1).state.newaddMulBuffDameageTypeList.has_value());
    s.Buffs(1).Delete(b);
    EXPECT_EQ(H().addDamgeMul, 0);
    EXPECT_FALSE(s.Buffs(1).state.newaddMulBuffDameageTypeList.has_value());
}

TEST_F(FamilyBuffsTest, BulletsRefilledOnHitsByShareOrCount) {
    struct Case {
        const char* cells;
        std::vector<int> damageTypes;
        std::vector<int> draws;
        int before, after;
    };
    // In "1000;1;250" the odds are 1000 and mode 1 gives a share in thousandths of the clip: 250
    // of 8 rounds is 2, so 3 becomes 5. In "500;0;3;2" mode 0 gives a count of 3 for damage type
    // 2. A draw of 499 passes odds of 500, and 500 fails.
    const Case cases[] = {
        {"1000;1;250", {1}, {}, 3, 5},
        {"1000;1;250", {1}, {}, 7, 8},  // never above the clip
        {"1000;1;0", {1}, {}, 3, 4},    // a share of exactly 0 gives one
        {"500;0;3;2", {2}, {499}, 3, 6},
        {"500;0;3;2", {2}, {500}, 3, 3},
        {"500;0;3;2", {5}, {0}, 3, 3},
    };
    for (const Case& c : cases) {
        // The row is rewritten for each case before its scene adds the buff, as the buff takes its
        // numbers from the row.
        LoadTable("BuffSkillConfig", {{"Refill", {{"ClassName", "PropertyBuffSkill3"}, {"Duration", "-1"},
                                                  {"AttackAddBulletNum", c.cells}}}});
        owned_.reset();
        BuffScene scene;
        scene.Add(1);
        skills::BulletNumSkillCondition clip;
        clip.clipCapacity = 8;
        clip.curCilp = c.before;
        // Replaces the scene's own characters, which have no clip to offer. The holder and
        // container are registered again because the new object starts out empty.
        struct WithClip final : BuffCharacters {
            skills::BulletNumSkillCondition* clip = nullptr;
            skills::BulletNumSkillCondition* BulletNumCondition(int) const override { return clip; }
        } characters;
        characters.clip = &clip;
        characters.Register(*scene[1].holder, &scene.Buffs(1));
        scene.buffWorld.characters = &characters;
        scene.AddBuff(1, "Refill");
        scene.draws = c.draws;
        DamageParam p;
        p.holderIndex = 1;
        p.damageType = c.damageTypes;
        for (PropertyBuffSkill3* buff : scene.Buffs(1).state.addBulletNumList) buff->AddBulletNum(p);
        EXPECT_EQ(clip.curCilp, c.after) << c.cells << " draws " << c.draws.size();
    }
}

TEST_F(FamilyBuffsTest, PricesTakeTheFlatThenTheProportionalReduction) {
    s.AddBuff(1, "Cheap");
    struct Case {
        int price, expected;
    };
    // 100 - 10 = 90, and 20 percent off leaves 72; in the other order it would be 70. The price
    // never drops below 1: 11 leaves 1 after the flat part, and 5 would go negative.
    for (const Case& c : {Case{100, 72}, Case{11, 1}, Case{5, 1}}) {
        int flat = 0;
        int share = 0;
        EXPECT_EQ(H().ReduceNum(0, c.price, flat, share), c.expected) << c.price;
    }
}

TEST_F(FamilyBuffsTest, DropOddsAddUpPerKeyAndStayAtZero) {
    s.AddBuff(1, "Drop50");
    s.AddBuff(1, "Drop50");
    EXPECT_EQ(H().addProbabilityForFallDirectlyDic.at("3$Gem"), 100);
    s.RunUntil(Ms(1000));
    // Unlike the typed modifiers, this key stays after the last buff ends, with a value of 0; at()
    // would throw if it were gone. The key joins the item type and the config name with "$".
    EXPECT_EQ(H().addProbabilityForFallDirectlyDic.at("3$Gem"), 0);
}

TEST_F(FamilyBuffsTest, ReplacementReaddsActiveBuffsBothWays) {
    const int first = s.AddBuff(1, "Mark");
    s.AddBuff(1, "ReplaceAB");
    s.Tick();
    // The re-add runs inside the replacing buff's own start, so it stands first.
    EXPECT_EQ(Live(1), (Ids{"Mark2", "ReplaceAB"}));
    // The add asks for Mark but creates Mark2 as long as the replacement is in force, and still
    // returns a usable index.
    EXPECT_EQ(s.AddBuff(1, "Mark"), 3);
    EXPECT_EQ(Live(1).back(), "Mark2");
    s.RunUntil(Ms(1000));
    // With ReplaceAB ended, both buffs turn back, including the one that was Mark2 from its first
    // moment.
    EXPECT_EQ(Live(1), (Ids{"Mark", "Mark"}));
    // The index from the very first add still reaches a buff after it was replaced twice, so one
    // Mark goes and the other stays.
    s.Buffs(1).Delete(first);
    s.Tick();
    EXPECT_EQ(Live(1), Ids{"Mark"});
}

TEST_F(FamilyBuffsTest, ReloadTriggersFireBySkillOddsAndBuffDraws) {
    s.AddBuff(1, "ReloadSkills");
    auto* skillsBuff = s.Buffs(1).state.reloadTriggerUseSkillList.at(0);
    // 500 fails the 300 of S1 and passes the 800 of S2. With 100 both pass, so one reload can use
    // several skills.
    s.draws = {500};
    skillsBuff->UseSkillAfterReload();
    EXPECT_EQ(skillsUsed.used, Ids{"1 S2"});
    s.draws = {100};
    skillsBuff->UseSkillAfterReload();
    EXPECT_EQ(skillsUsed.used, (Ids{"1 S2", "1 S1", "1 S2"}));

    s.AddBuff(1, "ReloadBuff");
    auto* buffBuff = s.Buffs(1).state.reloadTriggerBuffSkillList.at(0);
    // Two draws are set, and only the second differs between the attempts: 1000 misses odds of
    // 1000 while 999 meets them, so the comparison is strictly less than.
    s.draws = {0, 1000};
    buffBuff->AddBuffAfterReload();
    EXPECT_EQ(Live(1), (Ids{"ReloadSkills", "ReloadBuff"}));
    s.draws = {0, 999};
    buffBuff->AddBuffAfterReload();
    EXPECT_EQ(Live(1).back(), "Mark");
}

}  // namespace
}  // namespace battle::buffs::test
