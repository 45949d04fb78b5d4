// The hit skill, fired through a character's skill controller in a small scene: the shape each
// collision type queries, the damage delay, cancelling by a second use, death and a stun, the
// user's scale and the aim of a hook record.
#include <gtest/gtest.h>

#include "SkillSceneSupport.h"
#include "battle/skills/HitSkill.h"
#include "battle/skills/TriggerSkillController.h"
#include "core/utils/UtilsMath.h"

namespace battle::skills {
namespace {

using sim::FP;
using sim::TDVector2;
using test::kTick;

// Runs hit skills end to end and checks them by two traces: the health left on characters around
// the user, and the scene's log of shape queries. The config tables are loaded once for the suite,
// while a test that needs a battle builds its own Fight, so health, timers and logged queries
// start fresh. A use through the hero's controller only starts the damage delay; the query and the
// damage come when enough ticks have run. Tests therefore act between the use and the sixth tick,
// at 0.3 s, to cancel or alter a strike.
class HitSkillTest : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        // Shared by each strike row: 300 is the damage delay in milliseconds, and a struck monster
        // drops from 100 to 90. The rows below add only what sets them apart.
        const test::Cells hit{{"ClassName", "HitSkill"}, {"Target", "0"}, {"Damage", "300;10;10"}};
        auto with = [&](const test::Cells& extra) { return test::With(hit, extra); };
        test::LoadTable("SkillConfig",
                        {{"Hit0", with({{"CollisionType", "0"}, {"SpecialTime", "1;400"}})},
                         {"Hit1", with({{"CollisionType", "1"}, {"AttackSize", "2000;1000"}})},
                         {"Hit2", with({{"CollisionType", "2"}, {"Radius", "1000"}})},
                         {"Hit3", with({{"CollisionType", "3"}, {"AttackSize", "6000;1000"}})},
                         {"Hit4", with({{"CollisionType", "4"}, {"Radius", "5000"}})},
                         {"HitWarned", with({{"CollisionType", "2"}, {"Radius", "1000"}, {"WarningTime", "500"}})},
                         {"HitBadSize", with({{"CollisionType", "1"}, {"AttackSize", "2000"}})}});
        test::LoadTable("SkillContainerConfig", {{"C0", {{"Skill", "Hit0"}}},
                                                 {"C1", {{"Skill", "Hit1"}}},
                                                 {"C2", {{"Skill", "Hit2"}}},
                                                 {"C3", {{"Skill", "Hit3"}}},
                                                 {"C4", {{"Skill", "Hit4"}}}});
        // The order of this list matters: the tests pass a position in it to the controller, so
        // container n fires the row with collision type n.
        test::LoadTable("SkillHolderConfig", {{"Strikes", {{"SkillContainerName", "C0;C1;C2;C3;C4"}}}});
        test::LoadTable("SkillConditionConfig", {});
        // The trigger reuses Hit2, the square of side 2. The closing 5 is the buff type the
        // trigger test gives to its victim.
        test::LoadTable("BuffSkillConfig", {{"OnHit", {{"HitTriggerSkillParam", "1;0;-1;5"},
                                                       {"HitTriggerSkillParam2", "1000;2"},
                                                       {"HitTriggerSkill", "Hit2"}}}});
    }

    // A hero at the origin facing +x with monsters around it.
    struct Fight {
        test::SkillScene scene;
        test::SceneCharacter* hero = nullptr;
        Fight() {
            // The pointer is kept while more characters are added, so it relies on the scene
            // leaving existing ones in place. Index 1 is used again when a test unregisters the
            // holder or names the attacker.
            hero = &scene.Add(1, test::kHeroLayer, TDVector2(), 100, "Strikes");
            // Inside the unit radius: the row's 1000 thousandths are a hair below one.
            scene.Add(101, test::kMonsterLayer, TDVector2(FP(9) / FP(10), FP(0)), 100);
            // At 2.5 it lies past the forward box, which ends at 2, and past the unit radius, but
            // within the 3 units the centred 6 x 1 box reaches each way.
            scene.Add(102, test::kMonsterLayer, TDVector2(FP(5) / FP(2), FP(0)), 100);
            // At 0.8 to the side it is within the unit radius but beyond the 0.5 half-width of
            // both boxes.
            scene.Add(103, test::kMonsterLayer, TDVector2(FP(0), FP(4) / FP(5)), 100);
            // Behind the hero, so it tells the forward box, which misses it, from the centred one.
            scene.Add(104, test::kMonsterLayer, TDVector2(-FP::Half, FP(0)), 100);
            scene.Add(2, test::kHeroLayer, TDVector2(FP::Half, FP(0)), 100);  // a friend in the way
        }
        // Returns health in a fixed order, the friend last; the expected lists in the tests depend
        // on it.
        std::vector<int> Hp() {
            std::vector<int> hp;
            for (int i : {101, 102, 103, 104, 2}) hp.push_back(scene.At(i).health->curHP());
            return hp;
        }
    };
};

