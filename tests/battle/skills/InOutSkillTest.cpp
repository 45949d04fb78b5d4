// The vanish-and-reappear skill, fired through a character's skill controller: its timeline,
// the out-skill placed where the character will come out, the target followed to the placing
// moment, and a stop while hidden.
#include <gtest/gtest.h>

#include "SkillSceneSupport.h"
#include "battle/skills/InOutSkill.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;
using test::kTick;
using Strings = std::vector<std::string>;

class InOutSkillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        test::LoadTable("SkillConfig",
                        {{"Dive", {{"ClassName", "InOutSkill"}, {"InTime", "200"}, {"OffTime", "1000"}, {"OutTime", "300"}}},
                         {"DiveAndStrike", {{"ClassName", "InOutSkill"}, {"InTime", "200"}, {"OffTime", "1000"},
                                            {"OutTime", "300"}, {"OutUseSkill", "Emerge"}, {"UseSkillDelayTime", "0"}}},
                         {"Emerge", {{"ClassName", "ProbeSkill"}, {"WarningTime", "500"}, {"WarningType", "2"}}}});
        test::LoadTable("SkillContainerConfig", {{"Dive", {{"Skill", "Dive"}}}, {"DiveAndStrike", {{"Skill", "DiveAndStrike"}}}});
        test::LoadTable("SkillHolderConfig", {{"Diver", {{"SkillContainerName", "Dive;DiveAndStrike"}}}});
        test::LoadTable("SkillConditionConfig", {});
    }
    void SetUp() override {
        test::ProbeSkill::uses = &uses;
        test::ProbeSkill::clock = &scene.now;
        hero = &scene.Add(1, test::kHeroLayer, TDVector2(), 100, "Diver");
        target = &scene.Add(101, test::kMonsterLayer, TDVector2(FP(5), FP(0)), 100);
        hero->ai->target = 101;
    }
    void TearDown() override {
        test::ProbeSkill::uses = nullptr;
        test::ProbeSkill::clock = nullptr;
    }
    InOutSkill& Skill(int container) {
        auto* c = dynamic_cast<SkillContainer*>(hero->controller->skillHolder->skillContainerArray[static_cast<std::size_t>(container)].get());
        return *dynamic_cast<InOutSkill*>(c->skills[0].get());
    }
    // Runs to t (a multiple of the tick) and returns the skill's flags there.
    std::string At(InOutSkill& s, int ms) {
        while (scene.now < test::Ms(ms) - FP::EN3) scene.Tick();
        return std::string(s.isUseSkill ? "use" : "-") + (s.isHidden ? " hidden" : "") + (s.isColliderOff ? " off" : "");
    }

    test::SkillScene scene;
    test::SceneCharacter* hero = nullptr;
    test::SceneCharacter* target = nullptr;
    Strings uses;
};

TEST_F(InOutSkillTest, GoesInHidesComesOutNextToTheTargetAndEnds) {
    auto& dive = Skill(0);
    hero->controller->StartSkillAccumlate(0);
    EXPECT_EQ(hero->state->curOperationState(), OperationMoveState::SuperArmor);
    EXPECT_EQ(dive.damage().damageParam.operationTime.RawValue(), (test::Ms(1500) + FP::EN1).RawValue());
    struct Step {
        int ms;
        const char* flags;
    };
    const Step steps[] = {{150, "use off"}, {200, "use hidden off"}, {1150, "use hidden off"}, {1200, "-"}, {1500, "-"}};
    for (const Step& s : steps) EXPECT_EQ(At(dive, s.ms), s.flags) << s.ms;
    EXPECT_EQ(hero->holder->pos(), TDVector2(FP(5), FP(0)));
}

TEST_F(InOutSkillTest, TheOutSkillWarnsWhereTheCharacterWillComeOut) {
    auto& dive = Skill(1);
    EXPECT_EQ(dive.useSkillDelayTimeArray[0].RawValue(), (test::Ms(200) + test::Ms(1000) - test::Ms(500)).RawValue());
    hero->controller->StartSkillAccumlate(1);
    At(dive, 650);
    EXPECT_EQ(hero->holder->pos(), TDVector2());
    target->transform->SetPosition(TDVector2(FP(7), FP(1)));  // moves while the hero is gone
    EXPECT_EQ(At(dive, 700), "use hidden off");
    EXPECT_EQ(hero->holder->pos(), TDVector2(FP(7), FP(1)));  // placed while still hidden
    target->transform->SetPosition(TDVector2(FP(9), FP(9)));
    At(dive, 1250);
    EXPECT_EQ(hero->holder->pos(), TDVector2(FP(7), FP(1)));  // placed once per use
    ASSERT_EQ(uses.size(), 1u);
    FP comingOut;
    for (int i = 0; i < 24; ++i) comingOut = comingOut + kTick;  // the tick at 1.2 s
    EXPECT_EQ(uses[0], "Emerge by 1 @" + std::to_string(comingOut.RawValue()));
}

TEST_F(InOutSkillTest, AStopWhileHiddenBringsTheCharacterBackWhereItIs) {
    auto& dive = Skill(1);
    hero->controller->StartSkillAccumlate(1);
    EXPECT_EQ(At(dive, 400), "use hidden off");
    hero->controller->StopAllSkill();
    EXPECT_EQ(At(dive, 400), "-");  // the flag does not outlive the stopped use
    EXPECT_EQ(hero->state->curOperationState(), OperationMoveState::Normal);
    At(dive, 2000);
    EXPECT_EQ(hero->holder->pos(), TDVector2());
    EXPECT_TRUE(uses.empty());
}

}  // namespace
}  // namespace battle::skills
