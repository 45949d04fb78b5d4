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
                         {"Emerge", {{"ClassName", "ProbeSkill"}, {"WarningTime", "500"}, {"WarningType", "2"}}},
                         {"MarkedDive", {{"ClassName", "InOutSkill"}, {"InTime", "200"}, {"OffTime", "1000"}, {"OutTime", "300"},
                                         {"WarningTime", "100"}, {"WarningType", "2"}, {"WarningEffectType", "4"}}},
                         {"UnmarkedDive", {{"ClassName", "InOutSkill"}, {"InTime", "200"}, {"OffTime", "1000"}, {"OutTime", "300"},
                                           {"WarningTime", "100"}, {"WarningType", "2"}, {"WarningEffectType", "2"}}}});
        test::LoadTable("SkillContainerConfig", {{"Dive", {{"Skill", "Dive"}}},
                                                 {"DiveAndStrike", {{"Skill", "DiveAndStrike"}}},
                                                 {"MarkedDive", {{"Skill", "MarkedDive"}}},
                                                 {"UnmarkedDive", {{"Skill", "UnmarkedDive"}}}});
        test::LoadTable("SkillHolderConfig", {{"Diver", {{"SkillContainerName", "Dive;DiveAndStrike;MarkedDive;UnmarkedDive"}}}});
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

    // The view's marker calls of one use of a container over 2 s, by tick.
    struct Markers {
        struct Shown {
            const void* owner;
            int holderIndex;
            FP time;
            int tick;
        };
        std::vector<Shown> shown;
        std::vector<int> hidden;
    };
    Markers RunMarkers(int container) {
        Markers m;
        int tick = 0;
        SkillWorld::viewMarkerWarning = [&](const void* owner, int holderIndex, FP time) {
            m.shown.push_back({owner, holderIndex, time, tick});
        };
        SkillWorld::viewHideGroundWarning = [&](const void*) { m.hidden.push_back(tick); };
        hero->controller->StartSkillAccumlate(container);
        for (tick = 1; tick <= 40; ++tick) scene.Tick();
        SkillWorld::viewMarkerWarning = nullptr;
        SkillWorld::viewHideGroundWarning = nullptr;
        return m;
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

// A warned dive shows the marker over its character for the warning, and its use takes it
// down when it begins. The dive itself is the same as without a view.
TEST_F(InOutSkillTest, AWarnedDiveShowsTheMarkerOverItsCharacterForTheWarning) {
    const Markers m = RunMarkers(2);
    EXPECT_EQ(hero->holder->pos(), TDVector2(FP(5), FP(0)));
    ASSERT_EQ(m.shown.size(), 1U);
    EXPECT_EQ(m.shown[0].owner, &Skill(2));
    EXPECT_EQ(m.shown[0].holderIndex, hero->holder->index);
    EXPECT_EQ(m.shown[0].time.RawValue(), test::Ms(100).RawValue());
    EXPECT_EQ(m.shown[0].tick, 0);  // at the use
    ASSERT_FALSE(m.hidden.empty());
    EXPECT_EQ(m.hidden.front(), 2);  // 0.1 s later, at 20 ticks a second
}

// Another warning type has no marker here: the warned dive shows none and still dives.
TEST_F(InOutSkillTest, ADiveWarnedByAnotherTypeShowsNoMarker) {
    const Markers m = RunMarkers(3);
    EXPECT_EQ(hero->holder->pos(), TDVector2(FP(5), FP(0)));
    EXPECT_TRUE(m.shown.empty());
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