TEST_F(HitSkillTest, EachCollisionTypeQueriesItsShapeAfterTheDamageDelay) {
    struct Case {
        int container;
        std::vector<int> hp;  // 101, 102, 103, 104, friend
        std::size_t casts;
    };
    const Case cases[] = {
        {0, {100, 100, 100, 100, 100}, 0},  // no query
        {1, {90, 100, 100, 100, 100}, 1},   // forward 2 x 1
        {2, {90, 100, 90, 90, 100}, 1},     // square of side 2
        {3, {90, 90, 100, 90, 100}, 1},     // centred 6 x 1
        {4, {90, 100, 90, 90, 100}, 1},     // any other type: radius 1 whatever Radius says
    };
    for (const Case& k : cases) {
        Fight f;
        f.hero->controller->StartSkillAccumlate(k.container);
        // Five ticks of 0.05 s stop just short of the 0.3 s delay, so damage seen here would have
        // come early.
        f.scene.RunTicks(5);  // 0.25 s
        EXPECT_EQ(f.Hp(), (std::vector<int>{100, 100, 100, 100, 100})) << k.container;
        f.scene.RunTicks(1);  // 0.3 s
        EXPECT_EQ(f.Hp(), k.hp) << k.container;
        // Health alone can't tell a query that struck nobody from no query at all; type 0 must log
        // none.
        EXPECT_EQ(f.scene.casts.size(), k.casts) << k.container;
    }
}

TEST_F(HitSkillTest, ShapesCarryTheRowsSizesInRawFixedPoint) {
    Fight f;
    // Four different containers are used at the same moment. None cancels another, and their
    // queries are logged in the order of use.
    for (int c = 1; c <= 4; ++c) f.hero->controller->StartSkillAccumlate(c);
    f.scene.RunTicks(6);
    const auto raw = [](int thousandths) { return std::to_string(test::Ms(thousandths).RawValue()); };
    const std::string r = " r" + raw(1000);
    // The leading number is the kind of shape queried, not the collision type: types 2 and 4 both
    // log 0, and type 3 logs 2. Raw values keep the row's 1000 thousandths distinct from the exact
    // one that type 4 uses.
    EXPECT_EQ(f.scene.casts, (std::vector<std::string>{"1 0,0 " + raw(2000) + "x" + raw(1000) + " r0 a0", "0 0,0 0x0" + r + " a0",
                                                       "2 0,0 " + raw(6000) + "x" + raw(1000) + " r0 a0",
                                                       "0 0,0 0x0 r" + std::to_string(FP::One.RawValue()) + " a0"}));
}

TEST_F(HitSkillTest, AttackerSideEffectsApplyAtOnceEvenWithoutAQuery) {
    Fight f;
    f.hero->controller->StartSkillAccumlate(0);
    // No tick has run yet, so the state must come from the use itself and not from the delayed
    // strike.
    EXPECT_EQ(f.hero->state->curOperationState(), OperationMoveState::HardStraight);
}

TEST_F(HitSkillTest, ASecondUseBeforeTheDelayCancelsTheFirstQuery) {
    Fight f;
    f.hero->controller->StartSkillAccumlate(2);
    f.scene.RunTicks(2);
    // Used again at 0.1 s, which moves the landing from 0.3 s to 0.4 s.
    f.hero->controller->StartSkillAccumlate(2);
    f.scene.RunTicks(5);  // 0.35 s: the first would have landed at 0.3
    EXPECT_EQ(f.scene.At(101).health->curHP(), 100);
    f.scene.RunTicks(1);  // 0.4 s
    EXPECT_EQ(f.scene.At(101).health->curHP(), 90);
    EXPECT_EQ(f.scene.casts.size(), 1u);
}

