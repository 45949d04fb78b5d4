// Health beyond the single hit: the match's credit for hits and kills, level scaling, the
// special-blood maxima, healing on maximum rises, shape changes, the carried HP and the
// destructible objects.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/DamageManager.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/characters/WallHealth.h"
#include "config/core/ConfigError.h"
#include "core/events/EventDispatcher.h"
#include "core/events/EventName.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::test {
namespace {

using sim::FP;

// Records what health reports to the match, scales HP by 3 where asked, names wall rows.
class RecordingServices final : public CharacterServices {
public:
    // One shared log for all reports, so a test can check their order across different kinds.
    std::vector<std::string> calls;
    std::string wallRow;
    void HurtEnemy(PropertyHolder& c, int d) override { Note("HurtEnemy", c, d); }
    void HurtBoss(PropertyHolder& c, int d) override { Note("HurtBoss", c, d); }
    void BeHurt(PropertyHolder& c, int d) override { Note("BeHurt", c, d); }
    void KillEnemy(PropertyHolder& c) override { Note("KillEnemy", c, 0); }
    void KillCaptainEnemy(PropertyHolder& c) override { Note("KillCaptainEnemy", c, 0); }
    // The boss's index takes the place of the damage value, so "KillBoss 1 101" reads as player 1
    // killing boss 101.
    void KillBoss(PropertyHolder& c, PropertyHolder& boss) override { Note("KillBoss", c, boss.index); }
    bool IsUseLevelManager(bool isDontUse, const engine::GameObject&) override { return !isDontUse; }
    // A factor of 3 makes scaled and unscaled HP easy to tell apart: a row with 100 gives 300.
    int CalculateBlood(int rowBlood) override { return rowBlood * 3; }
    std::string GetObjectDataValue(const engine::GameObject&, const std::string& key) override {
        // Any other key gets an empty string, so a wall finds its row name under this key alone.
        return key == WallHealth::kRowKey ? wallRow : std::string();
    }
    // The return is only logged; the object stays in the world and can still be inspected after
    // its death.
    void SyncReturn(engine::GameObject& o) override { calls.push_back("Return " + o.Name()); }

private:
    void Note(const char* what, PropertyHolder& c, int v) {
        calls.push_back(std::string(what) + " " + std::to_string(c.index) + " " + std::to_string(v));
    }
};

// Every draw answers its lower bound: no dodge, the smallest damage.
class LowestRandom final : public IDamageRandom {
public:
    int Range(int minValue, int) override { return minValue; }
};

// Lets a test set the two card answers that health asks for when its maximum rises. The remaining
// calls do nothing.
class CountingEquipment final : public engine::Component, public ICharacterEquipment {
public:
    bool sameCard = false;
    bool autoAdd = false;
    void StopAllWeaponSkill() override {}
    void StopAllWeaponAccumlate() override {}
    void PickUpCardMaxNumChange() override {}
    bool IsPickUpSameCard() const override { return sameCard; }
    bool IsAutoAddCard() const override { return autoAdd; }
};

// Builds a property row in memory, without the tables. Strength is the HP before level scaling,
// character type 2 is a boss, and the shield recovery time is in milliseconds.
PropertyRowPtr Row(int strength, int shield, int characterType = 0, int shieldRecover = 1000) {
    auto row = std::make_shared<config::PropertyConfig::Row>();
    row->ID = "Row" + std::to_string(strength);
    row->Strength = strength;
    row->Shield = shield;
    row->CharacterType = characterType;
    row->ShieldRecover = shieldRecover;
    return row;
}

class HealthTest : public ::testing::Test {
protected:
    void SetUp() override {
        PropertyManager::ResetFallbackForTesting();
        CharacterServices::Set(&services_);
        SetDamageRandom(&random_);
        scene_ = &world_.AddScene("Health");
    }
    void TearDown() override {
        // Both globals point at members of this fixture, so they are cleared before those members
        // are destroyed.
        CharacterServices::Set(nullptr);
        SetDamageRandom(nullptr);
        PropertyManager::ResetFallbackForTesting();
    }

