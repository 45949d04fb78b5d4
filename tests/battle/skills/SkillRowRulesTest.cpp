// The list lengths the skill classes rely on: a row too short for its class fails when the
// skill is made, naming the row and the column.
#include <gtest/gtest.h>

#include "SkillSceneSupport.h"

namespace battle::skills {
namespace {

class SkillRowRulesTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // The probe classes are registered before any test builds a row that names ProbeSkill.
        test::RegisterProbes();
        test::LoadTable(
            "SkillConfig",
            {{"Probe", {{"ClassName", "ProbeSkill"}}},
             {"NoDelays", {{"ClassName", "ProbeSkill"}, {"ExtraSkill", "Probe;Probe"}, {"ExtraSkillDelayTime", "100"}}},
             {"ShortMoveParam", {{"ClassName", "ProbeSkill"}, {"MoveParam", "0;0;0"}}},
             {"ShortSpecialTime", {{"ClassName", "ProbeSkill"}, {"SpecialTime", "1"}}},
             {"EmptyDamage", {{"ClassName", "ProbeSkill"}, {"Damage", ""}}},
             {"RectWithOneSize", {{"ClassName", "HitSkill"}, {"CollisionType", "3"}, {"AttackSize", "500"}}},
             {"CircleWithoutSize", {{"ClassName", "HitSkill"}, {"CollisionType", "2"}}},
             {"JumpWithoutPoint", {{"ClassName", "MoveSkill"}, {"MoveType", "4"}}},
             {"DashHalfOffset", {{"ClassName", "MoveSkill"}, {"MoveType", "2"}, {"MoveOffset", "100"}}},
             {"DashLoopWithoutTimes", {{"ClassName", "MoveSkill"}, {"UseSkill", "Probe"}, {"UseSkillTimeParam", "100"}}},
             {"DiveWithoutDelays", {{"ClassName", "InOutSkill"}, {"OutUseSkill", "Probe;Probe"}, {"UseSkillDelayTime", "0"}}},
             {"DiveFine", {{"ClassName", "InOutSkill"}, {"OutUseSkill", "Probe"}, {"UseSkillDelayTime", "0"}}}});
    }
};

// Every case builds one skill from one row and compares the whole message. ExtraSkill
// "Probe;Probe", for example, has two names, so ExtraSkillDelayTime must have two entries, and
// "100" gives one.
TEST_F(SkillRowRulesTest, RowsTooShortForTheirClassFailWhenTheSkillIsMade) {
    struct Case {
        const char* id;
        // Decides whether the interval passed to the skill holds a value. ShortMoveParam is listed
        // twice because its three entries fail only when it does.
        bool inIntervalContainer;
        const char* error;  // empty: builds
    };
    const Case cases[] = {
        {"NoDelays", false, "SkillConfig NoDelays ExtraSkillDelayTime needs 2 entries, has 1"},
        {"ShortMoveParam", true, "SkillConfig ShortMoveParam MoveParam needs 4 entries, has 3"},
        {"ShortMoveParam", false, ""},  // the ratios are made only under an attack interval
        {"ShortSpecialTime", true, "SkillConfig ShortSpecialTime SpecialTime needs 2 entries, has 1"},
        {"EmptyDamage", true, ""},  // an empty cell is an absent list
        {"RectWithOneSize", false, "SkillConfig RectWithOneSize AttackSize needs 2 entries, has 1"},
        {"CircleWithoutSize", false, ""},
        {"JumpWithoutPoint", false, "SkillConfig JumpWithoutPoint MoveOffset needs 2 entries, has 0"},
        {"DashHalfOffset", false, "SkillConfig DashHalfOffset MoveOffset needs 2 entries, has 1"},
        {"DashLoopWithoutTimes", false, "SkillConfig DashLoopWithoutTimes UseSkillTimeParam needs 2 entries, has 1"},
        {"DiveWithoutDelays", false, "SkillConfig DiveWithoutDelays UseSkillDelayTime needs 2 entries, has 1"},
        {"DiveFine", false, ""},
    };
    test::SkillScene scene;
    test::FixedInterval interval;
    for (const Case& k : cases) {
        // One interval object serves all cases, so it is set again before every build; otherwise a
        // case would inherit the setting of the one before it.
        interval.interval = k.inIntervalContainer ? std::optional<sim::FP>(sim::FP::One) : std::nullopt;
        // Stays empty when the skill builds, which matches the empty text of the cases that should
        // succeed.
        std::string error;
        try {
            (void)BaseSkill::Create(scene.skillWorld, k.id, &interval, nullptr);
        } catch (const std::out_of_range& e) {
            // Only out_of_range is turned into text. An exception of another type leaves the loop
            // and fails the test.
            error = e.what();
        }
        // A mismatch does not stop the loop, so the row id is printed to tell the cases apart.
        EXPECT_EQ(error, k.error) << k.id;
    }
}

}  // namespace
}  // namespace battle::skills
