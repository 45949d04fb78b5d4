// Skill containers: gating by conditions, combo chains, warned all-at-once uses, charging.
#include <gtest/gtest.h>

#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillTestSupport.h"
#include "common/LogCapture.h"

namespace battle::skills {
namespace {

using sim::FP;
using Strings = std::vector<std::string>;

using test::Ms;
// Step by which the peer's clock is advanced; the times in the tests are multiples of it.
const FP kTick = Ms(50);

// Fixture that records two logs: uses, written by the probe skills as they fire, and events,
// written by the world's callbacks. Comparing both shows which press fired which skill, at what
// time and under which index.
class SkillContainerTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::RegisterProbes();
        // Only S_w has a warning time, so it fires 200 ms after the press, while the other skills
        // fire at once when used alone.
        test::LoadTable("SkillConfig", {{"S_a", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}},
                                        {"S_b", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}},
                                        {"S_c", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}},
                                        {"S_w", {{"ClassName", "ProbeSkill"}, {"WarningTime", "200"},
                                                 {"WarningType", "2"}, {"WarningState", "2"}}},
                                        {"S_charged", {{"ClassName", "ProbeSkill"}, {"WarningState", "3"}}}});
        test::LoadTable("SkillConditionConfig",
                        {{"Interval300", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "300"}}},
                         {"Target", {{"ClassName", "HaveTargetSkillCondition"}}}});
        // NextSkillValidTime decides how several skills are used: with it they form a chain, one
        // step per press, and without it, as in Volley, one press uses them all. A chain of three
        // skills needs two windows; ShortChain has one.
        test::LoadTable("SkillContainerConfig",
                        {{"Chain", {{"SkillConditionName", "Interval300"}, {"Skill", "S_a;S_b;S_c"},
                                    {"NextSkillValidTime", "1000;1000"}}},
                         {"WarnedChain", {{"Skill", "S_w;S_a"}, {"NextSkillValidTime", "1000"}}},
                         {"ShortChain", {{"Skill", "S_a;S_b;S_c"}, {"NextSkillValidTime", "1000"}}},
                         {"Volley", {{"Skill", "S_w;S_a"}}},
                         {"Charge", {{"Skill", "S_a"}, {"AccumlateTime", "500"}, {"AccumlateSkill", "S_charged"}}},
                         {"NeedsTarget", {{"SkillConditionName", "Target"}, {"Skill", "S_a"}}}});
        test::LoadTable("SkillHolderConfig", {{"Weapon", {{"SkillContainerName", "Chain;Charge"}}}});
    }
    void SetUp() override {
        // The probe keeps these pointers in statics, so they are set for each test and cleared in
        // TearDown; otherwise they would point into a destroyed fixture.
        test::ProbeSkill::uses = &uses;
        test::ProbeSkill::clock = &peer.now;
        // The index follows the name, with the word charged between them when a charged skill was
        // used.
        peer.world.raiseUseEvent = [this](const std::string& name, bool acc, int index) {
            events.push_back(name + (acc ? " charged " : " ") + std::to_string(index));
        };
        peer.world.raiseEvent = [this](const std::string& name, const void*) { events.push_back(name); };
        peer.characters.targets[101] = 0;
    }
    void TearDown() override {
        test::ProbeSkill::uses = nullptr;
        test::ProbeSkill::clock = nullptr;
    }
    SkillContainer& Make(const std::string& id) {
        containers.push_back(std::make_unique<SkillContainer>());
        containers.back()->Init(peer.world, *config::SkillContainerConfig::Current().Get(id), nullptr, "SkillContainer0");
        // The user's name, Gun, becomes part of each event name, as in
        // GameEventOnSkillContainerUse + Gun + Chain.
        containers.back()->InitUseObj(&user);
        return *containers.back();
    }
    // The tail of a probe's log entry: who used the skill and the raw time at which it fired.
    std::string At(FP t) { return " by 101 @" + std::to_string(t.RawValue()); }
    // Presses at an exact time: timers due until then run first, then the clock is set to t
    // itself, so the logged time matches whatever tick the run ended on.
    void UseAt(SkillContainer& c, FP t) {
        peer.RunUntil(t, kTick);
        peer.now = t;
        c.Use(101);
    }

    test::Peer peer;
    Strings uses, events;
    // The user takes its own address while it is being initialised, which is allowed as long as
    // only the address is stored.
    SkillUser user{SkillUserKind::Weapon, &user, "Gun"};
    // Last member, so the containers go first and the user, logs and peer they refer to are still
    // there.
    std::vector<std::unique_ptr<SkillContainer>> containers;
};