    struct Character {
        PropertyHolder* holder;
        CharacterHealth* health;
    };
    // Creates a character the way it starts in a match. The `before` hook runs ahead of the holder
    // and the health, for components that must already be there when health initialises.
    Character Make(int index, int layer, PropertyRowPtr row, int belongTo = 0,
                   std::function<void(engine::GameObject&)> before = nullptr) {
        engine::GameObject& o = world_.World().CreateObject("C" + std::to_string(index), *scene_);
        o.SetLayer(layer);
        if (before) before(o);
        auto& holder = o.AddComponent<PropertyHolder>();
        auto& health = o.AddComponent<CharacterHealth>();
        holder.index = index;
        holder.belongPlayerHolderIndex = belongTo;
        holder.curCalculatePropertyRow = std::move(row);
        PropertyManager::Instance().Register(index, holder);
        // Comes last because it reads the maxima from the row set on the holder, and fills HP from
        // them.
        health.InitAfterPropertyHolderStart();
        return {&holder, &health};
    }
    static DamageParam Hit(const Character& target, int attackerIndex, int amount) {
        DamageParam p;
        p.holderIndex = attackerIndex;
        p.damageMin = p.damageMax = amount;
        p.beHurtCol = {target.health, target.holder, {}};
        return p;
    }

    RecordingServices services_;
    LowestRandom random_;
    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
};

// The pet, index 100, belongs to player 1, so its hits appear in the log under 1. Layers tell the
// sides apart: 8 for the player's, 9 for the boss.
TEST_F(HealthTest, HitsAndKillsAreCreditedToThePlayerAPetBelongsTo) {
    Character player = Make(1, 8, Row(100, 0));
    Character pet = Make(100, 8, Row(10, 0), 1);
    Character boss = Make(101, 9, Row(20, 0, 2));
    Character friendly = Make(102, 8, Row(50, 0, 1));
    std::vector<std::string> kills;
    const auto handle = core::EventDispatcher::Instance().AddListener<PropertyHolder*, PropertyHolder*, DamageParam*>(
        core::EventName::DailyTaskEvent::OnKillEnemy,
        [&](PropertyHolder* k, PropertyHolder* v, DamageParam*) { kills.push_back(std::to_string(k->index) + ">" + std::to_string(v->index)); });

    DamageParam p = Hit(boss, pet.holder->index, 5);
    DamageManager::Instance().Damage(p);
    p = Hit(friendly, pet.holder->index, 5);  // same layer: no credit
    DamageManager::Instance().Damage(p);
    p = Hit(player, boss.holder->index, 7);
    DamageManager::Instance().Damage(p);
    // The credit is the amount of the hit, not the HP actually lost: 60 is reported although 55
    // were left.
    p = Hit(boss, pet.holder->index, 60);  // 60 HP after the level scaling, 55 left
    DamageManager::Instance().Damage(p);
    core::EventDispatcher::Instance().RemoveListener(core::EventName::DailyTaskEvent::OnKillEnemy, handle);

    // The order is part of the check: hurt reports come before kill reports, and the general
    // report before the boss one. The boss's hit on the player yields just a BeHurt, and the hit
    // on the friendly yields nothing.
    const std::vector<std::string> expected = {
        "HurtEnemy 1 5", "HurtBoss 1 5", "BeHurt 1 7", "HurtEnemy 1 60", "HurtBoss 1 60",
        "KillEnemy 1 0", "KillCaptainEnemy 1 0", "KillBoss 1 101"};
    std::vector<std::string> creditCalls;
    // Entries for returned objects are left out, because this test is about credit alone.
    for (const auto& c : services_.calls)
        if (c.rfind("Return", 0) != 0) creditCalls.push_back(c);
    EXPECT_EQ(creditCalls, expected);
    EXPECT_EQ(kills, std::vector<std::string>{"1>101"});
    EXPECT_EQ(boss.health->curHP(), 0);
}

// Regression: a heal of int.MaxValue and hits summed past it overflowed (signed).
TEST_F(HealthTest, ExtremeHealsAndHitsStayInTheIntRange) {
    // HP stands at 300 - 40 = 260 before the heal. The first two amounts would pass INT_MAX when
    // added to it, while 40 reaches the maximum exactly.
    for (const int heal : {INT_MAX, INT_MAX - 5, 40}) {
        Character player = Make(1, 8, Row(100, 0));
        player.health->DamageHp(40);
        player.health->AddHP(0, heal);
        EXPECT_EQ(player.health->curHP(), player.health->maxHP) << heal;
    }
    Character player = Make(1, 8, Row(100, 0));
    Character boss = Make(101, 9, Row(20, 0, 2));
    // Both bonuses and the hit itself are at INT_MAX, so a plain int sum would already overflow at
    // its second term and could turn the damage negative.
    boss.holder->addDamage = INT_MAX;
    boss.holder->attack = INT_MAX;
    DamageParam p = Hit(player, boss.holder->index, INT_MAX);
    DamageManager::Instance().Damage(p);
    EXPECT_EQ(player.health->curHP(), 0);
}

TEST_F(HealthTest, LevelScalesHpUnlessTheTemplateSaysNot) {
    Character scaled = Make(1, 8, Row(100, 4));
    EXPECT_EQ(scaled.health->maxHP, 300);
    EXPECT_EQ(scaled.health->curHP(), 300);
    // The shield keeps the row's value of 4; the level scaling applies to HP.
    EXPECT_EQ(scaled.health->maxShield, 4);
    engine::GameObject& o = world_.World().CreateObject("Fixed", *scene_);
    auto& holder = o.AddComponent<PropertyHolder>();
    auto& health = o.AddComponent<CharacterHealth>();
    // Has to be set before health initialises, which is why this object is built by hand instead
    // of through Make.
    health.isDontUseLevelManager = true;
    holder.curCalculatePropertyRow = Row(100, 0);
    health.InitAfterPropertyHolderStart();
    EXPECT_EQ(health.maxHP, 100);
}

TEST_F(HealthTest, SpecialBloodMovesAllButOnePointIntoTheShield) {
    Character c = Make(1, 8, Row(100, 30));
    c.health->isDontUseLevelManager = true;
    // Make has already initialised with scaling, giving 300. Running it again with the flag set
    // brings the maximum to the row's plain 100.
    c.health->InitAfterPropertyHolderStart();
    c.health->specialBloodTypeNum = 1;
    c.health->SetMaxHp();
    c.health->SetMaxShield();
    EXPECT_EQ(c.health->maxHP, 1);
    // Of the 100 HP one point stays and 99 move over, so the shield is 30 + 99 = 129.
    EXPECT_EQ(c.health->maxShield, 129);
    // Recomputing with 0 restores both maxima, so the shift must not build up when it is applied
    // repeatedly.
    c.health->specialBloodTypeNum = 0;
    c.health->SetMaxHp();
    c.health->SetMaxShield();
    EXPECT_EQ(c.health->maxHP, 100);
    EXPECT_EQ(c.health->maxShield, 30);
}

TEST_F(HealthTest, MaximumRiseHealsOnlyWhenNoCardOrCarriedDataExplainsIt) {
    struct Case {
        const char* name;
        // Without equipment, restored data alone blocks the heal. With equipment, picking up the
        // same card blocks it, while a card that added itself does so just during a restore.
        bool equipment, sameCard, autoAdd, serialized;
        // The maximum goes from 300 to 320 in every case. HP starts at 50 and either follows the
        // rise to 70 or stays.
        int curAfter;
    };
    const Case cases[] = {
        {"plain", false, false, false, false, 70},
        {"restored without equipment", false, false, false, true, 50},
        {"same card picked up", true, true, false, false, 50},
        {"card added itself while restoring", true, false, true, true, 50},
        {"card added itself, fresh start", true, false, true, false, 70},
    };
    int index = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The equipment is added through the hook so that it exists before health does. The lambda
        // runs inside Make, so capturing the case by reference is fine.
        Character ch = Make(index++, 8, Row(100, 0), 0, [&c](engine::GameObject& o) {
            if (!c.equipment) return;
            auto& e = o.AddComponent<CountingEquipment>();
            e.sameCard = c.sameCard;
            e.autoAdd = c.autoAdd;
        });
        ch.health->SetCurHP(50);
        ch.health->isSerialize = c.serialized;
        ch.health->ChangeHPMax(20);
        EXPECT_EQ(ch.health->maxHP, 320);
        EXPECT_EQ(ch.health->curHP(), c.curAfter);
    }
}

