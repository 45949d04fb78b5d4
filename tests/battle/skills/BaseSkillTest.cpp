// The skill base: interval ratios, chained extra skills, warnings and Stop, on simulation timers.
#include <gtest/gtest.h>

#include "battle/skills/BaseSkill.h"
#include "config/ConfigTestSupport.h"
#include "battle/skills/SkillTestSupport.h"

namespace battle::skills {
namespace {

using config::test::ErrorOf;
using sim::FP;
using Strings = std::vector<std::string>;

const FP kTick = FP(1) / FP(20);  // 0.05 s
// A row's milliseconds, raw.
std::string At(int ms) { return std::to_string(test::Ms(ms).RawValue()); }
// The clock of the tick that reaches a row's ms: timers fire on tick boundaries.
std::string Tick(int ms) {
    // Adding kTick step by step gives the rounded sum a running clock would show, not an exact
    // quotient. Tick(100) goes 0, 0.05, 0.10 and stops after two steps, the first sum that is not
    // below Ms(100).
    FP t;
    while (t < test::Ms(ms)) t = t + kTick;
    return std::to_string(t.RawValue());
}

class BaseSkillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        // S_main starts S_x after 100 ms and S_y after 300 ms, and S_x starts S_z 50 ms after
        // itself, so one use of S_main reaches three more skills. S_bad is sound in its own row
        // but chains to a row whose class is not registered.
        test::LoadTable(
            "SkillConfig",
            {{"S_ratio", {{"ClassName", "DamageProbeSkill"}, {"Damage", "150;1;2"}, {"MoveParam", "100;0;0;300"},
                          {"SpecialTime", "2;400"}, {"HitCannotRotateTime", "50"}, {"HitCannotUseTime", "250"},
                          {"WarningTime", "200"}, {"WarningType", "0"}}},
             {"S_main", {{"ClassName", "ProbeSkill"}, {"ExtraSkill", "S_x;S_y"}, {"ExtraSkillDelayTime", "100;300"},
                         {"NormalSound", "Swing"}, {"WarningState", "3"}}},
             {"S_x", {{"ClassName", "ProbeSkill"}, {"ExtraSkill", "S_z"}, {"ExtraSkillDelayTime", "50"},
                      {"WarningState", "3"}}},
             {"S_y", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}},
             {"S_z", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}},
             {"S_warn", {{"ClassName", "DamageProbeSkill"}, {"WarningTime", "200"}, {"WarningType", "2"},
                         {"WarningState", "2"}}},
             {"S_buff", {{"ClassName", "ProbeSkill"}, {"WarningTime", "200"}, {"WarningType", "2"}}},
             {"S_bad", {{"ClassName", "ProbeSkill"}, {"ExtraSkill", "S_unknown"}, {"ExtraSkillDelayTime", "0"}}},
             {"S_unknown", {{"ClassName", "NoSuchSkill"}}},
             {"S_a_row_whose_name_is_long_enough", {{"ClassName", "ProbeSkill"}}},
             {"S_long_but_shorter_name", {{"ClassName", "ProbeSkill"}}}});
    }

    std::unique_ptr<BaseSkill> Make(test::Peer& p, const std::string& id, ISkillContainerInfo* info = nullptr) {
        auto skill = BaseSkill::Create(p.world, id, info, nullptr);
        skill->InitUserSkillObj(&characterUser, nullptr);
        return skill;
    }
    // The probes write through static pointers, so a test that makes its own peer or log has to
    // call this again before using a skill. The addresses are good only while that peer and log
    // live.
    static void Record(test::Peer& p, Strings& log) {
        test::ProbeSkill::uses = &log;
        test::ProbeSkill::clock = &p.now;
    }
    // Clears the statics, which would otherwise still point into this fixture's peer and log when
    // the next test starts.
    void TearDown() override {
        test::ProbeSkill::uses = nullptr;
        test::ProbeSkill::clock = nullptr;
    }

    SkillUser characterUser{SkillUserKind::Character, &characterUser, "Hero"};
    test::Peer peer;
    Strings uses;
};

