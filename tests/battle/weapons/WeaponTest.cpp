// The weapon base: built from its row, the flamethrower's firing state, what a peer that may not
// see a dropped weapon does with it.
#include <gtest/gtest.h>

#include "battle/skills/SkillConditions.h"
#include "battle/skills/SkillContainer.h"
#include "battle/skills/SkillTestSupport.h"
#include "battle/weapons/BaseWeapon.h"
#include "battle/weapons/WeaponServices.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::weapons {
namespace {

// Builds weapons from small config tables and checks how they react to presses, releases, ticks,
// pick-up and destruction. SetUp loads rows that name each other, from weapon to holder to
// containers to skills and conditions, and Make turns a weapon row into a live component. The
// tests call the weapon's methods directly, with OnSyncedStart before the first press that has to
// count, since earlier presses are ignored. ProbeSkill::uses and WeaponServices outlive a single
// test, so pointers stored there are cleared before their targets die.
class WeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        skills::test::RegisterProbes();
        // The number of Damage entries matters: S_four has four and yields no damage row, while
        // S_three and S_charged have three and can each be one.
        skills::test::LoadTable("SkillConfig", {{"S_four", {{"ClassName", "ProbeSkill"}, {"Damage", "0;1;2;3"}}},
                                                {"S_three", {{"ClassName", "ProbeSkill"}, {"Damage", "0;1;2"}, {"DamageType", "4;2"}}},
                                                {"S_charged", {{"ClassName", "ProbeSkill"}, {"Damage", "0;5;5"}, {"DamageType", "7"}}}});
        // Two bullets at one per use: the first press leaves one, the second empties the clip.
        skills::test::LoadTable("SkillConditionConfig",
                                {{"Clip", {{"ClassName", "BulletNumSkillCondition"}, {"UseBulletPerFire", "1"},
                                           {"ClipCapacity", "2"}, {"ReloadTime", "500"}}}});
        skills::test::LoadTable("SkillContainerConfig",
                                {{"C_four", {{"Skill", "S_four"}, {"AccumlateTime", "500"}, {"AccumlateSkill", "S_charged"}}},
                                 {"C_three", {{"SkillConditionName", "Clip"}, {"Skill", "S_three"}}},
                                 {"C_charged", {{"AccumlateTime", "500"}, {"AccumlateSkill", "S_charged"}}}});
        // List order becomes the container index, so in H_three index 0 is C_three with the clip
        // and index 1 is C_four with the charged skill.
        skills::test::LoadTable("SkillHolderConfig", {{"H_four", {{"SkillContainerName", "C_four"}}},
                                                      {"H_three", {{"SkillContainerName", "C_three;C_four"}}},
                                                      {"H_charged", {{"SkillContainerName", "C_charged"}}}});
        skills::test::LoadTable("WeaponConfig", {{"Gun_four", {{"SkillHolder", "H_four"}}},
                                                 {"Gun_three", {{"SkillHolder", "H_three"}}},
                                                 {"Gun_charged", {{"SkillHolder", "H_charged"}}}});
        WeaponServices::Get().skillWorld = &peer.world;
        scene = &world.AddScene("Weapons");
    }
    // The pointer leads into this fixture's peer, which is destroyed after TearDown; left set, it
    // would dangle into the next test.
    void TearDown() override { WeaponServices::Get().skillWorld = nullptr; }

    template <class W>
    W& Make(const std::string& row) {
        engine::GameObject& t = world.World().CreateTemplate(row);
        t.AddComponent<sim::TDFollowTransform2D>();
        // The row name must be on the template before Instantiate, because callers read skillRow
        // and damageTypeSet from the copy with no further setup call.
        t.AddComponent<W>().weaponConfig = row;
        engine::GameObject& go = world.World().Instantiate(t);
        return *go.GetComponent<W>();
    }

    skills::test::Peer peer;
    sim::test::TestWorld world;
    engine::Scene* scene = nullptr;
};