TEST_F(HealthTest, CarriedHpRoundTripsAndZeroComesBackAsOne) {
    Character c = Make(1, 8, Row(100, 0));
    c.health->SetCurHP(42);
    PlayerDataMap map;
    c.health->Serialize(map);
    // Key 0 carries the HP as text. Key 8 belongs to a shape's HP and is written as an empty
    // string when there is no shape.
    EXPECT_EQ(map.at(0), "42");
    EXPECT_EQ(map.at(8), "");
    PlayerDataMap none;
    // The filter is asked about keys, and one that refuses them all leaves the map empty.
    c.health->Serialize(none, [](SerializeKey) { return false; });
    EXPECT_TRUE(none.empty());

    Character next = Make(2, 8, Row(100, 0));
    // HP is set to 0 first so that the 1 seen below can only come from DeSerialize. The carried
    // zero is not lost: isNeedSetCurHpZero remembers it.
    next.health->SetCurHP(0);
    next.health->DeSerialize({{0, "0"}, {8, "17"}, {9, "shape"}});
    EXPECT_EQ(next.health->curHP(), 1);
    EXPECT_TRUE(next.health->isSerialize);
    EXPECT_TRUE(next.health->isNeedSetCurHpZero);
    EXPECT_EQ(next.health->transformSerializeHp, 17);
    // Initialising after a restore would normally fill HP to 300; the carried value must survive
    // it.
    next.health->InitAfterPropertyHolderStart();
    EXPECT_EQ(next.health->curHP(), 1);  // a carried HP stays

    // A carried HP that is no number is skipped: the HP stays as it was.
    next.health->DeSerialize({{0, "4x"}, {8, "9"}});
    EXPECT_EQ(next.health->curHP(), 1);
    EXPECT_EQ(next.health->transformSerializeHp, 9);
}

