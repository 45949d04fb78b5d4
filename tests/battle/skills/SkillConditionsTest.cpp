// Container conditions: the cool-down, the magazine with reloading, the target check.
#include <gtest/gtest.h>

#include "battle/skills/SkillConditions.h"
#include "config/ConfigTestSupport.h"
#include "battle/skills/SkillTestSupport.h"

namespace battle::skills {
namespace {

using config::test::ErrorOf;
using sim::FP;
using Strings = std::vector<std::string>;

using test::Ms;
// Step by which the tests advance the peer's clock.
const FP kTick = Ms(50);

// Fixture that creates single conditions straight from their rows, without a real container around
// them, and drives their timers through the peer.
class SkillConditionsTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        test::LoadTable("SkillConditionConfig",
                        {{"Interval300", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "300"}}},
                         {"Interval10", {{"ClassName", "AttackIntervalSkillCondition"}, {"AttackInterval", "10"}}},
                         {"Clip6", {{"ClassName", "BulletNumSkillCondition"}, {"UseBulletPerFire", "1"},
                                    {"AccumlatorUseBullet", "3"}, {"ClipCapacity", "6"}, {"ReloadTime", "1000"},
                                    {"ReloadSound", "Reload"}}},
                         {"Target", {{"ClassName", "HaveTargetSkillCondition"}}},
                         {"Unknown", {{"ClassName", "HitSkill"}}}});
    }
    // The cast to a reference throws when the row's class is not T, so a wrong row ends the test
    // at once instead of yielding a null.
    template <class T>
    T& Make(const std::string& id) {
        // The address of a plain int is passed as the owning container, so these tests hold only
        // while a condition does not read through that pointer.
        made.push_back(BaseSkillCondition::Create(peer.world, id, &container));
        return dynamic_cast<T&>(*made.back());
    }
    test::Peer peer;
    int container = 0;
    // Owns the conditions; clearing it in the middle of a test frees them while their timers are
    // still pending in the peer.
    std::vector<std::unique_ptr<BaseSkillCondition>> made;
};

TEST_F(SkillConditionsTest, IntervalAllowsTheNextUseExactlyWhenItEnds) {
    auto& interval = Make<AttackIntervalSkillCondition>("Interval300");
    EXPECT_EQ(interval.inParentValueName, "AttackIntervalSkillCondition");
    int used = 0;
    interval.onUse = [&] { ++used; };
    EXPECT_TRUE(interval.IsCan(101));
    interval.Use(101);
    EXPECT_EQ(interval.nextCanTime.RawValue(), Ms(300).RawValue());
    // One raw unit before the end is still refused and the exact end is allowed, so the comparison
    // with nextCanTime includes equality.
    peer.now = Ms(300) - FP::FromRaw(1);
    EXPECT_FALSE(interval.IsCan(101));
    EXPECT_FALSE(interval.IsAccumlateCan(101));
    peer.now = Ms(300);
    EXPECT_TRUE(interval.IsCan(101));
    // Asking does not count as using: after four queries and one Use the callback has run once.
    EXPECT_EQ(used, 1);
}

TEST_F(SkillConditionsTest, IntervalNeverDropsBelowTheFloor) {
    auto& interval = Make<AttackIntervalSkillCondition>("Interval10");
    // The row's 10 ms is raised to 50 ms in the configured value as well as in the limit.
    EXPECT_EQ(interval.limitAttackDeltaTime.RawValue(), Ms(50).RawValue());
    EXPECT_EQ(interval.configAttackDeltaTime.RawValue(), Ms(50).RawValue());
    // The setter is clamped as well: 0.01 s reads back as 0.05 s.
    interval.attackDeltaTimeF(0.01f);
    EXPECT_EQ(interval.attackDeltaTimeF(), 0.05f);
}

TEST_F(SkillConditionsTest, MagazineReloadsWhenSpentAndRefillsFull) {
    Strings log;
    peer.world.playEffectSoundInTime = [&](const std::string& name, float) {
        log.push_back("sound " + name);
        return 7;
    };
    peer.world.raiseEvent = [&](const std::string& name, const void*) { log.push_back(name); };
    peer.world.runReloadTriggers = [&](int holder) { log.push_back("triggers " + std::to_string(holder)); };
    peer.characters.targets[101] = 0;
    auto& clip = Make<BulletNumSkillCondition>("Clip6");
    // The holder pointer is an arbitrary non-null address; what the checks see is the index 101,
    // which ends up in the event name and the trigger call.
    clip.SetPropertyHolder(reinterpret_cast<PropertyHolder*>(&container), 101);
    for (int i = 0; i < 5; ++i) clip.Use(101);
    EXPECT_EQ(clip.curCilp, 1);
    // A charged use costs 3 with one round left. It is not refused but overdraws to 1 - 3 = -2,
    // and being at or below zero starts the reload without a call to Reload.
    clip.UseAccumlateSkill(101);
    EXPECT_EQ(clip.curCilp, -2);
    EXPECT_TRUE(clip.isReloading);
    EXPECT_FALSE(clip.IsCan(101));
    EXPECT_EQ(log, (Strings{"sound Reload", "GameEventOnReload101"}));
    // 1100 ms leaves room for the 1000 ms reload to end on a tick. The refill sets the count to
    // the capacity; adding 6 to the overdrawn -2 would give 4.
    peer.RunUntil(Ms(1100), kTick);
    EXPECT_EQ(clip.curCilp, 6);
    EXPECT_FALSE(clip.isReloading);
    EXPECT_EQ(log.back(), "triggers 101");
    clip.Reload();  // full: nothing
    EXPECT_FALSE(clip.isReloading);
}

