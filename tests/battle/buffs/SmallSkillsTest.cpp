// Skills that add buffs to their user or drink bottles after their delay.
#include <gtest/gtest.h>

#include "BuffTestSupport.h"
#include "battle/buffs/SmallSkills.h"

namespace battle::buffs::test {
namespace {

// One registered character and rows for each small skill. Delays run on the scene's row clock,
// moved by RunUntil, while effects wait for Frame, which takes seconds; tests that look at both
// must move both.
class SmallSkillsTest : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterProbes();
        RegisterBuffLibrarySkills();
        LoadTable("BuffSkillConfig", {{"B1", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}},
                                      {"B2", {{"ClassName", "ProbeBuff"}, {"Duration", "-1"}}}});
        // Drinking reaches the buff through three tables: the skill Drink names the bottle Potion,
        // and Potion names the buff B2.
        LoadTable("BottleConfig", {{"Potion", {{"ClassName", "AddBuffSkillBottle"}, {"AddBuffSkill", "B2"}}}});
        // For the delayed skills the first number of Damage is the delay in milliseconds: Drink
        // acts after 300, Die after 100, Blast after 500 and Back after 300.
        LoadTable("SkillConfig", {{"Give", {{"ClassName", "AddBuffSkill"}, {"BuffSkillName", "B1;B2"}}},
                                  {"Drink", {{"ClassName", "UseBottleSkill"}, {"Damage", "300;0;0"}, {"BottleName", "Potion"},
                                             {"HitCannotUseTime", "400"}}},
                                  {"Die", {{"ClassName", "DestroyPropertySkill"}, {"Damage", "100;0;0"}}},
                                  {"Blast", {{"ClassName", "DestroyPropertySkill"}, {"Damage", "500;0;0"}, {"Effect", "fx/blast"}}},
                                  {"Back", {{"ClassName", "RebornSkill"}, {"Damage", "300;0;0"}, {"Effect", "fx/back"}}}});
        skillWorld.timer = &s.timer;
        skillWorld.now = [this] { return s.now; };
        SetBuffWorld(skillWorld, &s.buffWorld);
        Character& c = s.Add(1);
        PropertyManager::Instance().Register(1, *c.holder);
    }
    // Takes the buff world out of skillWorld while the scene that owns it is still alive.
    void TearDown() override { SetBuffWorld(skillWorld, nullptr); }
    int Live() { return s.Buffs(1).LiveCount(); }

    BuffScene s;
    skills::SkillWorld skillWorld;
};

TEST_F(SmallSkillsTest, BuffSkillAddsItsBuffsOnlyToACharacterWithEquipment) {
    auto skill = skills::BaseSkill::Create(skillWorld, "Give", nullptr, nullptr);
    skill->UseSkill(1);
    EXPECT_EQ(Live(), 0);
    // An entry with no damage types is enough: the skill asks whether the character has equipment,
    // not what kind. The use then adds both B1 and B2.
    s.characters.weaponDamageTypes[1] = {};
    skill->UseSkill(1);
    EXPECT_EQ(Live(), 2);
    EXPECT_EQ(s.Buffs(1).buffSkillDataList[0]->skill->addHolderIndex, 1);
}

TEST_F(SmallSkillsTest, BottleSkillDrinksAfterItsDelayUnlessStopped) {
    auto skill = skills::BaseSkill::Create(skillWorld, "Drink", nullptr, nullptr);
    ASSERT_TRUE(s[1].states->CanUseSkillMonster());
    skill->UseSkill(1);
    EXPECT_FALSE(s[1].states->CanUseSkillMonster()) << "the drinker's own states start at once";
    s.RunUntil(Ms(250));
    EXPECT_EQ(Live(), 0);
    s.RunUntil(Ms(300));
    EXPECT_EQ(Live(), 1);
    // This drink would be due at 600. Running on to 1000 with the count still at 1 shows that the
    // stop cancelled it.
    skill->UseSkill(1);
    skill->Stop(1);
    s.RunUntil(Ms(1000));
    EXPECT_EQ(Live(), 1);
}

TEST_F(SmallSkillsTest, DestroySkillKillsTheLivingUserAfterItsDelayOnce) {
    auto skill = skills::BaseSkill::Create(skillWorld, "Die", nullptr, nullptr);
    skill->UseSkill(1);
    EXPECT_FALSE(s[1].holder->isDead());
    s.RunUntil(Ms(100));
    EXPECT_TRUE(s[1].holder->isDead());
    skill->UseSkill(1);  // a dead user: nothing
    // Goes past 200, when a second destruction would have been due.
    s.RunUntil(Ms(300));
    EXPECT_TRUE(s[1].holder->isDead());
}

TEST_F(SmallSkillsTest, ACancelledDestructionStillShowsItsEffectsWhereTheUserStands) {
    auto skill = skills::BaseSkill::Create(skillWorld, "Blast", nullptr, nullptr);
    skill->UseSkill(1);
    s.RunUntil(Ms(200));
    s.Frame(0.2);
    // Used at 200, so the new destruction is due at 700 and the one due at 500 is dropped. The
    // effects of both uses stay pending.
    skill->UseSkill(1);  // cancels the first destruction, not its effects
    // Frame time is now 0.55 s: past the first effect at 0.5, short of the second at 0.7. The last
    // frame brings it to 0.75 and the second effect appears.
    s.Frame(0.35);
    EXPECT_EQ(s.effects.log, std::vector<std::string>{"spawn fx/blast #1 at 0 x1.000000"});
    s.RunUntil(Ms(650));
    EXPECT_FALSE(s[1].holder->isDead()) << "the first destruction was cancelled";
    s.RunUntil(Ms(700));
    EXPECT_TRUE(s[1].holder->isDead());
    s.Frame(0.2);
    EXPECT_EQ(s.effects.log.size(), 2u);
}

TEST_F(SmallSkillsTest, AUserThatDiedWithinTheDelayComesBackWithEffectsUnlessStopped) {
    auto skill = skills::BaseSkill::Create(skillWorld, "Back", nullptr, nullptr);
    skill->UseSkill(1);
    // The user is alive when it uses the skill and dies during the wait; at 300 the skill brings
    // it back.
    s[1].holder->DestroyProperty(false, false);
    ASSERT_TRUE(s[1].holder->isDead());
    s.RunUntil(Ms(300));
    s.Frame(0.3);
    EXPECT_FALSE(s[1].holder->isDead());
    EXPECT_EQ(s.effects.log.size(), 1u);

    skill->UseSkill(1);
    skill->Stop(1);
    // Dies only after the stop, so a rebirth still pending for 600 would show up as a living user
    // at 700.
    s[1].holder->DestroyProperty(false, false);
    s.RunUntil(Ms(700));
    s.Frame(0.4);
    EXPECT_TRUE(s[1].holder->isDead());
    EXPECT_EQ(s.effects.log.size(), 1u) << "the stop took the effects along";
}

}  // namespace
}  // namespace battle::buffs::test