TEST_F(BaseSkillTest, TimesBecomeRatiosOfTheAttackInterval) {
    test::FixedInterval half;
    // With an interval of half a second each time doubles as a ratio: 150 ms becomes 0.3.
    half.interval = FP::Half;
    auto skill = Make(peer, "S_ratio", &half);
    // Does the division in fixed point and compares raw values, so a ratio that is off by a single
    // raw unit fails.
    const auto ratio = [](int ms) { return (test::Ms(ms) / FP::Half).RawValue(); };
    EXPECT_EQ(skill->damageDelayTimeAndAttackDeltaTimeRatio.RawValue(), ratio(150));
    EXPECT_EQ(skill->moveDelayTimeAndAttackDeltaTimeRatio.RawValue(), ratio(100));
    EXPECT_EQ(skill->moveTimeAndAttackDeltaTimeRatio.RawValue(), ratio(300));
    EXPECT_EQ(skill->specialTimeAndAttackDeltaTimeRatio.RawValue(), ratio(400));
    EXPECT_EQ(skill->hitCannotRotateTimeAndAttackDeltaTimeRatio.RawValue(), ratio(50));
    EXPECT_EQ(skill->hitCannotUseTimeAndAttackDeltaTimeRatio.RawValue(), ratio(250));
    EXPECT_EQ(skill->warningTimeRatio.RawValue(), ratio(200));
    // One thousandth is 4294967 raw, so 150 ms is 644245050, and dividing by one half gives
    // 1288490100. An exact 0.3 would be 1288490188, which shows that times are built up from whole
    // thousandths.
    EXPECT_EQ(skill->damageDelayTimeAndAttackDeltaTimeRatio.RawValue(), 1288490100);  // 0.3 as 300 thousandths
    // The column default (0) is the strongest restriction.
    EXPECT_EQ(skill->warningState, config::WarningState::CannotMoveAndRotate);

    // The same row with the interval left at its default must give zero ratios, whatever times the
    // row holds.
    test::FixedInterval none;
    auto plain = Make(peer, "S_ratio", &none);
    EXPECT_EQ(plain->damageDelayTimeAndAttackDeltaTimeRatio.RawValue(), 0);
    EXPECT_EQ(plain->warningTimeRatio.RawValue(), 0);
}

TEST_F(BaseSkillTest, ExtraSkillsFireAfterTheirDelaysAndStopCancelsThePendingOnes) {
    struct Case {
        int stopAtMs;  // -1: never
        Strings expected;
    };
    // S_z is due at 150 ms because its 50 ms count from S_x's own use at 100 ms. A stop at 200 ms
    // therefore finds only S_y waiting.
    const Case cases[] = {
        {-1, {"S_main by 101 @0", "S_x by 101 @" + Tick(100), "S_z by 101 @" + Tick(150), "S_y by 101 @" + Tick(300)}},
        {200, {"S_main by 101 @0", "S_x by 101 @" + Tick(100), "S_z by 101 @" + Tick(150)}},
        {100, {"S_main by 101 @0", "S_x by 101 @" + Tick(100)}},  // the nested delay is cancelled too
    };
    for (const Case& c : cases) {
        test::Peer p;
        Strings log;
        Record(p, log);
        auto skill = Make(p, "S_main");
        skill->UseSkillDirectly(101);
        if (c.stopAtMs >= 0) {
            // Running up to the stop time first lets a timer due at that time fire, which is why
            // S_x is still expected when the stop comes at 100 ms.
            p.RunUntil(FP(c.stopAtMs) / FP(1000), kTick);
            skill->Stop(101);
        }
        p.RunUntil(FP(1), kTick);
        EXPECT_EQ(log, c.expected) << "stop at " << c.stopAtMs;
        // Holds whether the timers fired or were cancelled: neither way may leave an entry behind.
        EXPECT_TRUE(skill->syncTimerIndex->empty());
        // Only S_main's row names a sound, so the chained skills must add none, and a stop must
        // not take it back.
        EXPECT_EQ(p.sounds, Strings{"Swing"});
    }
    auto skill = Make(peer, "S_main");
    // max(0.1, 0.1 + max(0.1, 0.05 + 0.1), 0.3 + 0.1)
    EXPECT_EQ(skill->GetSkillLastTime().RawValue(), (test::Ms(300) + FP::EN1).RawValue());
}

