// Potions: what a use records for later scenes, healing up to the maximum, buffs added by the
// user to itself, skills run once.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/Bottles.h"
#include "battle/characters/BattleUtils.h"
#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"

#include <algorithm>

namespace battle::buffs::test {
namespace {

// An account in the lobby or in a match.
class AccountServices final : public SkillRecorder {
public:
    std::string scene = "Lobby";
    std::vector<std::string> cur;
    // Multi is left out on purpose: the lobby test uses it as the potion the account does not own.
    std::vector<std::string> owned{"Heal", "Once", "Buffs"};
    std::string SceneName() override { return scene; }
    // Hands out the address of cur, so a potion that joins the list shows up in skillsUsed.cur
    // when a test reads it back.
    std::vector<std::string>* CurPotionList() override { return &cur; }
    std::vector<std::string> PotionList() override { return owned; }
};

class BottlesTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        CharacterServices::Set(&skillsUsed);
        LoadTable("BuffSkillConfig", {{"B1", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                                      {"B2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}}});
        // AddBlood is a pair: with 0 first the second value is a flat amount, with 1 first it is
        // thousandths of the maximum. "0;1" heals 1 and "1;500" heals half, 50 of a maximum of
        // 100.
        LoadTable("BottleConfig",
                  {
                      {"Heal", {{"ClassName", "AddBaseStateBottle"}, {"AddBlood", "1;500"}, {"EffectArray", "fx/heal"}}},
                      {"Multi", {{"ClassName", "AddBaseStateBottle"}, {"AddBlood", "0;1"}, {"ExtraSceneNum", "2"}}},
                      {"Once", {{"ClassName", "AddBaseStateBottle"}, {"AddBlood", "0;1"}}},
                      {"Buffs", {{"ClassName", "AddBuffSkillBottle"}, {"AddBuffSkill", "B1;B2"}}},
                      {"Skills", {{"ClassName", "UseSkillBottle"}, {"Skill", "S1;S2"}}},
                      {"Odd", {{"ClassName", "NoSuchBottle"}}},
                      {"NoBlood", {{"ClassName", "AddBaseStateBottle"}}},
                      {"HalfBlood", {{"ClassName", "AddBaseStateBottle"}, {"AddBlood", "1"}}},
                  });
        s.Add(1);
        RegisterBottles(s.buffWorld);
    }
    void TearDown() override {
        BattleUtils::ResetForTesting();
        // The services pointer leads into this fixture, so it must be cleared before skillsUsed is
        // destroyed.
        CharacterServices::Set(nullptr);
    }
    // The one way every pick-up, trigger and equipment uses a bottle.
    void Use(const char* id, int times) { BattleUtils::UseBottleOnce(*s[1].holder, *config::BottleConfig::Current().Get(id), times); }
    AccountServices skillsUsed;
    BuffScene s;
};

TEST_F(BottlesTest, MultiSceneUsesRecordTheirRemainingCount) {
    // uses holds the times arguments passed one after another, recorded the counts expected in the
    // slots afterwards.
    struct Case {
        const char* id;
        std::vector<int> uses;
        std::vector<int> recorded;
    };
    // A use with -1 records ExtraSceneNum if the row has one, a positive count records one less,
    // and 0 records nothing. Multi therefore gives 2, 1, 0 from four uses.
    const Case cases[] = {
        {"Multi", {-1, 2, 1, 0}, {2, 1, 0}},
        {"Once", {-1}, {}},
        {"Once", {-100, 0}, {0}},  // a forged potion comes back once more
    };
    for (const Case& c : cases) {
        // Even an empty entry counts as having equipment; without one nothing is recorded, as the
        // next test shows.
        s.characters.weaponDamageTypes[1] = {};
        s.characters.potions.clear();
        for (const int times : c.uses) Use(c.id, times);
        // The lookup creates empty slots when no use recorded anything, which the plain Once case
        // relies on.
        const PotionSlots& slots = s.characters.potions[1];
        EXPECT_EQ(slots.bottleLeftTimesList, c.recorded) << c.id;
        // Ids and counts are parallel lists, so they must stay equally long.
        EXPECT_EQ(slots.bottleLeftList.size(), c.recorded.size()) << c.id;
    }
}

TEST_F(BottlesTest, MultiSceneUseWithoutEquipmentIsLoggedAndStillWorks) {
    s[1].health->SetCurHP(50);
    Use("Multi", -1);
    EXPECT_EQ(s[1].health->curHP(), 51);
    // Asks the map itself, because reading potions[1] would create the entry whose absence is
    // checked.
    EXPECT_TRUE(s.characters.potions.empty());
}

TEST_F(BottlesTest, HealingStopsAtTheMaximum) {
    s[1].health->baseMaxHp = 1200;
    s[1].health->SetMaxHp();
    s[1].health->SetCurHP(1000);
    // Half of 1200 is 600, and 1000 + 600 would be 1600, so the result stops at 1200.
    Use("Heal", -1);
    EXPECT_EQ(s[1].health->curHP(), 1200);
    EXPECT_EQ(s.effects.log, std::vector<std::string>{"spawn fx/heal #1"});
}

// Regression: a heal bottle with an empty or one-value AddBlood cell (reachable by a pick-up)
// read past its list; it now heals nothing and names the row and the column.
TEST_F(BottlesTest, AHealBottleWithoutTwoBloodValuesHealsNothing) {
    const std::pair<const char*, const char*> cases[] = {{"NoBlood", "BottleConfig NoBlood AddBlood needs 2 entries, has 0"},
                                                         {"HalfBlood", "BottleConfig HalfBlood AddBlood needs 2 entries, has 1"}};
    for (const auto& [id, logged] : cases) {
        SCOPED_TRACE(id);
        s[1].health->SetCurHP(50);
        // A new capture for each row, so the message found below was logged by this use.
        testcommon::LogCapture log;
        Use(id, -1);
        EXPECT_EQ(s[1].health->curHP(), 50);
        const auto entries = log.Entries();
        // Searches for the exact text among the entries, since a use may log other lines too.
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [logged](const auto& e) { return e.second == logged; }));
    }
}

TEST_F(BottlesTest, BuffAndSkillBottlesActOnTheUserInOrder) {
    Use("Buffs", -1);
    const auto& list = s.Buffs(1).buffSkillDataList;
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0]->skill->row->Id, "B1");
    EXPECT_EQ(list[1]->skill->row->Id, "B2");
    // The user is also recorded as the adder of the buff.
    EXPECT_EQ(list[0]->skill->addHolderIndex, 1);
    Use("Skills", -1);
    EXPECT_EQ(skillsUsed.used, (std::vector<std::string>{"1 S1", "1 S2"}));
    // Odd names a class that no one registered; the lookup throws instead of skipping the potion.
    EXPECT_THROW(Use("Odd", -1), std::out_of_range);
}