TEST_F(SkillConditionsTest, StoppedReloadKeepsTheCountButStillRunsTheTriggers) {
    Strings log;
    peer.world.runReloadTriggers = [&](int holder) { log.push_back("triggers " + std::to_string(holder)); };
    peer.characters.targets[101] = 0;
    auto& clip = Make<BulletNumSkillCondition>("Clip6");
    clip.SetPropertyHolder(reinterpret_cast<PropertyHolder*>(&container), 101);
    // Three uses leave 3 of 6 rounds, so the reload below starts only because it is asked for.
    clip.Use(101);
    clip.Use(101);
    clip.Use(101);
    clip.Reload();
    peer.RunUntil(Ms(500), kTick);
    // Stopped halfway, the magazine can be used again at once with the rounds it had.
    clip.StopReload();
    EXPECT_EQ(clip.curCilp, 3);
    EXPECT_TRUE(clip.IsCan(101));
    EXPECT_EQ(clip.reloadBeginTime.RawValue(), 0);
    // Past the moment the reload would have ended: the refill is cancelled, yet the triggers still
    // run, and once only.
    peer.RunUntil(Ms(1100), kTick);
    EXPECT_EQ(clip.curCilp, 3);
    EXPECT_EQ(log, Strings{"triggers 101"});
}

// Regression: a magazine freed while it reloaded was written by its refill timer afterwards.
TEST_F(SkillConditionsTest, AMagazineFreedWhileReloadingIsLeftAloneByItsTimers) {
    Strings log;
    peer.world.runReloadTriggers = [&](int holder) { log.push_back("triggers " + std::to_string(holder)); };
    peer.characters.targets[101] = 0;
    auto& clip = Make<BulletNumSkillCondition>("Clip6");
    clip.SetPropertyHolder(reinterpret_cast<PropertyHolder*>(&container), 101);
    clip.Use(101);
    clip.Reload();
    ASSERT_TRUE(clip.isReloading);
    // Destroys the condition, so the reference clip dangles from here on. Only the log may be
    // checked, and it shows that neither timer reached the freed magazine.
    made.clear();
    peer.RunUntil(Ms(1100), kTick);
    EXPECT_TRUE(log.empty());
}

TEST_F(SkillConditionsTest, ReloadReductionIsCappedAndEmptyPickUpReloads) {
    auto& clip = Make<BulletNumSkillCondition>("Clip6");
    // A reduction of 100 percent is capped at 80, leaving 200 of 1000 ms.
    clip.reloadTimeReducePercent(100);
    EXPECT_EQ(clip.reloadTime.RawValue(), (Ms(1000) * FP(200) / FP(1000)).RawValue());
    // A negative reduction lengthens the reload to 1500 ms. It starts from the row's 1000 ms, not
    // from the 200 ms set just before, so a new value replaces the last one.
    clip.reloadTimeReducePercent(-50);
    EXPECT_EQ(clip.reloadTime.RawValue(), (Ms(1000) * FP(1500) / FP(1000)).RawValue());
    clip.curCilp = 0;
    // Getting a holder while empty starts the reload, and losing the holder below stops it.
    clip.SetPropertyHolder(reinterpret_cast<PropertyHolder*>(&container), 101);
    EXPECT_TRUE(clip.isReloading);
    clip.SetPropertyHolder(nullptr, 0);
    EXPECT_FALSE(clip.isReloading);
}

TEST_F(SkillConditionsTest, TargetConditionNeedsALivingTarget) {
    auto& target = Make<HaveTargetSkillCondition>("Target");
    // Maps a character to its target: 101 has one, 102 exists with none, and 103 is left out on
    // purpose.
    peer.characters.targets = {{101, 205}, {102, 0}};
    EXPECT_TRUE(target.IsCan(101));
    EXPECT_FALSE(target.IsCan(102));      // none or dead
    EXPECT_FALSE(target.IsAccumlateCan(103));  // no such character
}

TEST_F(SkillConditionsTest, ClassOfAnotherFamilyIsRefused) {
    // The message gives the family that was asked and the class from the row, not the row's id.
    EXPECT_EQ(ErrorOf([&] { (void)BaseSkillCondition::Create(peer.world, "Unknown", &container); }),
              "BaseSkillCondition class not found: HitSkill");
}

}  // namespace
}  // namespace battle::skills