// Regression: a skill freed while its extra skill's timer (or its own warning) was pending was
// used by the timer after it was gone.
TEST_F(BaseSkillTest, ASkillFreedWithPendingTimersIsNotUsedByThem) {
    // S_main leaves extra-skill timers waiting, while S_warn leaves its own warning.
    for (const char* id : {"S_main", "S_warn"}) {
        SCOPED_TRACE(id);
        test::Peer p;
        Strings log;
        Record(p, log);
        auto skill = Make(p, id);
        skill->UseSkillDirectly(101);
        // Without a waiting timer the rest of the loop would pass while proving nothing.
        ASSERT_FALSE(skill->syncTimerIndex->empty());
        const std::size_t before = log.size();
        // Only the skill goes away here. The peer and its timers live on and are run well past
        // every due time.
        skill.reset();
        p.RunUntil(FP(1), kTick);
        EXPECT_EQ(log.size(), before);
    }
}

TEST_F(BaseSkillTest, WarningSavesItsStateAndTheUseRestrictsThroughTheDamageDelay) {
    Record(peer, uses);
    peer.characters.targets[101] = 205;
    auto skill = Make(peer, "S_warn");
    // The static cast is valid because S_warn's ClassName is DamageProbeSkill; nothing checks it
    // at run time.
    auto* probe = static_cast<test::DamageProbeSkill*>(skill.get());
    skill->UseSkillDirectly(101);
    // The saved index is the one that comes back in "unstate 101 1" below, and it returns to -1
    // once the warning is over.
    EXPECT_EQ(skill->warningStateIndex, 1);
    peer.RunUntil(FP(1), kTick);
    const std::string cannotMove = std::to_string(static_cast<int>(config::WarningState::CannotMove));
    // The order matters: the warning's state is removed at 200 ms before the use adds its own on
    // the same tick. That second state lasts 0.25 + 0.5 = 0.75 s, the half second being what a
    // skill without damage gets.
    EXPECT_EQ(peer.characters.log,
              (Strings{"state 101 " + cannotMove + " " + At(200) + " @0",
                       "unstate 101 1 @" + Tick(200),
                       "state 101 " + cannotMove + " " + std::to_string((FP::Quarter + FP::Half).RawValue()) +
                           " @" + Tick(200)}));
    EXPECT_EQ(uses, Strings{"S_warn by 101 @" + Tick(200)});
    EXPECT_EQ(skill->warningStateIndex, -1);
    EXPECT_EQ(probe->clone.targetHolderIndex, 205);
}

TEST_F(BaseSkillTest, StopDuringTheWarningCancelsTheUse) {
    Record(peer, uses);
    peer.characters.targets[101] = 0;
    auto skill = Make(peer, "S_warn");
    const int generation = skill->skillUseIndex;
    skill->UseSkillDirectly(101);
    // Stops halfway through the 200 ms warning, so the state has to be lifted at 100 ms by the
    // stop itself and not by the warning's timer.
    peer.RunUntil(FP::EN1, kTick);
    skill->Stop(101);
    peer.RunUntil(FP(1), kTick);
    EXPECT_TRUE(uses.empty());
    EXPECT_EQ(peer.characters.log.back(), "unstate 101 1 @" + Tick(100));
    // The use and the stop together advance the counter by two, although the skill itself never
    // ran.
    EXPECT_EQ(skill->skillUseIndex, generation + 2);
}

TEST_F(BaseSkillTest, SkillWithoutDamageRestrictsForHalfASecond) {
    peer.characters.targets[101] = 0;
    auto skill = Make(peer, "S_buff");
    // UseSkill goes straight to the use, so the row's 200 ms warning leaves no entry and the
    // single state is the use's own.
    skill->UseSkill(101);
    ASSERT_EQ(peer.characters.log.size(), 1u);
    // S_buff's row sets no WarningState, so the 3 comes from the default and not from the table.
    EXPECT_EQ(peer.characters.log[0], "state 101 3 " + std::to_string(FP::Half.RawValue()) + " @0");
}