TEST_F(HitSkillTest, DeathOrAStunBeforeTheDelayCancelsTheStrike) {
    struct Case {
        const char* name;
        std::function<void(test::SceneCharacter&)> interrupt;
    };
    // Each entry interrupts in a different place: the controller, the holder, or the registry. The
    // last leaves the hero object alive and only removes its index.
    const Case cases[] = {
        {"death", [](test::SceneCharacter& c) { c.controller->OnCharacterDead(); }},
        {"stun", [](test::SceneCharacter& c) { c.holder->StopDoingThings(); }},
        {"holder gone", [](test::SceneCharacter& c) { PropertyManager::Instance().Unregister(1, *c.holder); }},
    };
    for (const Case& k : cases) {
        Fight f;
        f.hero->controller->StartSkillAccumlate(2);
        f.scene.RunTicks(2);
        k.interrupt(*f.hero);
        // Runs on to 0.6 s, twice the delay, so a strike that was merely late would still show.
        f.scene.RunTicks(10);
        EXPECT_EQ(f.Hp(), (std::vector<int>{100, 100, 100, 100, 100})) << k.name;
    }
}

TEST_F(HitSkillTest, TheUsersScaleGrowsTheShape) {
    Fight f;
    f.hero->holder->scaleMul = FP(3) / FP(2);
    // Outside the unscaled reach of 1 but inside 1 x 1.5 = 1.5, so only a scaled shape can strike
    // it.
    f.scene.At(102).transform->SetPosition(TDVector2(FP(7) / FP(5), FP(0)));  // 1.4 away
    f.hero->controller->StartSkillAccumlate(2);
    f.scene.RunTicks(6);
    EXPECT_EQ(f.Hp(), (std::vector<int>{90, 90, 90, 90, 100}));
    EXPECT_EQ(f.scene.casts[0], "0 0,0 0x0 r" + std::to_string((test::Ms(1000) * (FP(3) / FP(2))).RawValue()) + " a0");
}

TEST_F(HitSkillTest, LastTimeIsTheDelayPlusWarningAndATenth) {
    test::FixedInterval none;
    test::SkillScene scene;
    auto skill = BaseSkill::Create(scene.skillWorld, "HitWarned", &none, nullptr);
    // 0.3 s of delay, 0.5 s of warning and 0.1 s make 0.9 s, compared raw so that rounding must
    // match too.
    EXPECT_EQ(skill->GetLastTime().RawValue(), (core::Utils::ToMilliFP(300) + test::Ms(500) + FP::EN1).RawValue());
    // A box needs two sizes and this row gives one; the error comes when the skill is created,
    // before any use.
    EXPECT_THROW(BaseSkill::Create(scene.skillWorld, "HitBadSize", &none, nullptr), std::out_of_range);
}

TEST_F(HitSkillTest, AHitTriggerFiresItsStrikeAtTheStruckCharacter) {
    Fight f;
    auto& victim = f.scene.At(102);
    victim.holder->AddBuffType(5);
    TriggerSkillController trigger(f.scene.skillWorld, *config::BuffSkillConfig::Current().Get("OnHit"), *f.hero->holder,
                                   static_cast<int>(TriggerSkillKind::Hit), nullptr, "HitSkillController");
    // Describes a hit by the hero, index 1, on character 102, whose position becomes the centre of
    // the triggered strike.
    DamageParam p;
    p.holderIndex = 1;
    p.beHurtCol = {victim.health, victim.holder, victim.holder->pos()};
    trigger.UseSkill(p);  // at time 0 the cool-down end (0) is not yet past
    EXPECT_EQ(trigger.hookData.targetHolderIndex, 0);
    // One tick moves the clock past 0, so the same hit that was refused above now fires.
    f.scene.RunTicks(1);
    trigger.UseSkill(p);
    f.scene.RunTicks(6);
    // Centred on the victim at 2.5: the square of side 2 reaches neither 101 nor 103.
    EXPECT_EQ(f.Hp(), (std::vector<int>{100, 90, 100, 100, 100}));
    EXPECT_EQ(trigger.hookData.targetHolderIndex, 102);

    auto& plain = f.scene.At(101);  // no buff type 5: filtered out
    p.beHurtCol = {plain.health, plain.holder, plain.holder->pos()};
    f.scene.RunTicks(1);
    trigger.UseSkill(p);
    f.scene.RunTicks(6);
    EXPECT_EQ(f.scene.casts.size(), 1u);
}

}  // namespace
}  // namespace battle::skills
