// Buffs that fire skills through the skill library's trigger controllers: on hits dealt and
// taken, and after each skill use of the carrier.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/SkillTriggers.h"
#include "battle/characters/DamageManager.h"
#include "battle/skills/BaseSkill.h"

namespace battle::buffs::test {
namespace {

using Ids = std::vector<std::string>;

// Records the skills the triggers fire.
class TriggeredSkill : public skills::BaseSkill {
public:
    // Static because the registry creates the skills from a row's ClassName, so a test has no
    // instance to hand its log to. While it is null a use still runs the base skill but is not
    // recorded.
    static inline Ids* uses = nullptr;
    void UseSkill(int holderIndex) override {
        BaseSkill::UseSkill(holderIndex);
        // An entry is the row id and the user's index: row Strike used by character 1 gives
        // "Strike by 1".
        if (uses != nullptr) uses->push_back(skillRow->Id + " by " + std::to_string(holderIndex));
    }
};

// Two characters, 1 and 2, share one scene. Tests give them rows whose triggers fire
// TriggeredSkill, and read the order and the user of each fired skill from uses.
class SkillTriggersTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        skills::BaseSkill::Registry().Register<TriggeredSkill>("TriggeredSkill");
        // The log belongs to this fixture object, so TearDown has to clear the static pointer
        // before the vector goes.
        TriggeredSkill::uses = &uses;
        LoadTable("SkillConfig", {{"Strike", {{"ClassName", "TriggeredSkill"}}},
                                  {"Crit", {{"ClassName", "TriggeredSkill"}}},
                                  {"Riposte", {{"ClassName", "TriggeredSkill"}}},
                                  {"Follow", {{"ClassName", "TriggeredSkill"}}},
                                  {"Finisher", {{"ClassName", "TriggeredSkill"}}}});
        // Makes a permanent row with one hit trigger. The first number is the kind of hit: 1 a hit
        // dealt, 2 a critical hit dealt, 3 a hit taken, 4 a kill. The last is the damage type it
        // answers to, 7, which HitOn puts into its hits.
        auto hit = [](const char* kind, const char* skill) {
            return Cells{{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"},
                         {"HitTriggerSkillParam", std::string(kind) + ";0;7"}, {"HitTriggerSkill", skill},
                         {"HitTriggerSkillParam2", "1000;1"}};
        };
        LoadTable("BuffSkillConfig",
                  {
                      {"OnAttack", hit("1", "Strike")},
                      {"OnCrit", hit("2", "Crit")},
                      {"OnBeHit", hit("3", "Riposte")},
                      {"OnKill", hit("4", "Finisher")},
                      {"AfterUse", {{"ClassName", "PropertyBuffSkill2"}, {"Duration", "-1"},
                                    {"UseSkillAfterUseSkill", "Follow"}, {"UseSkillAfterUseSkillProbability", "1000"},
                                    {"UseBuffSkillAfterUseSkill", "Gift"}, {"UseBuffSkillAfterUseSkillProbaility", "1000"}}},
                      {"Gift", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                  });
        skillWorld.timer = &s.timer;
        // Reads the scene's clock at each call, so skill time moves on with every s.Tick() instead
        // of staying at the value it had here.
        skillWorld.now = [this] { return s.now; };
        UseSkillTriggerControllers(s.buffWorld, skillWorld);
        // Each holder is registered under the same index it has in the scene, the index that hits
        // and fired skills name their character by.
        for (int i : {1, 2}) PropertyManager::Instance().Register(i, *s.Add(i).holder);
        s.Tick();  // a hit trigger waits until its cool-down end (0) has passed
    }
    void TearDown() override { TriggeredSkill::uses = nullptr; }
    // Builds a hit by one character on another, with damage type 7 to match the rows. The damage
    // bounds keep their defaults; a test that sends the hit through DamageManager sets them
    // itself.
    DamageParam HitOn(int victim, int by) {
        DamageParam p;
        p.holderIndex = by;
        p.damageType = std::vector<int>{7};
        p.beHurtCol = {s[victim].health, s[victim].holder, {}};
        return p;
    }

    Ids uses;
    // Must stay above s, which is bound to the object it owns: members are initialised in the
    // order they are declared.
    std::unique_ptr<BuffScene> owned_ = std::make_unique<BuffScene>();
    BuffScene& s = *owned_;
    skills::SkillWorld skillWorld;
};

// The flag of OnAttackHit tells whether the hit was critical. A plain hit fires kind 1 alone, a
// critical one fires kinds 1 and 2, and kind 3 fires only from the victim's own container through
// OnBeHit.
TEST_F(SkillTriggersTest, HitsFireTheAttackerAndVictimTriggersOfTheirKinds) {
    s.AddBuff(1, "OnAttack");
    s.AddBuff(1, "OnCrit");
    s.AddBuff(2, "OnBeHit");
    s.Buffs(1).OnAttackHit(HitOn(2, 1), false);
    EXPECT_EQ(uses, Ids{"Strike by 1"});
    s.Tick();  // a trigger fires at most once a tick
    s.Buffs(1).OnAttackHit(HitOn(2, 1), true);
    EXPECT_EQ(uses, (Ids{"Strike by 1", "Strike by 1", "Crit by 1"})) << "attack triggers before critical ones";
    // The hit names character 1 as its attacker, yet the skill is used by 2, the carrier of the
    // trigger.
    s.Buffs(2).OnBeHit(HitOn(2, 1));
    EXPECT_EQ(uses.back(), "Riposte by 2");

    DamageParam other = HitOn(2, 1);
    other.damageType = std::vector<int>{8};
    uses.clear();
    // Without this tick the limit of one firing per tick could explain the silence below, and the
    // damage type would not be what is tested.
    s.Tick();
    s.Buffs(1).OnAttackHit(other, true);
    EXPECT_TRUE(uses.empty()) << "a damage type the row does not name";
}

TEST_F(SkillTriggersTest, TheHitPipelineReachesTheTriggersThroughTheCharactersObject) {
    s.AddBuff(1, "OnAttack");
    s[1].holder->GetGameObject().AddComponent<BuffHitTriggers>().Init(s.buffWorld);
    // Looked up by interface, so the caller needs to know neither BuffHitTriggers nor the buff
    // container behind it.
    IHitTriggers* triggers = s[1].holder->GetGameObject().GetComponent<IHitTriggers>();
    ASSERT_NE(triggers, nullptr);
    DamageParam p = HitOn(2, 1);
    triggers->OnAttackHit(p, false);
    EXPECT_EQ(uses, Ids{"Strike by 1"});
}

// A character copied from a template carries the forwarder without a world of its own: the
// match's world serves it, and outside a match the hit reaches nothing.
TEST_F(SkillTriggersTest, AForwarderWithoutItsOwnWorldUsesTheMatchsWorld) {
    s.AddBuff(1, "OnAttack");
    // No Init here, which leaves the forwarder without its own world. The first hit therefore
    // finds no world at all, and the second finds the one set in matchWorld.
    auto& forwarder = s[1].holder->GetGameObject().AddComponent<BuffHitTriggers>();
    DamageParam p = HitOn(2, 1);
    forwarder.OnAttackHit(p, false);
    EXPECT_TRUE(uses.empty()) << "no match world";
    BuffHitTriggers::matchWorld = &s.buffWorld;
    s.Tick();
    forwarder.OnAttackHit(p, false);
    // The pointer is static and aims at this fixture's scene, so it is cleared right after its use
    // and cannot carry over into another test.
    BuffHitTriggers::matchWorld = nullptr;
    EXPECT_EQ(uses, Ids{"Strike by 1"});
}

TEST_F(SkillTriggersTest, AKillingHitFiresTheKillersKillTriggersOnly) {
    s.AddBuff(1, "OnKill");
    s[1].holder->GetGameObject().AddComponent<BuffHitTriggers>().Init(s.buffWorld);
    DamageParam wound = HitOn(2, 1);
    // Equal bounds fix the damage at 1, which the victim survives. The hit below uses 100000 in
    // the same way to be sure of the kill.
    wound.damageMin = wound.damageMax = 1;
    DamageManager::Instance().Damage(wound);
    EXPECT_TRUE(uses.empty()) << "a hit that does not kill";
    s.Tick();
    DamageParam kill = HitOn(2, 1);
    kill.damageMin = kill.damageMax = 100000;
    DamageManager::Instance().Damage(kill);
    EXPECT_EQ(uses, Ids{"Finisher by 1"});
}

TEST_F(SkillTriggersTest, AnEndedBuffNoLongerFires) {
    const int index = s.AddBuff(1, "OnAttack");
    s.Buffs(1).Delete(index);
    // The hit comes a tick after the deletion, so this test says nothing about a hit within the
    // same tick.
    s.Tick();
    s.Buffs(1).OnAttackHit(HitOn(2, 1), true);
    EXPECT_TRUE(uses.empty());
}

// One OnSkillUse has two effects on the carrier: it uses Follow and adds the buff Gift, with the
// carrier itself as the one who added it.
TEST_F(SkillTriggersTest, ASkillUseFiresTheAfterUseSkillThenAddsTheAfterUseBuff) {
    s.AddBuff(1, "AfterUse");
    s.Buffs(1).OnSkillUse();
    EXPECT_EQ(uses, Ids{"Follow by 1"});
    // AfterUse and Gift make two. This has to be an ASSERT, since the next lines index the second
    // entry.
    ASSERT_EQ(s.Buffs(1).LiveCount(), 2);
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[1]->skill->row->Id, "Gift");
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[1]->skill->addHolderIndex, 1);
}

}  // namespace
}  // namespace battle::buffs::test