TEST_F(BaseSkillTest, BulletAndTrapUsersGetNoWarningStateAndBulletsHandOnTheirTarget) {
    peer.characters.targets[101] = 0;
    SkillUser bullet{SkillUserKind::Bullet, &bullet, "Bullet", 333, true};
    // Calls Create directly because Make would bind the character user first.
    auto skill = BaseSkill::Create(peer.world, "S_warn", nullptr, nullptr);
    skill->InitUserSkillObj(&bullet, nullptr);
    skill->UseSkill(0);
    EXPECT_TRUE(peer.characters.log.empty());
    EXPECT_EQ(static_cast<test::DamageProbeSkill*>(skill.get())->clone.targetHolderIndex, 333);

    // Binding again with a hook shows which target wins: the hook's 444 replaces the bullet's own
    // 333.
    SkillPosRotHookData hook;
    hook.targetHolderIndex = 444;
    skill->InitUserSkillObj(&bullet, &hook);
    skill->UseSkill(0);
    EXPECT_EQ(static_cast<test::DamageProbeSkill*>(skill.get())->clone.targetHolderIndex, 444);
}

TEST_F(BaseSkillTest, UnknownExtraSkillClassOrMissingRowFailsTheBuild) {
    // Extra skills are built together with their parent, so the bad class deep in the chain
    // already fails Create, before any use.
    EXPECT_EQ(ErrorOf([&] { (void)BaseSkill::Create(peer.world, "S_bad", nullptr, nullptr); }),
              "BaseSkill class not found: NoSuchSkill");
    EXPECT_EQ(ErrorOf([&] { (void)BaseSkill::Create(peer.world, "S_nope", nullptr, nullptr); }),
              "SkillConfig S_nope 找不到");
}

// A skill's long name is written in the storage a destroyed one left: each reads only its own.
TEST_F(BaseSkillTest, EachSkillMadeAfterADestroyedOneNamesItselfByItsOwnRow) {
    // The names run 33, 23 and 3 characters and then grow again, so a leftover tail from a longer
    // name, or a pointer into freed storage, would show in the comparison.
    const Strings order = {"S_a_row_whose_name_is_long_enough", "S_long_but_shorter_name", "S_y",
                           "S_a_row_whose_name_is_long_enough", "S_long_but_shorter_name"};
    for (const std::string& id : order) {
        // The skill dies at the end of each pass, which frees its storage before the next one is
        // made.
        auto skill = Make(peer, id);
        EXPECT_EQ(skill->inParentValueName, id);
        ASSERT_NE(skill->skillRow, nullptr);
        EXPECT_EQ(skill->skillRow->Id, id);
    }
}

TEST_F(BaseSkillTest, TwoPeersAgreeOnAScriptedSequence) {
    // Each run gets a fresh peer and appends everything to one list: the uses, then the character
    // states, then both use counters. A single comparison then covers them all.
    auto runPeer = [this](Strings& log) {
        test::Peer p;
        p.characters.targets[101] = 205;
        Record(p, log);
        auto chain = Make(p, "S_main");
        auto warn = Make(p, "S_warn");
        chain->UseSkillDirectly(101);
        p.RunUntil(FP(120) / FP(1000), kTick);
        warn->UseSkillDirectly(101);
        // Uses the chain a second time while S_y, due 300 ms after the first use, is still
        // waiting, so the overlap of two uses is compared as well.
        chain->UseSkillDirectly(101);
        p.RunUntil(FP(2), kTick);
        for (const auto& line : p.characters.log) log.push_back(line);
        log.push_back(std::to_string(chain->skillUseIndex) + " " + std::to_string(warn->skillUseIndex));
    };
    Strings a, b;
    runPeer(a);
    runPeer(b);
    EXPECT_EQ(a, b);
    // Two empty logs would also be equal, so this makes sure that something was recorded.
    EXPECT_GE(a.size(), 8u);
}

}  // namespace
}  // namespace battle::skills
