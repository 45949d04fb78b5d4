// Container modifiers: attack speed and cool-down with the running wait, magazine size, charge speed.
#include <gtest/gtest.h>

#include "battle/skills/SkillBuffs.h"
#include "battle/skills/SkillTestSupport.h"
#include "config/ConfigTestSupport.h"

namespace battle::skills {
namespace {

using config::test::ErrorOf;
using sim::FP;

using test::Ms;

// Fixture whose containers are built from small tables written in the test, so each expected
// number can be worked out from a row. Results are compared as raw fixed-point values; the
// expected expressions therefore repeat the order of the divisions, because another order could
// round differently.
class SkillBuffsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        test::LoadTable("SkillConfig", {{"S_chain", {{"ClassName", "ProbeSkill"}, {"ExtraSkill", "S_next"},
                                                     {"ExtraSkillDelayTime", "250"}, {"WarningState", "3"}}},
                                        {"S_next", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}}});
        test::LoadTable("SkillConditionConfig",
                        {{"Interval500", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "500"}}},
                         {"Interval1000", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "1000"}}},
                         {"Clip6", {{"ClassName", "BulletNumSkillCondition"}, {"UseBulletPerFire", "1"},
                                    {"ClipCapacity", "6"}, {"ReloadTime", "1000"}}}});
        // Slow and Demon_Gluttony list no skill, as only their interval is looked at, and Gun has
        // a magazine but no attack interval.
        test::LoadTable("SkillContainerConfig",
                        {{"Fast", {{"SkillConditionName", "Interval500"}, {"Skill", "S_chain"}}},
                         {"Slow", {{"SkillConditionName", "Interval1000"}}},
                         {"Gun", {{"SkillConditionName", "Clip6"}, {"AccumlateTime", "500"}, {"AccumlateSkill", "S_next"}}},
                         {"Demon_Gluttony", {{"SkillConditionName", "Interval500"}}}});
    }
    SkillContainer& Make(const std::string& id) {
        // The containers are held by pointer, so a reference returned here stays valid when a
        // later Make grows the vector.
        containers.push_back(std::make_unique<SkillContainer>());
        containers.back()->Init(peer.world, *config::SkillContainerConfig::Current().Get(id), nullptr, "SkillContainer0");
        return *containers.back();
    }
    test::Peer peer;
    // Declared after the peer and so destroyed before it, since the containers were initialised
    // with its world.
    std::vector<std::unique_ptr<SkillContainer>> containers;
};

TEST_F(SkillBuffsTest, AttackSpeedShortensTheIntervalTheRunningWaitAndTheSkillTimes) {
    auto& c = Make("Fast");
    auto& interval = *c.attackIntervalSkillCondition;
    interval.Use(0);  // next allowed at 0.5
    peer.now = Ms(100);
    AttackIntervalSkillBuff buff;
    buff.Init(FP(2));  // 2 + 2 attacks per second
    c.AddSkillBuff(buff);
    // The buff adds to the rate, not to the time: 500 ms is 2 attacks per second, 2 + 2 makes 4,
    // so the interval becomes 0.25 s.
    const FP quarter = FP::One / (FP::One / Ms(500) + FP(2));
    EXPECT_EQ(interval.limitAttackDeltaTime.RawValue(), quarter.RawValue());
    // Of the running wait only the part still ahead is scaled: 0.4 s remain at 0.1 s, halved to
    // 0.2 s, so the next use is allowed at 0.3 s instead of 0.5 s.
    EXPECT_EQ(interval.nextCanTime.RawValue(), (Ms(100) + (Ms(500) - Ms(100)) * (quarter / Ms(500))).RawValue());
    // The follow-up's delay of 250 ms was half the interval and stays half of it, now 0.125 s.
    const FP ratio = Ms(250) / Ms(500);
    EXPECT_EQ(c.skills[0]->extraSkillDelayTimeArray[0].RawValue(), (ratio * quarter).RawValue());
    c.RemoveSkillBuff(buff);
    // Removal works back from the shortened interval, 1 / (4 - 2) = 0.5 s, and does not reload the
    // row, so the expectation takes the same inverse with its rounding.
    EXPECT_EQ(interval.limitAttackDeltaTime.RawValue(), (FP::One / (FP::One / quarter - FP(2))).RawValue());

    auto& noInterval = Make("Gun");
    EXPECT_EQ(ErrorOf([&] { buff.Add(noInterval); }), "SkillContainer Gun 没有AttackIntervalSkillCondition");
}