TEST_F(SkillContainerTest, ChainFiresTheNextSkillWithinItsWindowAndStartsOverAfterIt) {
    auto& chain = Make("Chain");
    EXPECT_EQ(chain.attackIntervalSkillCondition->limitAttackDeltaTime.RawValue(), Ms(300).RawValue());
    // S_a fires at 0 and its window runs until 1.0 + 0.3 = 1.3 s, so the press at 0.4 s gets S_b.
    // The one at 0.2 s falls within the 300 ms interval and leaves the chain where it was.
    UseAt(chain, FP(0));
    UseAt(chain, Ms(200));  // cooling: refused
    UseAt(chain, Ms(400));
    UseAt(chain, Ms(800));
    EXPECT_EQ(chain.nextSkillIndex, -1);  // the last step ends the chain
    UseAt(chain, Ms(1200));
    UseAt(chain, Ms(2600));  // past 1.2 + 1.0 + 0.3: starts over
    EXPECT_EQ(uses, (Strings{"S_a" + At(FP(0)), "S_b" + At(Ms(400)), "S_c" + At(Ms(800)), "S_a" + At(Ms(1200)),
                             "S_a" + At(Ms(2600))}));
    // The second event belongs to the press at 0.4 s and carries step 1: the refused press raised
    // none.
    EXPECT_EQ(events[1], "GameEventOnSkillContainerUseGunChain 1");
    // The window is counted from the end of the attack interval: 2.6 + 0.3 + 1.0 = 3.9 s.
    EXPECT_EQ(chain.nextSkillTime.RawValue(), (Ms(2600) + Ms(1000) + Ms(300)).RawValue());
}

TEST_F(SkillContainerTest, ChainStepWaitingForItsWarningRefusesTheNextPress) {
    testcommon::LogCapture logs;
    auto& chain = Make("WarnedChain");
    UseAt(chain, FP(0));
    // The first step still waits for its warning until 0.2 s, so this press is logged and dropped,
    // neither queued nor moving the chain on.
    UseAt(chain, Ms(100));
    ASSERT_EQ(logs.Entries().size(), 1u);
    EXPECT_EQ(logs.Entries()[0].second, std::string("WarnedChain") + SkillContainer::kChainBusyError);
    peer.RunUntil(Ms(300), kTick);
    EXPECT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].substr(0, 3), "S_w");
    // -1 means that no step is waiting any more.
    EXPECT_EQ(chain.nextSkillTimerIndex, -1);
}

// Regression: a window list shorter than the chain was read past its end at the second step.
TEST_F(SkillContainerTest, AChainWithTooFewWindowsIsLoggedAndItsMissingWindowsAreClosed) {
    // The capture has to exist before Make, because the container already reports the short list
    // while it initialises.
    testcommon::LogCapture logs;
    auto& chain = Make("ShortChain");
    ASSERT_EQ(logs.Entries().size(), 1u);
    EXPECT_EQ(logs.Entries()[0].second,
              "SkillContainerConfig ShortChain NextSkillValidTime needs 2 entries, has 1; the missing windows are 0");
    // Without a condition no interval holds the presses back, so only the windows decide: the
    // first lasts 1 s and admits S_b at 0.1 s, the missing second one is 0.
    UseAt(chain, FP(0));
    UseAt(chain, Ms(100));
    UseAt(chain, Ms(200));  // the second step's window closed at once: the chain starts over
    EXPECT_EQ(uses, (Strings{"S_a" + At(FP(0)), "S_b" + At(Ms(100)), "S_a" + At(Ms(200))}));
}

// Regression: a reload while a chain step waited for its warning reset the index the step then
// read (-1) when it fired.
TEST_F(SkillContainerTest, AReloadDuringAChainWarningFiresTheWarnedStep) {
    auto& chain = Make("WarnedChain");
    UseAt(chain, FP(0));
    peer.RunUntil(Ms(100), kTick);
    // Resets the chain at 0.1 s, while step 0 waits for its warning to end at 0.2 s.
    chain.ForceResetNextIndex();
    events.clear();
    peer.RunUntil(Ms(300), kTick);
    ASSERT_EQ(uses.size(), 1u);
    EXPECT_EQ(uses[0].substr(0, 3), "S_w");
    // The step fires with the index it was pressed with, 0, not with the reset value.
    EXPECT_EQ(events, (Strings{"GameEventOnSkillContainerUseGunWarnedChain 0"}));
    EXPECT_EQ(chain.nextSkillIndex, -1) << "the reload's reset stands";
    EXPECT_EQ(chain.nextSkillTimerIndex, -1);
}