TEST_F(HealthTest, PermanentShapeKeepsTheBaseHpAsideAndGivesItBack) {
    Character c = Make(1, 8, Row(100, 10));
    c.health->SetCurHP(120);
    TransformRowData shape;
    shape.type = 0;
    // A shape's HP is taken from its row as it is: 40, not the 120 that level scaling would give.
    shape.propertyRow = Row(40, 6, 0, 500);
    c.holder->Transform(shape, true);
    // The slot matching the shape's type keeps the base body's HP, while maximum, current HP,
    // shield and recovery time all switch to the shape's row.
    EXPECT_EQ(c.health->hpBeforeTransformCacheArray[0], 120);
    EXPECT_EQ(c.health->maxHP, 40);
    EXPECT_EQ(c.health->curHP(), 40);
    EXPECT_EQ(c.health->curShield(), 6);
    EXPECT_EQ(c.health->recoverOneShieldTime.RawValue(), core::Utils::ToMilliFP(500).RawValue());
    c.health->SetCurHP(25);
    // Marks the shape as one that is carried over. Saving then writes the base body's 120 under
    // key 0 and the shape's 25 under key 8.
    c.holder->transformRowDataArray[0]->serializeText = "shape";
    PlayerDataMap map;
    c.health->Serialize(map);
    EXPECT_EQ(map.at(0), "120");
    EXPECT_EQ(map.at(8), "25");

    TransformRowData timed = shape;
    timed.type = 1;
    c.health->Transform(timed, true);  // other slots leave health alone
    EXPECT_EQ(c.health->curHP(), 25);

    // Only the health is reset here, not the holder, so the base row is put back by hand first.
    // The reset recomputes the maxima from it: 100 * 3 = 300.
    c.holder->curCalculatePropertyRow = Row(100, 10);
    c.health->TransformReset(0);
    EXPECT_EQ(c.health->maxHP, 300);
    // The base body gets back the HP it had before the change, not a full bar, whereas its shield
    // returns full.
    EXPECT_EQ(c.health->curHP(), 120);
    EXPECT_EQ(c.health->curShield(), 10);
}

TEST_F(HealthTest, ShapeTakenOnDeathRevertsToAnEmptyBody) {
    Character c = Make(1, 8, Row(100, 10));
    c.holder->isTransformOnDead = true;
    TransformRowData shape;
    shape.propertyRow = Row(40, 0);
    // A carried shape HP replaces the shape's full 40 and is then zeroed, so a later change of
    // shape starts from its row again.
    c.health->transformSerializeHp = 9;
    c.health->Transform(shape, true);
    EXPECT_EQ(c.health->curHP(), 9);  // the carried HP of the shape, used once
    EXPECT_EQ(c.health->transformSerializeHp, 0);
    // A body that changed shape on death has no life of its own to return to, so HP and shield
    // both end at 0.
    c.health->TransformReset(0);
    EXPECT_EQ(c.health->curHP(), 0);
    EXPECT_EQ(c.health->curShield(), 0);
}

