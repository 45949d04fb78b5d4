// The hit pipeline: amounts, bonuses, caps, criticals, reductions, dodge, shield and HP, pushes.
// A recording random stream pins the order and the ranges of every draw.
#include <gtest/gtest.h>

#include <deque>
#include <utility>
#include <vector>

#include "battle/characters/BaseDamage.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/DamageCalculation.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::test {
namespace {

using sim::FP;
using Draw = std::pair<int, int>;

// Answers scripted values (the lower bound once the script is used up) and records the ranges.
class RecordingRandom final : public IDamageRandom {
public:
    // Values are handed out front first and are not checked against the requested range, so a
    // script must hold plausible ones.
    std::deque<int> script;
    std::vector<Draw> draws;
    int Range(int minValue, int maxValue) override {
        // The range is recorded before the script is consulted, so a draw that no script entry
        // foresaw still shows up in the comparison.
        draws.emplace_back(minValue, maxValue);
        if (script.empty()) return minValue;
        const int v = script.front();
        script.pop_front();
        return v;
    }
};

// Added to a target's object, this collects the pushes a hit causes. The second member of each
// pair is the force flag.
class RecordingMotion final : public engine::Component, public IHitMotion {
public:
    std::vector<std::pair<sim::TDVector2, bool>> pushes;
    void AddOtherSpeed(const sim::TDVector2& speed, bool isForceAdd) override { pushes.emplace_back(speed, isForceAdd); }
    void AddSpeedDuringSpecialState(OperationMoveState, const sim::TDVector2&, FP) override {}
};

// Every test gets its own world and random stream. The registry of holders and the random source
// are global, so they are set before a test and put back after it.
class DamageTest : public ::testing::Test {
protected:
    void SetUp() override {
        PropertyManager::ResetFallbackForTesting();
        scene_ = &world_.AddScene("Damage");
        SetDamageRandom(&random_);
    }
    void TearDown() override {
        // The global pointer refers to a member of this fixture and would dangle once the fixture
        // is destroyed.
        SetDamageRandom(nullptr);
        PropertyManager::ResetFallbackForTesting();
    }

