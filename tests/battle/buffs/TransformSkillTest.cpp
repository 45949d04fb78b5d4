// The shape-change skill: at once on a living character, after the wait on one at 0 hit
// points, and never on a character that was destroyed or reused meanwhile.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/TransformBuffSkill.h"
#include "battle/buffs/SmallSkills.h"
#include "battle/buffs/TransformSkill.h"
#include "common/LogCapture.h"

#include <algorithm>

namespace battle::buffs::test {
namespace {

class TransformSkillTest : public ::testing::Test {
protected:
    void SetUp() override {
        TransformSkill::Register();
        LoadTable("PropertyConfig", {{"Hero", {}}, {"Wolf", {}}});
        LoadTable("PrefabInitConfig", {{"WolfPrefab", {{"Value1", "Wolf"}}}});
        LoadTable("SkillConfig", {{"BeWolf", {{"ClassName", "TransformSkill"}, {"TransformPath", "WolfPrefab"},
                                              {"TransformType", "0"}}},
                                  {"BeWolf3", {{"ClassName", "TransformSkill"}, {"TransformPath", "WolfPrefab"},
                                               {"TransformType", "3"}}},
                                  {"BeWolfMinus", {{"ClassName", "TransformSkill"}, {"TransformPath", "WolfPrefab"},
                                                   {"TransformType", "-1"}}}});
        LoadTable("BuffSkillConfig", {{"Wolf0", {{"ClassName", "TransformBuffSkill"}, {"Duration", "2000"},
                                                 {"TransformPath", "WolfPrefab"}, {"TransformType", "0"}}},
                                      {"Wolf1", {{"ClassName", "TransformBuffSkill"}, {"Duration", "1000"},
                                                 {"TransformPath", "WolfPrefab"}, {"TransformType", "1"}}},
                                      {"Wolf7", {{"ClassName", "TransformBuffSkill"}, {"Duration", "1000"},
                                                 {"TransformPath", "WolfPrefab"}, {"TransformType", "7"}}}});
        skillWorld.timer = &s.timer;
        skillWorld.now = [this] { return s.now; };
        SetBuffWorld(skillWorld, &s.buffWorld);
        Character& c = s.Add(1);
        c.holder->propertyConfigRow = config::PropertyConfig::Current().Get("Hero");
        PropertyManager::Instance().Register(1, *c.holder);
        skill = skills::BaseSkill::Create(skillWorld, "BeWolf", nullptr, nullptr);
    }
    void TearDown() override { SetBuffWorld(skillWorld, nullptr); }
    bool Transformed() { return s[1].holder->transformRowDataArray[0].has_value(); }

