// One-shot skills made by the installed maker: the holder's skill, used at once on its index with
// the holder as its user, kept in the holder's list; without the maker nothing is made and the
// unfilled seam says who fills it. A destroyed strike serves the next use of its row once its
// holder has let go of it and nothing of its last use is pending.
#include <gtest/gtest.h>

#include <algorithm>

#include "battle/characters/BattleUtils.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/OneShotSkills.h"
#include "battle/skills/SkillTestSupport.h"
#include "platform/log/UnfilledHook.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::skills {
namespace {

TEST(OneShotSkills, TheMakerUsesTheSkillOnItsHolderAndTheHolderKeepsIt) {
    test::RegisterProbes();
    test::LoadTable("SkillConfig", {{"Once", {{"ClassName", "ProbeSkill"}}}});
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("OneShot");
    auto& holder = world.World().CreateObject("Hero", scene).AddComponent<PropertyHolder>();
    holder.index = 4;
    test::Peer peer;
    std::vector<std::string> uses;
    test::ProbeSkill::uses = &uses;
    test::ProbeSkill::clock = &peer.now;

    UseOneShotSkills([&peer] { return &peer.world; });
    IOneShotSkill* made = BattleUtils::HolderUseSkillOnce(holder, "Once", true);
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(uses, (std::vector<std::string>{"Once by 4 @0"}));
    const auto& skill = dynamic_cast<OneShotSkill&>(*made).Skill();
    EXPECT_EQ(skill.user.kind, SkillUserKind::Character);
    EXPECT_EQ(skill.user.object, &holder.GetGameObject());
    ASSERT_EQ(holder.useSkillList.size(), 1u);
    EXPECT_EQ(holder.useSkillList[0], made);

    // Taken out: nothing is made, and the seam names its filler.
    UseOneShotSkills(nullptr);
    engine::UnfilledHook::Reset();
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(holder, "Once", true), nullptr);
    const std::vector<std::string> reported = engine::UnfilledHook::Reported();
    EXPECT_NE(std::find(reported.begin(), reported.end(), "BattleUtils.OneShotSkillMaker"), reported.end());
    EXPECT_EQ(uses.size(), 1u);
    engine::UnfilledHook::Reset();
    test::ProbeSkill::uses = nullptr;
    test::ProbeSkill::clock = nullptr;
}

// Strikes with no damage object in the probe world: their uses only run the base's steps.
class OneShotReuse : public ::testing::Test {
protected:
    void SetUp() override {
        test::RegisterProbes();
        const test::Cells hit{{"ClassName", "HitSkill"}, {"CollisionType", "0"}};
        test::LoadTable("SkillConfig", {{"Strike", hit},
                                        {"Other", hit},
                                        {"Warned", test::With(hit, {{"WarningTime", "500"}})},
                                        {"Probe", {{"ClassName", "ProbeSkill"}}}});
        UseOneShotSkills([this] { return &peer.world; });
    }
    void TearDown() override { UseOneShotSkills(nullptr); }

    PropertyHolder& Hero(const char* name, int index) {
        auto& holder = world.World().CreateObject(name, scene).AddComponent<PropertyHolder>();
        holder.index = index;
        return holder;
    }
    static const BaseSkill& SkillOf(IOneShotSkill* made) { return dynamic_cast<OneShotSkill&>(*made).Skill(); }

    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("OneShotReuse");
    test::Peer peer;
};

TEST_F(OneShotReuse, ADestroyedStrikeServesTheNextUseOfItsRowForItsNewUser) {
    PropertyHolder& first = Hero("First", 4);
    PropertyHolder& second = Hero("Second", 5);
    IOneShotSkill* a = BattleUtils::HolderUseSkillOnce(first, "Strike", true);
    IOneShotSkill* b = BattleUtils::HolderUseSkillOnce(first, "Strike", true);
    ASSERT_NE(a, nullptr);
    EXPECT_NE(a, b);  // a is still first's: a second use takes another
    first.Dead();     // stops and destroys both, and the list lets go of them
    EXPECT_TRUE(first.useSkillList.empty());

    IOneShotSkill* other = BattleUtils::HolderUseSkillOnce(second, "Other", true);
    EXPECT_NE(other, a);
    EXPECT_NE(other, b);
    // The oldest free one of the row, now second's: its user and parent are second's.
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(second, "Strike", true), a);
    EXPECT_EQ(SkillOf(a).user.object, &second.GetGameObject());
    EXPECT_EQ(SkillOf(a).parent, &second);
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(second, "Strike", true), b);
    EXPECT_NE(BattleUtils::HolderUseSkillOnce(second, "Strike", true), a);
}

TEST_F(OneShotReuse, ASkillWithAPendingUseOrOfAnotherMatchOrClassIsMadeAnew) {
    PropertyHolder& first = Hero("First", 4);
    PropertyHolder& second = Hero("Second", 5);
    // Destroyed with the holder while its warning still runs: the warned strike fires later.
    IOneShotSkill* warned = BattleUtils::HolderUseSkillOnce(first, "Warned", true);
    IOneShotSkill* probe = BattleUtils::HolderUseSkillOnce(first, "Probe", true);
    first.Destroy();
    ASSERT_EQ(first.useSkillList.size(), 2u);
    EXPECT_EQ(first.useSkillList[0], nullptr);  // nothing left to reach a skill that serves again
    EXPECT_EQ(first.useSkillList[1], nullptr);
    IOneShotSkill* meanwhile = BattleUtils::HolderUseSkillOnce(second, "Warned", true);
    EXPECT_NE(meanwhile, warned);
    second.Dead();
    peer.RunUntil(sim::FP(1), sim::FP(1) / sim::FP(20));  // the warning's timer has fired: nothing pending
    EXPECT_EQ(BattleUtils::HolderUseSkillOnce(second, "Warned", true), warned);
    // A class that does not say it can serve again is never reused.
    EXPECT_NE(BattleUtils::HolderUseSkillOnce(second, "Probe", true), probe);
    second.Dead();
    // Another installation (another match) reuses nothing made before it.
    UseOneShotSkills([this] { return &peer.world; });
    IOneShotSkill* again = BattleUtils::HolderUseSkillOnce(second, "Warned", true);
    EXPECT_NE(again, warned);
    EXPECT_NE(again, meanwhile);
}

}  // namespace
}  // namespace battle::skills