    // Plain pointers to components created on an object of world_; this struct owns neither of
    // them.
    struct Character {
        PropertyHolder* holder;
        CharacterHealth* health;
    };
    // Builds a character without a property row: maximum and current values are set directly and
    // start equal. Registering the holder under its index is what lets a DamageParam name it as
    // the attacker through holderIndex.
    Character Make(int index, int hp, int shield = 0) {
        engine::GameObject& o = world_.World().CreateObject("C" + std::to_string(index), *scene_);
        auto& holder = o.AddComponent<PropertyHolder>();
        auto& health = o.AddComponent<CharacterHealth>();
        holder.index = index;
        PropertyManager::Instance().Register(index, holder);
        health.maxHP = hp;
        health.SetCurHP(hp);
        health.maxShield = shield;
        health.SetCurShield(shield);
        return {&holder, &health};
    }
    // The attacker is given by index and the target by pointers. Tests that pass 0 as the attacker
    // register no character under that index, so no attacker bonuses come into play.
    static DamageParam Hit(const Character& target, int attackerIndex, int lo, int hi) {
        DamageParam p;
        p.holderIndex = attackerIndex;
        p.damageMin = lo;
        p.damageMax = hi;
        p.beHurtCol = {target.health, target.holder, {}};
        return p;
    }

    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    RecordingRandom random_;
};

TEST(DamageArithmeticTest, ProductsWrapAt32BitsAndThousandthsRoundHalfUpForPositives) {
    struct Case { int a, b, product, rounded; };
    // Rounding acts as adding 500 and dividing by 1000. So 151500 becomes 152, -1500 becomes -1
    // because the half goes upwards, and the wrapped -2 becomes 0. The wrap comes first: 65536 *
    // 65536 is 2^32, which leaves 0 in 32 bits and so rounds to 0.
    const Case cases[] = {
        {101, 1500, 151500, 152},
        {100, 5000, 500000, 500},
        {-1, 1500, -1500, -1},
        {70000, 70000, 605032704, 605033},      // 4 900 000 000 mod 2^32
        {65536, 65536, 0, 0},
        {2147483647, 2, -2, 0},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(WrapMul(c.a, c.b), c.product) << c.a << "*" << c.b;
        EXPECT_EQ(MulRound(c.a, c.b), c.rounded) << c.a << "*" << c.b;
    }
}

// One hit per case on a fresh 1000-HP target; the attacker (index 1) is set up by `setup`.
TEST_F(DamageTest, AmountsAndDrawOrderFollowTheTable) {
    struct Case {
        const char* name;
        // Runs after both characters exist and before the hit, so it can change the attacker's
        // bonuses, the target's state and the hit record. It also sets the damage range, which
        // starts as 0 to 0 and would otherwise be no hit.
        std::function<void(PropertyHolder& attacker, CharacterHealth& target, DamageParam& p)> setup;
        // The rolls in draw order. A chance succeeds when the roll is below it: with a dodge of
        // 60, a roll of 59 dodges and 60 does not. Critical chances add up first, so 100 from the
        // hit and 200 from the attacker miss on a roll of 300.
        std::deque<int> script;
        // Expected HP loss. In the max HP case the rolled 10 and the share 1000 * 100 / 1000 = 100
        // are halved separately, giving 5 + 50 = 55. A reduction of 2, which is more than
        // everything, still lets one point through.
        int amount;
        // Expected ranges in call order. The upper bound is exclusive, so damage 1 to 20 is drawn
        // as {1, 21}. The dodge draw precedes the damage draw, and the critical and weapon share
        // draws follow it.
        std::vector<Draw> draws;
    };
    // Bonuses are in thousandths. The attacker's multiplier stops at 5000, so 100 becomes 100 +
    // 500 = 600, and the critical multiplier stops at 10000, so 100 becomes 1000. Flat parts add
    // up as 12 + 5 + 3 = 20, then the critical adds 7 for 27. The weapon share takes 500
    // thousandths of the rolled 25, rounds 12.5 to 13 and adds it to 10. In the buff-type case
    // damage types 7 and 8 each bring 500, which doubles 100; the 9000 needs buff type 5, which
    // the target lacks.
    const std::vector<Case> cases = {
        {"fixed range still draws", [](PropertyHolder&, CharacterHealth&, DamageParam& p) { p.damageMin = p.damageMax = 10; }, {10}, 10, {{10, 11}}},
        {"multiplier capped at 5000", [](PropertyHolder& a, CharacterHealth&, DamageParam& p) { a.addDamgeMul = 9000; p.damageMin = p.damageMax = 100; }, {100}, 600, {{100, 101}}},
        {"critical rounds half up", [](PropertyHolder&, CharacterHealth&, DamageParam& p) { p.damageMin = p.damageMax = 101; p.criticalChance = 1000; p.criticalDamageMul = 1500; }, {101, 999}, 152, {{101, 102}, {0, 1000}}},
        {"critical multiplier capped", [](PropertyHolder&, CharacterHealth&, DamageParam& p) { p.damageMin = p.damageMax = 100; p.criticalChance = 500; p.criticalDamageMul = 15000; }, {100, 499}, 1000, {{100, 101}, {0, 1000}}},
        {"critical missed", [](PropertyHolder& a, CharacterHealth&, DamageParam& p) { a.addCriticalChange = 200; p.damageMin = p.damageMax = 100; p.criticalChance = 100; p.criticalDamageMul = 2000; }, {100, 300}, 100, {{100, 101}, {0, 1000}}},
        {"flat bonus and critical add", [](PropertyHolder& a, CharacterHealth&, DamageParam& p) { a.addDamage = 5; a.attack = 3; a.addCriticalDamge = 7; p.damageMin = 1; p.damageMax = 20; p.criticalChance = 1000; p.criticalDamageMul = 1000; }, {12, 0}, 27, {{1, 21}, {0, 1000}}},
        {"share of max HP, each part reduced", [](PropertyHolder&, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->addReduceDamagePercent = FP(1) / FP(2); p.damageMin = p.damageMax = 10; p.damageMaxHp = 100; }, {10}, 55, {{10, 11}}},
        {"full reduction leaves one point", [](PropertyHolder&, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->addReduceDamagePercent = FP(2); p.damageMin = p.damageMax = 50; }, {50}, 1, {{50, 51}}},
        {"follow-holder weapon share", [](PropertyHolder& a, CharacterHealth&, DamageParam& p) { a.addDamageByFollowHolderMin = 20; a.addDamageByFollowHolderMax = 30; p.damageWeaponMul = 500; p.damageMin = p.damageMax = 10; }, {10, 25}, 23, {{10, 11}, {20, 31}}},
        {"self-hit ignores target buff types", [](PropertyHolder& a, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->curBuffTypeDic[4] = 1; a.addDamageByBuffTypeDic[4] = 100; p.causeDamageType = CauseDamageType::HitSelfBuffSkill; p.damageMin = p.damageMax = 10; }, {10}, 10, {{10, 11}}},
        {"target buff type bonus", [](PropertyHolder& a, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->curBuffTypeDic[4] = 1; a.addDamageByBuffTypeDic[4] = 100; p.damageMin = p.damageMax = 10; }, {10}, 110, {{10, 11}}},
        {"buff-type multiplier once per listed damage type", [](PropertyHolder& a, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->curBuffTypeDic[4] = 1; a.addDamageMulBuffTypeDic[4] = 1; a.newaddMulBuffDameageTypeDic.push_back({{{4, 500}, {5, 9000}}, {7, 8}}); p.damageType = std::vector<int>{7, 8, 9}; p.damageMin = p.damageMax = 100; }, {100}, 200, {{100, 101}}},
        {"buff-type multiplier not for a self-hit", [](PropertyHolder& a, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->curBuffTypeDic[4] = 1; a.addDamageMulBuffTypeDic[4] = 1; a.newaddMulBuffDameageTypeDic.push_back({{{4, 500}}, {7}}); p.damageType = std::vector<int>{7}; p.causeDamageType = CauseDamageType::HitSelfBuffSkill; p.damageMin = p.damageMax = 100; }, {100}, 100, {{100, 101}}},
        {"dodged hit draws only the dodge", [](PropertyHolder&, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->dodgeProbaility = 60; p.damageMin = p.damageMax = 10; }, {59}, 0, {{0, 1000}}},
        {"dodge missed", [](PropertyHolder&, CharacterHealth& t, DamageParam& p) { t.propertyHolder()->dodgeProbaility = 60; p.damageMin = p.damageMax = 10; }, {60, 10}, 10, {{0, 1000}, {10, 11}}},
        {"invincible draws nothing", [](PropertyHolder&, CharacterHealth& t, DamageParam& p) { t.isInvincible = true; p.damageMin = p.damageMax = 10; }, {}, 0, {}},
        {"zero max damage is no hit", [](PropertyHolder&, CharacterHealth&, DamageParam& p) { p.damageMin = 0; p.damageMax = 0; }, {}, 0, {}},
    };
    // Fresh indices for each case keep the bonuses set on earlier attackers and targets out of
    // later ones.
    int next = 10;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Character attacker = Make(next++, 500);
        Character target = Make(next++, 1000);
        DamageParam p = Hit(target, attacker.holder->index, 0, 0);
        c.setup(*attacker.holder, *target.health, p);
        // Assigning the script also discards rolls an earlier case left over. The recorded draws
        // need clearing by hand because the stream is shared by the whole table.
        random_.script = c.script;
        random_.draws.clear();
        DamageManager::Instance().Damage(p);
        // The target has no shield, so its HP loss is the full amount of the hit.
        EXPECT_EQ(1000 - target.health->curHP(), c.amount);
        EXPECT_EQ(random_.draws, c.draws);
    }
}