TEST_F(HealthTest, TheBroadphaseItemLeadsBackToTheHealth) {
    sim::FastPhysicsItem* item = nullptr;
    // The item must exist before health initialises, as that is when the link is stored.
    const Character c = Make(1, 0, Row(50, 0), 0, [&](engine::GameObject& o) { item = &o.AddComponent<sim::FastPhysicsItem>(); });
    ASSERT_NE(item, nullptr);
    // The link is read back as the base type BaseHealth, so c.health is converted to that base for
    // the comparison.
    EXPECT_EQ(sim::FastPhysicsItem::As<BaseHealth>(item->customData3), c.health);
}

TEST_F(HealthTest, PoolResetClearsHitStateAndDeltas) {
    Character c = Make(1, 8, Row(100, 10));
    // Each piece of state is made non-default first, so the checks after ResetObj can't pass by
    // accident.
    c.health->ChangeHPMax(5);
    c.health->onHurt.push_back([](DamageParam&, int) {});
    c.health->lastHurtHolderIndex = 7;
    c.health->ResetObj();
    EXPECT_EQ(c.health->curHP(), 0);
    EXPECT_EQ(c.health->curShield(), 0);
    EXPECT_EQ(c.health->maxHpDelta, 0);
    EXPECT_EQ(c.health->lastHurtHolderIndex, 0);
    EXPECT_TRUE(c.health->onHurt.empty());
}

class HealthWallTest : public HealthTest {
protected:
    void SetUp() override {
        // The base set-up comes first because it installs the services that the walls ask for
        // their row name.
        HealthTest::SetUp();
        config::StaticSceneObjConfig::LoadInstance(
            "Crate$1$3$50$250$-1$0$$$$break$fx$\n"
            "Barrel$0$10$4$0$-1$0$$$$$$\n");
    }
};

TEST_F(HealthWallTest, HitCountCrateBreaksAfterExactlyThreeHitsWhateverTheirDamage) {
    services_.wallRow = "Crate";
    engine::GameObject& o = world_.World().CreateObject("Crate", *scene_);
    auto& wall = o.AddComponent<WallHealth>();
    auto& rebound = o.AddComponent<BaseWall>();
    // Looks up the row name through the services and passes the rebound, 250 / 1000 = 1/4, to the
    // BaseWall on the same object, so both must be in place before this call.
    wall.OnSyncedStart();
    EXPECT_EQ(rebound.WallReboundParam().RawValue(), (FP(1) / FP(4)).RawValue());
    ASSERT_EQ(wall.curHP(), 3);
    ASSERT_EQ(wall.curShield(), 50);
    // The world has not ticked, so a begin time of 0 lets hits count at once.
    wall.beginDamageTime = FP(0);
    // Each hit takes one of the three points whatever its amount, and goes past the shield, which
    // still holds 50 at the end.
    for (int amount : {1000, 1, 77}) {
        DamageParam p;
        p.damageMin = p.damageMax = amount;
        wall.Damage(p);
    }
    EXPECT_EQ(wall.curHP(), 0);
    EXPECT_EQ(wall.curShield(), 50);
    // The third hit returns the object, and it does so once.
    EXPECT_EQ(services_.calls, std::vector<std::string>{"Return Crate"});
}

TEST_F(HealthWallTest, NormalWallTakesTheBaseStepAndUnknownRowsFail) {
    engine::GameObject& o = world_.World().CreateObject("Barrel", *scene_);
    auto& wall = o.AddComponent<WallHealth>();
    // Names the row directly, without the lookup that OnSyncedStart makes.
    wall.InitRow("Barrel");
    wall.beginDamageTime = FP(0);
    DamageParam p;
    p.damageMin = p.damageMax = 6;
    wall.Damage(p);
    EXPECT_EQ(wall.curShield(), 0);
    // The shield of 4 absorbs the whole hit of 6, and the 2 points beyond it do not reach HP.
    EXPECT_EQ(wall.curHP(), 10);
    EXPECT_THROW(wall.InitRow("Nothing"), config::ConfigError);
}

}  // namespace
}  // namespace battle::test