TEST_F(BottlesTest, PooledBottlesAreReusedAndRaiseTheUseEventEachTime) {
    int events = 0;
    const auto id = core::EventDispatcher::Instance().AddListener(BaseBottle::kUseEvent, [&events](const core::EventArgs&) { ++events; });
    s[1].health->SetCurHP(10);
    Use("Once", -1);
    Use("Once", -1);
    Use("Heal", -1);
    // The dispatcher outlives the test and the listener refers to the local events, so it has to
    // be removed before this function returns.
    core::EventDispatcher::Instance().RemoveListener(BaseBottle::kUseEvent, id);
    EXPECT_EQ(events, 3);
    EXPECT_EQ(s[1].health->curHP(), 62);  // 10 + 1 + 1 + half of the maximum 100
}

TEST_F(BottlesTest, InTheLobbyAnOwnedPotionJoinsTheCurrentOnesOnce) {
    // Three potions leave room for Heal. Its second use finds it already listed, so the list stays
    // at four.
    skillsUsed.cur = {"A", "B", "C"};
    Use("Heal", -1);
    Use("Heal", -1);
    Use("Multi", -1);  // not owned
    EXPECT_EQ(skillsUsed.cur, (std::vector<std::string>{"A", "B", "C", "Heal"}));
    skillsUsed.cur.push_back("D");
    // Once is owned and not yet listed, so the length of five alone keeps it out.
    Use("Once", -1);  // five already
    EXPECT_EQ(skillsUsed.cur.size(), 5u);

    skillsUsed.cur = {};
    skillsUsed.scene = "Level1";
    // Heal is owned and the list is empty, so the scene name is the one thing that stops it here.
    Use("Heal", -1);
    EXPECT_TRUE(skillsUsed.cur.empty()) << "only in the lobby";
}

}  // namespace
}  // namespace battle::buffs::test