TEST_F(DamageTest, ShieldTakesTheWholeHitAndHpClampsAtZero) {
    Character c = Make(1, 30, 5);
    DamageParam p = Hit(c, 0, 8, 8);
    DamageManager::Instance().Damage(p);
    EXPECT_EQ(c.health->curShield(), 0);
    EXPECT_EQ(c.health->curHP(), 30);  // the 3 points beyond the shield are lost
    // With the shield now at 0, the same record reaches HP: 30 - 50 stops at 0 instead of going to
    // -20.
    p.damageMin = p.damageMax = 50;
    DamageManager::Instance().Damage(p);
    EXPECT_EQ(c.health->curHP(), 0);
    EXPECT_EQ(c.health->lastHurtHolderIndex, 0);
}

TEST_F(DamageTest, EveryHitRestartsTheShieldPauseAndPointsReturnOneAtATime) {
    Character c = Make(1, 30, 3);
    c.health->recoverOneShieldTime = FP(1);
    DamageParam p = Hit(c, 0, 3, 3);
    DamageManager::Instance().Damage(p);
    ASSERT_EQ(c.health->curShield(), 0);
    // The literal is 2000 times 4294967, the truncated raw value of one millisecond, so it lies
    // slightly below 2 * 2^32. Comparing raw values makes the test catch a change in how
    // milliseconds are converted.
    EXPECT_EQ(c.health->recoverShieldTime.RawValue(), 8589934000 + (FP(1)).RawValue());  // 2000 ms + one point
    // Raw -1 is the smallest step below zero. The world has not ticked, so time is 0 and this
    // moment has just passed.
    c.health->recoverShieldTime = FP::FromRaw(-1);  // due
    c.health->OnSyncedUpdate();
    EXPECT_EQ(c.health->curShield(), 1);
    // The next point is timed from now, 0 + 1, and no longer includes the pause that a hit adds.
    EXPECT_EQ(c.health->recoverShieldTime.RawValue(), (FP(1)).RawValue());
    c.health->OnSyncedUpdate();  // not due yet at time 0
    EXPECT_EQ(c.health->curShield(), 1);
}