// Only the first container counts: Gun_three also holds C_four, yet the 7 of its charged skill is
// missing from the expected types. Without a normal skill the charged one supplies the row, as
// Gun_charged shows. Gun_three is the one case with two containers and the one with a special
// skill.
TEST_F(WeaponTest, DamageRowAndDamageTypesComeFromTheAttackContainer) {
    struct Case {
        const char* row;
        const char* damageRow;  // empty: none
        std::vector<int> types;
        bool special;
    };
    for (const Case& c : std::vector<Case>{{"Gun_four", "", {7}, false},  // the charged skill's types count too
                                           {"Gun_three", "S_three", {4, 2}, true},
                                           {"Gun_charged", "S_charged", {7}, false}}) {
        SCOPED_TRACE(c.row);
        auto& w = Make<BulletWeapon>(c.row);
        EXPECT_EQ(w.skillRow ? w.skillRow->Id : std::string(), c.damageRow);
        // Copied in iteration order, so {4, 2} also checks that the types keep the order of the
        // DamageType cell and are not sorted.
        std::vector<int> types(w.damageTypeSet.begin(), w.damageTypeSet.end());
        EXPECT_EQ(types, c.types);
        EXPECT_EQ(w.hasSpecialSkill(), c.special);
        EXPECT_EQ(w.ToString(), c.row);
    }
}

TEST_F(WeaponTest, ChargingWaitsForTheSyncedStartAndAnExistingContainer) {
    std::vector<std::string> uses;
    // The probe skill writes through this static pointer into a local vector, so it has to be
    // reset before the test returns.
    skills::test::ProbeSkill::uses = &uses;
    auto& w = Make<BulletWeapon>("Gun_three");
    w.StartAccumlator(0);
    EXPECT_TRUE(uses.empty()) << "before synced start";
    w.OnSyncedStart();
    // C_three has no AccumlateTime, so the press itself uses the skill and the count goes from 0
    // to 1 without a release.
    w.StartAccumlator(0);
    EXPECT_EQ(uses.size(), 1u);
    w.StartAccumlator(7);  // no such container
    EXPECT_EQ(uses.size(), 1u);
    EXPECT_THROW(w.DestroyEquip(), std::logic_error);
    skills::test::ProbeSkill::uses = nullptr;
}

// Regression: the flame was only lit by Use, which nothing calls, and went out every tick.
TEST_F(WeaponTest, FlamethrowerFiresFromPressToReleaseAndStopsOnADryClip) {
    auto& w = Make<FlamethrowerWeapon>("Gun_three");
    w.OnSyncedStart();
    ASSERT_NE(w.bulletNumCondition, nullptr);
    w.StartAccumlator(0);
    EXPECT_TRUE(w.isFiring);
    // One tick with no release in between; the state must survive it, because only a release, a
    // dry clip or putting the weapon away ends the flame here.
    w.OnSyncedUpdate();
    EXPECT_TRUE(w.isFiring) << "held: still firing on the next tick";
    w.EndAccumlator(0);
    EXPECT_FALSE(w.isFiring);

    w.StartAccumlator(0);  // the second of two bullets empties the clip and starts the reload
    EXPECT_TRUE(w.isFiring);
    // The press that spends the last bullet still lights the flame; the tick after it notices the
    // reload and puts it out.
    w.OnSyncedUpdate();
    EXPECT_FALSE(w.isFiring) << "reloading";
    w.StartAccumlator(0);
    EXPECT_FALSE(w.isFiring) << "no flame while the clip reloads";

    w.StopAllAccumlator();
    EXPECT_FALSE(w.isFiring);
}

// Regression: the firing state stayed set when the flamethrower was put away (switched to another
// weapon or thrown) with the button held, so its flame kept burning in the view.
TEST_F(WeaponTest, FlamethrowerPutAwayStopsFiring) {
    engine::GameObject& hero = world.World().CreateObject("Hero", *scene);
    auto& holder = hero.AddComponent<PropertyHolder>();
    holder.index = 3;
    // PickUp hangs the weapon under the holder's WeaponPos child, so the hero needs one before any
    // weapon is picked up.
    world.World().CreateObject("WeaponPos", *scene).SetParent(&hero, false);
    for (const char* how : {"switched away", "thrown"}) {
        SCOPED_TRACE(how);
        // A new weapon for each way of putting it away starts with a full clip, so the press
        // lights the flame in both rounds.
        auto& w = Make<FlamethrowerWeapon>("Gun_three");
        w.OnSyncedStart();
        w.PickUp(holder);
        w.StartAccumlator(0);
        ASSERT_TRUE(w.isFiring);
        if (std::string(how) == "thrown") {
            w.Throw(holder);
        } else {
            // EndAccumlator is never called, which stands for the button still being held.
            w.DisactiveWeapon();
        }
        EXPECT_FALSE(w.isFiring);
    }
}