TEST_F(SkillBuffsTest, NegativeRateLeavesTheGluttonyIntervalAsItWas) {
    auto& c = Make("Demon_Gluttony");
    AttackIntervalSkillBuff slower;
    // 2 - 3 gives a rate of -1 per second, no usable interval: the limit stays at 500 ms while the
    // temporary value keeps the computed -1 s.
    slower.Init(FP(-3));
    c.AddSkillBuff(slower);
    EXPECT_EQ(c.attackIntervalSkillCondition->limitAttackDeltaTime.RawValue(), Ms(500).RawValue());
    EXPECT_EQ(c.attackIntervalSkillCondition->tempAttackDeltaTime.RawValue(), (FP::One / (FP::One / Ms(500) - FP(3))).RawValue());
}

TEST_F(SkillBuffsTest, CoolDownReductionsAddUpAndStopAtTheFloor) {
    auto& c = Make("Slow");
    auto& interval = *c.attackIntervalSkillCondition;
    CoolingTimeSkillBuff a, b;
    // Ms(300) serves as the plain fraction 0.3 here, a 30 percent cut, not as a time.
    a.Init(Ms(300));
    b.Init(Ms(300));
    c.AddSkillBuff(a);
    EXPECT_EQ(interval.attackDeltaTime().RawValue(), (Ms(1000) * (FP::One - Ms(300))).RawValue());
    c.AddSkillBuff(b);
    EXPECT_EQ(interval.attackDeltaTime().RawValue(), (Ms(1000) * FP::Half).RawValue());  // 0.4 is below the floor
    // 0.7 comes back, not 0.5 + 0.3 = 0.8, so the reductions are summed without the floor and only
    // the result is clamped.
    c.RemoveSkillBuff(a);
    // Taken back through its inverse, a raw unit lower.
    EXPECT_EQ(interval.attackDeltaTime().RawValue(), (Ms(1000) * (FP::One - Ms(300))).RawValue() - 1);
}

TEST_F(SkillBuffsTest, MagazineSizeClampsAtOneAndRemovalRestoresTheRow) {
    auto& c = Make("Gun");
    auto& clip = *c.bulletNumSkillCondition;
    AddBulletNumSkillBuff fewer;
    // 6 - 10 is -4: the capacity is clamped to 1, but the rounds in the clip go negative. Removal
    // gives 6 for both, so the capacity is not rebuilt from the clamped 1, which would make 11.
    fewer.Init(-10);
    c.AddSkillBuff(fewer);
    EXPECT_EQ(clip.clipCapacity, 1);
    EXPECT_EQ(clip.curCilp, -4);
    c.RemoveSkillBuff(fewer);
    EXPECT_EQ(clip.clipCapacity, 6);
    EXPECT_EQ(clip.curCilp, 6);

    AddBulletNumSkillBuff more;
    more.Init(4);
    c.AddSkillBuff(more);
    EXPECT_EQ(clip.clipCapacity, 10);
    EXPECT_EQ(clip.curCilp, 10);
    ReloadSkillBuff reload;
    // 50 is a percentage, handled in thousandths: 500 of 1000 remain, so the reload takes 500 ms.
    reload.Init(50);
    c.AddSkillBuff(reload);
    EXPECT_EQ(clip.reloadTime.RawValue(), (Ms(1000) * FP(500) / FP(1000)).RawValue());
}

TEST_F(SkillBuffsTest, ChargeSpeedShortensTheChargeTime) {
    auto& c = Make("Gun");
    AddAccumlateSpeedSkillBuff faster;
    // Same rate arithmetic as for the attack interval: 500 ms is 2 charges per second, 2 + 2 makes
    // 4, so a charge takes 0.25 s.
    faster.Init(FP(2));
    c.AddSkillBuff(faster);
    EXPECT_EQ(c.accumlateTime.RawValue(), (FP::One / (FP::One / Ms(500) + FP(2))).RawValue());
}

}  // namespace
}  // namespace battle::skills