TEST_F(DamageTest, HealRoundsThousandthsUpAndClampsToMaximum) {
    Character c = Make(1, 999);
    c.health->SetCurHP(10);
    // The first argument picks the unit: 1 reads the second as thousandths of the maximum, 0 reads
    // it as points. Here 999 * 1 / 1000 is added to 10.
    c.health->AddHP(1, 1);  // 0.999 of a point rounds up to 1
    EXPECT_EQ(c.health->curHP(), 11);
    c.health->AddHP(0, 5000);
    EXPECT_EQ(c.health->curHP(), 999);
}

TEST_F(DamageTest, KillingPushWithZeroDirectionStaysZero) {
    Character c = Make(1, 5);
    auto& motion = c.holder->GetGameObject().AddComponent<RecordingMotion>();
    DamageParam p = Hit(c, 0, 10, 10);
    // A killing hit has a push speed of its own, but a zero vector has no direction to apply it
    // to. The push is still delivered, once and with the force flag set, with both components
    // exactly 0.
    p.killBeatBackSpeed = FP(8);
    p.beatBackSpeed = sim::TDVector2(FP(0), FP(0));
    c.holder->_isDead = true;  // the hand-over marks the body dead
    DamageManager::Instance().Damage(p);
    ASSERT_EQ(motion.pushes.size(), 1U);
    EXPECT_EQ(motion.pushes[0].first.x.RawValue(), 0);
    EXPECT_EQ(motion.pushes[0].first.y.RawValue(), 0);
    EXPECT_TRUE(motion.pushes[0].second);
}