// A weapon's parts (its skill holder, containers, conditions, damage types and names) take the
// storage destroyed weapons left: one made after another was used and destroyed starts as the
// first did, to the raw value.
TEST_F(WeaponTest, AWeaponMadeAfterOneWasUsedAndDestroyedStartsAsTheFirstDid) {
    // A by-value copy of the starting state, so it stays valid after the weapon it was read from
    // is destroyed. Times are kept as raw values to make the comparison exact.
    struct Start {
        std::size_t containers, conditions, skills;
        int clip, nextSkillIndex;
        bool reloading;
        std::int64_t reloadTime, accumlateTime, accumlateBegin, attackInterval;
        std::vector<int> types;
        std::string condition, useEvent, damageRow;
        bool operator==(const Start&) const = default;
    };
    // Calls OnSyncedStart itself, so it must run once per weapon and before any press. It needs a
    // row like Gun_three, with a clip on the first container and a second container; at(1) throws
    // if that is absent, and -1 marks one of another type.
    const auto started = [](BulletWeapon& w) {
        w.OnSyncedStart();
        const skills::SkillContainer& c = *w.skillContainer;
        const skills::BulletNumSkillCondition& clip = *c.bulletNumSkillCondition;
        const auto* charged = dynamic_cast<const skills::SkillContainer*>(w.skillHolder->skillContainerArray.at(1).get());
        return Start{w.skillHolder->skillContainerArray.size(), c.conditions.size(), c.skills.size(), clip.curCilp,
                     c.nextSkillIndex, clip.isReloading, clip.reloadTime.RawValue(),
                     charged ? charged->accumlateTime.RawValue() : -1, charged ? charged->accumalteBeginTime.RawValue() : -1,
                     w.attackInterval().RawValue(), std::vector<int>(w.damageTypeSet.begin(), w.damageTypeSet.end()),
                     c.conditions.front()->inParentValueName, c.skillUseEventName, w.skillRow ? w.skillRow->Id : ""};
    };
    auto& first = Make<BulletWeapon>("Gun_three");
    const Start fresh = started(first);
    first.StartAccumlator(0);
    // The second press spends the last of the two bullets, and the next goes to the charging
    // container, so both containers have been used before the weapon is destroyed.
    first.StartAccumlator(0);
    first.StartAccumlator(1);
    ASSERT_NE(first.skillContainer->bulletNumSkillCondition->curCilp, fresh.clip) << "the first one was used";
    BulletWeapon* used = &first;
    // The second round destroys a weapon that was itself made after a destruction, so reuse is
    // checked twice in a row. After the first pass `first` refers to a destroyed weapon; only
    // `used` may be followed.
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Destruction has to finish before the next Make, or the old parts would still occupy the
        // storage the new weapon is meant to take.
        world.World().DestroyImmediate(used->GetGameObject());
        auto& again = Make<BulletWeapon>("Gun_three");
        EXPECT_EQ(started(again), fresh);
        again.StartAccumlator(0);
        used = &again;
    }
}

// Regression: a weapon dropped for one player was deactivated on the other peers, so their
// simulations diverged. Only the view hides it now.
TEST_F(WeaponTest, WeaponOthersMayNotSeeIsHiddenOnlyInTheView) {
    auto& w = Make<BulletWeapon>("Gun_three");
    // Set before OnSyncedStart, and to an index that is not this peer's player, so the weapon
    // counts as hidden here while its object stays active.
    w.canSeePlayerIndex = 5;
    w.OnSyncedStart();
    EXPECT_TRUE(w.isHiddenOnThisPeer);
    EXPECT_TRUE(w.GetGameObject().ActiveSelf());
    EXPECT_TRUE(w.isSyncedStart);

    engine::GameObject& hero = world.World().CreateObject("Hero", *scene);
    auto& holder = hero.AddComponent<PropertyHolder>();
    holder.index = 5;
    world.World().CreateObject("WeaponPos", *scene).SetParent(&hero, false);
    // Being picked up ends the restriction: the index goes from 5 back to -1, meaning no limit,
    // and the weapon shows on this peer too.
    w.PickUp(holder);
    EXPECT_FALSE(w.isHiddenOnThisPeer);
    EXPECT_EQ(w.canSeePlayerIndex, -1);
    EXPECT_EQ(w.GetGameObject().Parent()->Name(), "WeaponPos");
    EXPECT_EQ(w.HolderIndex(), 5);
}

}  // namespace
}  // namespace battle::weapons