    BuffScene s;
    skills::SkillWorld skillWorld;
    std::unique_ptr<skills::BaseSkill> skill;
};

TEST_F(TransformSkillTest, LivingCharacterChangesAtOnce) {
    skill->UseSkill(1);
    ASSERT_TRUE(Transformed());
    EXPECT_EQ(s[1].holder->transformRowDataArray[0]->propertyRow->ID, "Wolf");
}

// Regression: a TransformType outside 0..2 wrote past the character's three shape slots.
TEST_F(TransformSkillTest, ATransformTypeOutsideTheSlotsIsLoggedAndChangesNothing) {
    struct Case {
        const char* row;
        bool buff;
        const char* logged;
    };
    const Case cases[] = {{"BeWolf3", false, "SkillConfig BeWolf3 TransformType 3 is not a shape slot (0 to 2)"},
                          {"BeWolfMinus", false, "SkillConfig BeWolfMinus TransformType -1 is not a shape slot (0 to 2)"},
                          {"Wolf7", true, "BuffSkillConfig Wolf7 TransformType 7 is not a shape slot (0 to 2)"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.row);
        testcommon::LogCapture log;
        if (c.buff) {
            s.AddBuff(1, c.row);
            s.RunUntil(s.now + Ms(1500));  // its end deletes it without touching a slot
        } else {
            skills::BaseSkill::Create(skillWorld, c.row, nullptr, nullptr)->UseSkill(1);
        }
        for (const auto& slot : s[1].holder->transformRowDataArray) EXPECT_FALSE(slot.has_value());
        const auto entries = log.Entries();
        EXPECT_TRUE(std::any_of(entries.begin(), entries.end(),
                                [&c](const auto& e) { return e.second.find(c.logged) != std::string::npos; }));
    }
}

TEST_F(TransformSkillTest, CharacterAtZeroHitPointsChangesAfterTheWait) {
    s[1].health->SetCurHP(0);
    skill->UseSkill(1);
    EXPECT_FALSE(Transformed());
    EXPECT_TRUE(s[1].holder->isTransformOnDead);
    skill->Stop(1);  // the delayed change is not cancelled by a stop
    // The wait is exactly 2 s, a hair past the 2000 ms tick of the row clock.
    s.RunUntil(Ms(2000));
    EXPECT_FALSE(Transformed());
    s.Tick();
    EXPECT_TRUE(Transformed());
    EXPECT_FALSE(s[1].holder->isTransformOnDead);
}

// Regression: the delayed change revived whatever sat under the handle when it fired, also a
// character taken from the pool again for someone else.
TEST_F(TransformSkillTest, DelayedChangeLeavesAReusedCharacterAlone) {
    s[1].health->SetCurHP(0);
    skill->UseSkill(1);
    PropertyHolder& h = *s[1].holder;
    PropertyManager::Instance().Unregister(1, h);
    h.isTransformOnDead = false;  // what a pooled reuse resets
    h.index = 150;
    PropertyManager::Instance().Register(150, h);
    skill.reset();  // the skill may be gone too
    s.RunUntil(Ms(3000));
    EXPECT_FALSE(Transformed());
}

TEST_F(TransformSkillTest, ShapeBuffLastsItsTimeAndPausesUnderAHigherShape) {
    s.AddBuff(1, "Wolf0");
    ASSERT_TRUE(Transformed());
    s.RunUntil(Ms(500));
    s.AddBuff(1, "Wolf1");  // slot 1 on top: the slot-0 countdown pauses
    EXPECT_TRUE(s.Buffs(1).buffSkillDataList[0]->skill->isStopDuration);
    s.RunUntil(Ms(1500));
    // The slot-1 buff ended and undid its shape; the slot-0 buff runs again and waited 1 s.
    EXPECT_EQ(s.Buffs(1).LiveCount(), 1);
    EXPECT_FALSE(s[1].holder->transformRowDataArray[1].has_value());
    EXPECT_FALSE(s.Buffs(1).buffSkillDataList[0]->skill->isStopDuration);
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->destroyTime, Ms(2950));  // paused 19 ticks: the end tick unpaused it first
    s.RunUntil(Ms(3000));
    EXPECT_EQ(s.Buffs(1).LiveCount(), 0);
    EXPECT_FALSE(Transformed());
}

TEST_F(TransformSkillTest, ShapeBuffGoesWhenASkillReplacesItsShape) {
    s.AddBuff(1, "Wolf0");
    skill->UseSkill(1);  // the change refreshes the shape buffs: this one finds its shape gone
    EXPECT_EQ(s.Buffs(1).LiveCount(), 0);
    EXPECT_TRUE(Transformed());  // the skill's shape stays
}

TEST_F(TransformSkillTest, AShieldBearerKeepsItsShape) {
    s.characters.shields = {1};
    skill->UseSkill(1);
    EXPECT_FALSE(Transformed());
    s.AddBuff(1, "Wolf0");
    EXPECT_FALSE(Transformed());
    BuffSkillRefreshState(s.Buffs(1), nullptr);
    EXPECT_EQ(s.Buffs(1).LiveCount(), 0) << "the refused shape buff goes at the next refresh";

    // A shape taken before the character became a shield bearer is not undone by its buff.
    s.characters.shields.clear();
    const int index = s.AddBuff(1, "Wolf0");
    s.characters.shields = {1};
    s.Buffs(1).Delete(index);
    EXPECT_TRUE(Transformed());
}

}  // namespace
}  // namespace battle::buffs::test