TEST_F(SkillContainerTest, WarnedVolleyFiresEverySkillAfterTheFirstWarningAndStopCancelsIt) {
    auto& volley = Make("Volley");
    // The volley takes its wait from the first skill. S_a has no warning of its own but still
    // fires together with S_w, and the whole volley raises a single event with index 0.
    EXPECT_EQ(volley.warningTime.RawValue(), Ms(200).RawValue());
    UseAt(volley, FP(0));
    peer.RunUntil(Ms(300), kTick);
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].substr(0, 3), "S_w");
    EXPECT_EQ(uses[1].substr(0, 3), "S_a");
    EXPECT_EQ(events, Strings{"GameEventOnSkillContainerUseGunVolley 0"});

    uses.clear();
    // Pressed at 1.0 s, the volley is due at 1.2 s; the stop at 1.1 s cancels it for both skills.
    UseAt(volley, FP(1));
    peer.RunUntil(Ms(1100), kTick);
    volley.Stop(101);
    peer.RunUntil(FP(2), kTick);
    EXPECT_TRUE(uses.empty());
}

TEST_F(SkillContainerTest, EarlyReleaseIsANormalUseAndAFullChargeFiresTheChargedSkills) {
    auto& charge = Make("Charge");
    charge.StartAccumlate(101);
    EXPECT_TRUE(charge.isAccumlating());
    charge.Use(101);  // ignored while charging
    // Released after 0.3 s of the 0.5 s needed, the charge turns into a normal use of S_a. The
    // second one is held for a full second and fires S_charged.
    peer.RunUntil(Ms(300), kTick);
    charge.EndAccumlate(101);
    peer.RunUntil(FP(1), kTick);
    charge.StartAccumlate(101);
    peer.RunUntil(FP(2), kTick);
    charge.EndAccumlate(101);
    ASSERT_EQ(uses.size(), 2u);
    EXPECT_EQ(uses[0].substr(0, 4), "S_a ");
    EXPECT_EQ(uses[1].substr(0, 9), "S_charged");
    // The use is reported before the end of the charge, for the early release and the full charge
    // alike.
    EXPECT_EQ(events, (Strings{"GameEventOnStartAccumlateGunCharge", "GameEventOnSkillContainerUseGunCharge 0",
                               "GameEventOnEndAccumlateGunCharge", "GameEventOnStartAccumlateGunCharge",
                               "GameEventOnSkillContainerUseGunCharge charged 0", "GameEventOnEndAccumlateGunCharge"}));
    charge.StartAccumlate(101);
    // Stopping is not a release: it raises its own event instead of the use and the end.
    charge.Stop(101);
    EXPECT_FALSE(charge.isAccumlating());
    EXPECT_EQ(events.back(), "GameEventOnStopAccumlateGunCharge");
}

TEST_F(SkillContainerTest, RefusingConditionStopsTheUse) {
    auto& needs = Make("NeedsTarget");
    // SetUp gave 101 the target 0, that is none, so the condition refuses until the target becomes
    // 205.
    UseAt(needs, FP(0));
    EXPECT_TRUE(uses.empty());
    peer.characters.targets[101] = 205;
    UseAt(needs, FP(1));
    EXPECT_EQ(uses.size(), 1u);
}

TEST_F(SkillContainerTest, ModifierAppliesOncePerContainer) {
    // Counts the calls that reach the buff, not those made on the container.
    struct Counting final : BaseSkillBuff {
        int added = 0, removed = 0;
        void Add(SkillContainer&) override { ++added; }
        void Remove(SkillContainer&) override { ++removed; }
    } buff;
    auto& c = Make("Chain");
    // Removing a buff that was not added must not reach it, or an effect would be taken back that
    // was never applied. The second add is ignored in the same way, so one removal undoes it
    // fully.
    c.RemoveSkillBuff(buff);
    c.AddSkillBuff(buff);
    c.AddSkillBuff(buff);
    c.RemoveSkillBuff(buff);
    EXPECT_EQ(buff.added, 1);
    EXPECT_EQ(buff.removed, 1);
}

TEST_F(SkillContainerTest, HolderBuildsContainersThatReportUses) {
    // The holder creates its containers through this factory, one for each name in its row: Chain
    // at index 0 and Charge at 1.
    SkillHolder holder(peer.world, [] { return std::make_unique<SkillContainer>(); });
    holder.Init(0, "Weapon", nullptr, "SkillHolder");
    holder.InitUseObj(&user);
    Strings raised;
    // One callback on the holder hears the uses of all its containers; the flag tells a charged
    // use from a normal one.
    holder.onSkillUse = [&](bool acc) { raised.push_back(acc ? "charged" : "normal"); };
    holder.Use(101, 0);
    auto* charge = dynamic_cast<SkillContainer*>(holder.skillContainerArray[1].get());
    charge->StartAccumlate(101);
    // Held for 1 s, twice the charge time, so the release counts as charged.
    peer.RunUntil(FP(1), kTick);
    charge->EndAccumlate(101);
    EXPECT_EQ(raised, (Strings{"normal", "charged"}));
    // The chain's attack interval reached the skills it built.
    EXPECT_EQ(uses.size(), 2u);
}

}  // namespace
}  // namespace battle::skills