class RecordingView final : public engine::Component, public ICharacterHitView {
public:
    int flights = 0;
    void SetFlyYOffset(const DamageParam&) override { ++flights; }
};

class EffectServices final : public CharacterServices {
public:
    std::vector<std::string> effects;
    void SpawnHealEffect(const std::string& name, const PropertyHolderCloneData& data) override {
        // Each entry reads as effect name, @ and the healed holder's index, with -1 when the data
        // carries no holder.
        effects.push_back(name + "@" + std::to_string(data.holder ? data.holder->index : -1));
    }
};

TEST_F(DamageTest, SpriteFlightsOnAKillAndHealEffectsNameTheHealedHolder) {
    Character c = Make(1, 5);
    auto& view = c.holder->GetGameObject().AddComponent<RecordingView>();
    DamageParam p = Hit(c, 0, 2, 2);
    DamageManager::Instance().Damage(p);  // alive, no y offsets: no flight
    EXPECT_EQ(view.flights, 0);
    EffectServices services;
    // The services object is local to this test, so the global pointer is set just around the heal
    // and cleared again before the object goes away.
    CharacterServices::Set(&services);
    AddBloodParam heal;
    // The first number is the unit, 0 for points, and the second the amount. The earlier hit left
    // 5 - 2 = 3 HP, so the heal brings it to 4, and both listed effects are spawned for this one
    // heal.
    heal.addBlood = std::vector<int>{0, 1};
    heal.effect = std::vector<std::string>{"HealA", "HealB"};
    heal.beAddBloodItem = {c.health, c.holder, {}};
    DamageManager::Instance().AddBlood(heal);
    CharacterServices::Set(nullptr);
    EXPECT_EQ(c.health->curHP(), 4);
    EXPECT_EQ(services.effects, (std::vector<std::string>{"HealA@1", "HealB@1"}));
    p.damageMin = p.damageMax = 10;
    c.holder->_isDead = true;  // the hand-over marks the body dead
    DamageManager::Instance().Damage(p);
    // The count is still 0 after the first hit, so this single flight comes from the killing one.
    EXPECT_EQ(view.flights, 1);
}

TEST(BaseDamageTest, DamageListFillsTheRangeAndShares) {
    // The list holds delay in milliseconds, minimum, maximum, then optionally the weapon share and
    // the max HP share. Fewer than three entries are refused and leave the fields at 0. A delay of
    // 300 gives raw 300 * 4294967 = 1288490100.
    struct Case { std::vector<int> list; bool ok; int min, max, weapon, maxHp; std::int64_t delayRaw; };
    const Case cases[] = {
        {{300, 5, 9}, true, 5, 9, 0, 0, 1288490100},
        {{0, 1, 2, 500}, true, 1, 2, 500, 0, 0},
        {{0, 1, 2, 500, 100}, true, 1, 2, 500, 100, 0},
        {{0, 1}, false, 0, 0, 0, 0, 0},
    };
    for (const Case& c : cases) {
        // A new source for each case ensures that the zeros expected for short lists are not
        // values left by a longer one.
        BaseDamage d;
        EXPECT_EQ(d.SetDamage(config::MakeConfigList(c.list)), c.ok);
        EXPECT_EQ(d.damageParam.damageMin, c.min);
        EXPECT_EQ(d.damageParam.damageMax, c.max);
        EXPECT_EQ(d.damageParam.damageWeaponMul, c.weapon);
        EXPECT_EQ(d.damageParam.damageMaxHp, c.maxHp);
        EXPECT_EQ(d.damageParam.damageDelayTime.RawValue(), c.delayRaw);
    }
}

