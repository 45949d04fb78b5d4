// The combo attack interval (half-second steps inside a chain, the full interval after it or
// once its window closes) and the attack speed that builds over a streak of attacks.
#include <gtest/gtest.h>

#include "SkillTestSupport.h"
#include "battle/skills/AddWeaponSpeedAtTickSkillBuff.h"
#include "battle/skills/AttackIntervalComboSkillCondition.h"
#include "battle/skills/SkillContainer.h"

namespace battle::skills {
namespace {

using sim::FP;
using test::Ms;
using Strings = std::vector<std::string>;
// The test's clock in exact quotients of a second; the rows' times are thousandths (Ms), a hair
// below, so a press on the clock's half second comes just after a row's 500 ms.
FP Clock(int ms) { return FP(ms) / FP(1000); }
const FP kTick = Clock(50);

class ComboAndStreakTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        test::LoadTable("SkillConfig", {{"S_a", {{"ClassName", "ProbeSkill"}}},
                                        {"S_b", {{"ClassName", "ProbeSkill"}}},
                                        {"S_c", {{"ClassName", "ProbeSkill"}}}});
        test::LoadTable("SkillConditionConfig",
                        {{"Combo1000", {{"ClassName", "AttackIntervalComboSkillCondition"}, {"AttackInterval", "1000"}}},
                         {"Interval1000", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "1000"}}}});
        test::LoadTable("SkillContainerConfig",
                        {{"Combo", {{"SkillConditionName", "Combo1000"}, {"Skill", "S_a;S_b;S_c"}, {"NextSkillValidTime", "800;800"}}},
                         {"Plain", {{"SkillConditionName", "Interval1000"}, {"Skill", "S_a"}}}});
    }
    void SetUp() override {
        test::ProbeSkill::uses = &uses;
        test::ProbeSkill::clock = &peer.now;
        peer.world.lockedTimeStep = kTick;
        peer.characters.targets[1] = 0;
    }
    void TearDown() override {
        test::ProbeSkill::uses = nullptr;
        test::ProbeSkill::clock = nullptr;
    }
    SkillContainer& Make(const std::string& id) {
        container = std::make_unique<SkillContainer>();
        container->Init(peer.world, *config::SkillContainerConfig::Current().Get(id), nullptr, "SkillContainer0");
        container->InitUseObj(&user);
        return *container;
    }
    // Presses at each time; the fired skills in order.
    Strings PressAt(SkillContainer& c, std::initializer_list<int> ms) {
        uses.clear();
        for (const int t : ms) {
            peer.RunUntil(Clock(t), kTick);
            peer.now = Clock(t);
            c.Use(1);
        }
        // "<id> by 1 @<raw time>" as "<id>@<ms, rounded>".
        Strings ids;
        for (const auto& u : uses) {
            const long long raw = std::stoll(u.substr(u.find('@') + 1));
            ids.push_back(u.substr(0, u.find(' ')) + "@" + std::to_string((raw * 1000 + (1LL << 31)) >> 32));
        }
        return ids;
    }

    test::Peer peer;
    Strings uses;
    SkillUser user{SkillUserKind::Character, &user, "Hero"};
    std::unique_ptr<SkillContainer> container;
};

TEST_F(ComboAndStreakTest, ComboStepsEveryHalfSecondThenWaitsTheFullInterval) {
    auto& c = Make("Combo");
    ASSERT_NE(dynamic_cast<AttackIntervalComboSkillCondition*>(c.attackIntervalSkillCondition), nullptr);
    // The chain's deadline is its window alone: the combo kind adds no interval to it.
    EXPECT_EQ(PressAt(c, {0, 400, 500, 1000, 1500, 2000}), (Strings{"S_a@0", "S_b@500", "S_c@1000", "S_a@2000"}));
    EXPECT_EQ(c.nextSkillTime.RawValue(), (Clock(2000) + Ms(800)).RawValue());
}

TEST_F(ComboAndStreakTest, StoppingInTheMiddleWaitsTheIntervalFromTheWindowsEnd) {
    auto& c = Make("Combo");
    // The window after S_a closes on the first tick at or past its 800 thousandths (the 0.8 s
    // tick itself, as they are a hair below 0.8); the next press is allowed the row's 1000
    // thousandths later, and the chain has started over by then.
    EXPECT_EQ(PressAt(c, {0, 1000, 1750, 1800}), (Strings{"S_a@0", "S_a@1800"}));
}

TEST_F(ComboAndStreakTest, StreakStepsRaiseTheAttackSpeedAndAPauseDropsThemAll) {
    auto& c = Make("Plain");
    AddWeaponSpeedAtTickSkillBuff streak;
    streak.Init({2, 3}, {1000, 2000});  // +1 attack/s at the 2nd attack, +2 more at the 3rd
    c.AddSkillBuff(streak);
    auto interval = [&] { return c.attackIntervalSkillCondition->limitAttackDeltaTime.RawValue(); };
    // Four attacks a second, but in thousandths: a hair slower, so the fourth waits a tick past
    // 1.75 s.
    const FP quarter = FP::One / (FP::One / Ms(1000) + Ms(1000) + Ms(2000));
    // The wait started by an attack shrinks with the step it brings.
    EXPECT_EQ(PressAt(c, {0, 1000, 1500, 1750, 1800}), (Strings{"S_a@0", "S_a@1000", "S_a@1500", "S_a@1800"}));
    EXPECT_EQ(streak.curAttackTick, 4);
    EXPECT_EQ(interval(), quarter.RawValue());
    peer.RunUntil(Clock(2100), kTick);  // 0.25 s + one tick after the last attack: still the streak
    EXPECT_EQ(interval(), quarter.RawValue());
    peer.RunUntil(Clock(2200), kTick);
    // Back to one attack per second; each rate change is 1 / (1 / interval + delta), which
    // loses a few raw units on the way.
    EXPECT_EQ(interval(), Ms(1000).RawValue() - 2);
    EXPECT_EQ(streak.curAttackTick, 0);

    EXPECT_EQ(PressAt(c, {3000, 4000}), (Strings{"S_a@3000", "S_a@4000"}));
    EXPECT_EQ(interval(), (FP::One / (FP::One / Ms(1000) + Ms(1000))).RawValue());  // two attack/s
    c.RemoveSkillBuff(streak);  // takes its steps with it: the row's interval again
    EXPECT_EQ(interval(), Ms(1000).RawValue());
    EXPECT_EQ(c.attackIntervalSkillCondition->onUse, nullptr);
    EXPECT_THROW(streak.Init({2, 2}, {1000, 1000}), std::invalid_argument);
}

}  // namespace
}  // namespace battle::skills