TEST_F(DamageTest, ConfiguredSourceHitsEveryItemAlongItsDirection) {
    config::SkillConfig::Row row;
    row.Damage = config::MakeConfigList<int>({0, 7, 7});
    row.BeatBackSpeed = 2000;
    // The second and fourth entries, 1000 and 500, are converted from thousandths and passed to
    // CalculateMoveSpeed for the attacker's own movement.
    row.MoveParam = config::MakeConfigList<int>({0, 1000, 0, 500});
    // One sound in the list serves for both persons and walls.
    row.HitSounds = config::MakeConfigList<std::string>({"Miss"});
    BaseDamage d;
    ASSERT_TRUE(d.InitConfig(row));
    EXPECT_EQ(d.damageParam.personHitSound, "Miss");
    EXPECT_EQ(d.damageParam.wallHitSound, "Miss");
    EXPECT_EQ(d.damageParam.attackerMoveSpeed.x.RawValue(), core::Utils::CalculateMoveSpeed(core::Utils::ToMilliFP(1000), core::Utils::ToMilliFP(500)).RawValue());
    Character a = Make(1, 100);
    Character b = Make(2, 100);
    // Only the second target can be pushed. The first shows that a body without a motion component
    // is still hurt, and the single recorded push belongs to the second.
    auto& motion = b.holder->GetGameObject().AddComponent<RecordingMotion>();
    const battle::HitTarget hits[] = {{a.health, a.holder, {}}, {b.health, b.holder, {}}};
    // The direction is the unit vector along x, so the push's x component equals the configured
    // speed of 2000 thousandths.
    d.DamageImmediatelyWithoutHandleHolder(0, sim::TDVector2(FP(1), FP(0)), hits);
    EXPECT_EQ(a.health->curHP(), 93);
    EXPECT_EQ(b.health->curHP(), 93);
    ASSERT_EQ(motion.pushes.size(), 1U);
    EXPECT_EQ(motion.pushes[0].first.x.RawValue(), core::Utils::ToMilliFP(2000).RawValue());
    row.MoveParam = config::MakeConfigList<int>({0, 1000});
    EXPECT_FALSE(d.InitConfig(row));  // a short list is a config error
}

// A source's hit record reads its row's lists in place, and a copy of the record (a delayed hit's)
// shares them too: setting a weapon up or hitting copies no list. A list the row lacks stays absent.
TEST_F(DamageTest, HitRecordSharesItsRowsListsWithItsCopies) {
    config::SkillConfig::Row row;
    row.Damage = config::MakeConfigList<int>({0, 7, 7});
    row.DamageType = config::MakeConfigList<int>({1, 4});
    row.AddBuffSkillToHit = config::MakeConfigList<std::string>({"Burn"});
    row.HitEffect = config::MakeConfigList<std::string>({"Spark"});
    row.ShakeCamera = config::MakeConfigList<int>({0, 0, 0, 100, 200, 300});
    BaseDamage d;
    ASSERT_TRUE(d.InitConfig(row));
    // The copy is made after InitConfig, when the record already refers to the row's lists.
    const DamageParam copy = d.damageParam;
    const DamageParam* const records[] = {&d.damageParam, &copy};
    for (const DamageParam* p : records) {
        ASSERT_TRUE(p->damageType && p->beHurtAddBuffSkill && p->hitEffect && p->shakeCamera);
        // Addresses are compared, not contents: equal contents would also pass if the list had
        // been copied. The row is a local declared before the source and the copy, so it outlives
        // both.
        EXPECT_EQ(&*p->damageType, row.DamageType.get());
        EXPECT_EQ(&*p->beHurtAddBuffSkill, row.AddBuffSkillToHit.get());
        EXPECT_EQ(&*p->hitEffect, row.HitEffect.get());
        EXPECT_EQ(&*p->shakeCamera, row.ShakeCamera.get());
        // The row sets neither of these two lists, and the record must report them as unset
        // instead of as empty lists.
        EXPECT_FALSE(p->spriteYOffset);
        EXPECT_FALSE(p->beHurtAddBuffSkillProbability);
    }
    EXPECT_EQ(*copy.damageType, (std::vector<int>{1, 4}));
}

}  // namespace
}  // namespace battle::test
