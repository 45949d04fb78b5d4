// Stats, modifiers, prices, masks, currencies and carried data of a property holder, outside
// the simulation (no timers are needed by these operations).
#include <gtest/gtest.h>

#include <algorithm>

#include "CharacterTestSupport.h"
#include "battle/characters/CheckNumLimitHelper.h"
#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/PlayerDataText.h"
#include "battle/characters/PlayerNPCPropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/characters/PropertyHolder.h"
#include "net/messages/AppearanceMessages.h"
#include "common/LogCapture.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::test {
namespace {

using sim::FP;

class LimitServices final : public CharacterServices {
public:
    // Written by the speed test before each case. At 0 it leaves room for any slow-down to a
    // standstill.
    FP limitMin = FP(0);
    FP MoveSpeedLimitMin() override { return limitMin; }
};

class PropertyHolderStatsTest : public ::testing::Test {
protected:
    // The sample rows must be loaded before a test asks the property config for one.
    void SetUp() override {
        LoadCharacterSamples();
        scene_ = &world_.AddScene("Stats");
        CharacterServices::Set(&services_);
    }
    // The services object is a member of the fixture, so the global pointer is dropped before it
    // goes.
    void TearDown() override { CharacterServices::Set(nullptr); }

    // The object gets a holder and nothing else: no transform, no collider and no entry in the
    // registry. Tests add what they need. The world owns the object, so the reference lasts as
    // long as the fixture.
    PropertyHolder& MakeHolder(const std::string& name) {
        engine::GameObject& o = world_.World().CreateObject(name, *scene_);
        auto& holder = o.AddComponent<PropertyHolder>();
        holder.propertyConfigId = "BloodMage";
        return holder;
    }

    sim::test::TestWorld world_;
    engine::Scene* scene_ = nullptr;
    LimitServices services_;
};

// Config thousandths become FP as value * (1/1000 rounded to raw 4294967), never through a float.
TEST_F(PropertyHolderStatsTest, BaseStatsOfTheDemoHeroHaveExactRawValues) {
    PropertyHolder& h = MakeHolder("Hero");
    h.CalculateProperty(config::PropertyConfig::Current().Get("BloodMage"));
    // 7000 x 4294967 = 30064769000, while an exact 7 would be 30064771072. The small shortfall is
    // part of the expected result, and computing 7000 / 1000 directly would miss it.
    EXPECT_EQ(h.speed.RawValue(), 30064769000);           // 7000
    EXPECT_EQ(h.decayTime.RawValue(), 429496700);         // 100
    EXPECT_EQ(h.beHurtDecayTime.RawValue(), 858993400);   // 200
    EXPECT_EQ(h.minTriggerRebound.RawValue(), 12884901000);  // 3000
    EXPECT_EQ(h.reboundParam.RawValue(), 2147483500);     // 500
    // Chances stay plain integers and are not scaled by a thousandth.
    EXPECT_EQ(h.dodgeProbaility, 60);
    EXPECT_EQ(h.attack, 0);
}

// Each delta is converted alone, as delta x 4294967, and added. Bullet speed 250 + 250 - 125 gives
// 375 x 4294967 = 1610612625, which is 111 raw units below an exact 0.375. Because the step is a
// whole multiple, a buff and its end cancel to exactly 0.
TEST_F(PropertyHolderStatsTest, StackedModifiersKeepTheRoundingOfEachStep) {
    struct Case {
        const char* name;
        std::vector<int> deltas;
        bool bulletSpeed;
        std::int64_t raw;
    };
    const Case cases[] = {
        {"one reduction", {100}, false, 429496700},
        {"three reductions", {100, 100, 100}, false, 1288490100},
        {"three reductions, one ends", {100, 100, 100, -100}, false, 858993400},
        {"a buff and its end cancel", {333, -333}, false, 0},
        {"bullet speed", {250, 250, -125}, true, 1610612625},
        {"negative bullet speed", {-1000}, true, -4294967000},
    };
    for (const Case& c : cases) {
        // A new holder per case, so each sum starts from zero.
        PropertyHolder& h = MakeHolder(c.name);
        for (int d : c.deltas) {
            if (c.bulletSpeed) h.ChangeAddBulletSpeed(d);
            else h.ChangeAddReduceDamagePercent(d);
        }
        EXPECT_EQ((c.bulletSpeed ? h.addBulletSpeed : h.addReduceDamagePercent).RawValue(), c.raw) << c.name;
    }
}

// The limits apply to the sum of base and modifiers: 15 + 10 = 25 is cut to 20, and 3 - 5 = -2 is
// lifted to the floor of 1. A holder with base speed 0 stays at 0 even with a floor of 1, so the
// floor does not set a fixed object moving. Within the limits the sum is exact: 30064769000 +
// 2147483648 = 32212252648.
TEST_F(PropertyHolderStatsTest, SpeedIsCappedByThePropertyLimits) {
    struct Case {
        const char* name;
        FP speed;
        std::vector<FP> adds;
        FP limitMin;
        std::int64_t raw;
    };
    const Case cases[] = {
        {"base 0 and a slow", FP(0), {FP(-2)}, FP(1), 0},
        {"base 3, -5, floor 1", FP(3), {FP(-5)}, FP(1), 4294967296},
        {"base 15, +10, limit 20", FP(15), {FP(10)}, FP(0), 85899345920},
        {"demo hero, +0.5", FP::FromRaw(30064769000), {FP(1) / FP(2)}, FP(0), 32212252648},
        {"demo hero, +0.5 twice, -1", FP::FromRaw(30064769000), {FP(1) / FP(2), FP(1) / FP(2), FP(-1)}, FP(0), 30064769000},
    };
    for (const Case& c : cases) {
        // Set before the speed is changed or read, because the holder asks the services for the
        // floor.
        services_.limitMin = c.limitMin;
        PropertyHolder& h = MakeHolder(c.name);
        h.speed = c.speed;
        for (FP a : c.adds) h.ChangeAddSpeed(a);
        EXPECT_EQ(h.GetSpeed().RawValue(), c.raw) << c.name;
    }
}

TEST_F(PropertyHolderStatsTest, SpeedChangeEventOnlyForANonZeroDelta) {
    PropertyHolder& h = MakeHolder("Hero");
    // The event name ends in the holder's index, so listeners hear one holder only. The index must
    // be set before the name can match.
    h.index = 7;
    int raised = 0;
    auto& bus = core::EventDispatcher::Instance();
    const auto handle = bus.AddListener("GameEventOnSpeedChange7", [&raised](const core::EventArgs&) { ++raised; });
    h.ChangeAddSpeed(FP(0));
    EXPECT_EQ(raised, 0);
    h.ChangeAddSpeed(FP(1));
    EXPECT_EQ(raised, 1);
    // The bus outlives the test and the listener writes to a local, so it has to be removed here.
    bus.RemoveListener("GameEventOnSpeedChange7", handle);
}

// Two adds and one removal leave a count of 1, and the second removal takes the key out. Removing
// type 9, which was never added, must not create an entry.
TEST_F(PropertyHolderStatsTest, BuffTypeCountsDropTheirKeyAtZero) {
    PropertyHolder& h = MakeHolder("Hero");
    h.AddBuffType(3);
    h.AddBuffType(3);
    h.RemoveBuffType(3);
    EXPECT_EQ(h.curBuffTypeDic.at(3), 1);
    h.RemoveBuffType(3);
    EXPECT_FALSE(h.curBuffTypeDic.ContainsKey(3));
    h.RemoveBuffType(9);
    EXPECT_FALSE(h.curBuffTypeDic.ContainsKey(9));
}

class CheapBuff final : public ICheapReduceBuff {
public:
    explicit CheapBuff(std::vector<CheapRowPtr> rows) : rows_(std::move(rows)) {}
    // Hands out a reference to its own rows, so the buff must outlive each use of the list.
    const std::vector<CheapRowPtr>& CheapRows() const override { return rows_; }

private:
    std::vector<CheapRowPtr> rows_;
};

CheapRowPtr Cheap(int reduce, std::vector<int> types = {}) {
    auto row = std::make_shared<config::CheapConfig::Row>();
    row->ReduceNum = reduce;
    // Without kinds the Type list stays null, and such a row counts for a purchase of any kind.
    if (!types.empty()) row->Type = std::make_shared<std::vector<int>>(types);
    return row;
}

// Matching flat reductions are summed and subtracted first, then the summed per-mille share is
// taken off and the result truncated. For kind 3 and price 57: 57 - 10 = 47, then 47 x 800 / 1000
// = 37.6, which gives 37. The price never falls below 1 in these cases, and a price that is
// already 1 skips the second stage, so cheap1 stays 0 there.
TEST_F(PropertyHolderStatsTest, PriceReductionsApplyFlatThenPerMille) {
    PropertyHolder& h = MakeHolder("Hero");
    CheapBuff flat({Cheap(10), Cheap(7, {2})});
    CheapBuff share({Cheap(200), Cheap(300, {0, 1})});
    CheapBuff everything({Cheap(1000)});
    struct Case {
        const char* name;
        std::vector<ICheapReduceBuff*> flat, share;
        int type, base, result, cheap0, cheap1;
    };
    const Case cases[] = {
        {"no buffs", {}, {}, 0, 50, 50, 0, 0},
        {"free stays 1", {}, {}, 0, 0, 1, 0, 0},
        {"flat of any kind", {&flat}, {}, 0, 50, 40, 10, 0},
        {"flat of kind 2 too", {&flat}, {}, 2, 50, 33, 17, 0},
        {"per-mille of kind 1", {}, {&share}, 1, 50, 25, 0, 500},
        {"per-mille, truncated", {&flat}, {&share}, 3, 57, 37, 10, 200},
        {"per-mille of 1000 or more gives 1", {}, {&everything, &share}, 0, 80, 1, 0, 1500},
        {"price 1 skips the per-mille stage", {}, {&share}, 0, 1, 1, 0, 0},
    };
    for (const Case& c : cases) {
        // One holder serves all cases, so both lists are replaced each time.
        h.cheapReduce0List.assign(c.flat.begin(), c.flat.end());
        h.cheapReduce1List.assign(c.share.begin(), c.share.end());
        // No case expects -1, so an output the call forgot to write would show.
        int cheap0 = -1;
        int cheap1 = -1;
        EXPECT_EQ(h.ReduceNum(c.type, c.base, cheap0, cheap1), c.result) << c.name;
        EXPECT_EQ(cheap0, c.cheap0) << c.name;
        EXPECT_EQ(cheap1, c.cheap1) << c.name;
    }
}

// Puts enemies on layer 11 and friends on layer 10, so each bit in the expected masks can be
// traced to its source.
class CampServices final : public CharacterServices {
public:
    int GetAttackEnemyMask(const PropertyHolder&) override { return 1 << 11; }
    int GetAimEnemyMask(const PropertyHolder&) override { return 1 << 11; }
    int GetNormalFriendMask(const PropertyHolder&) override { return 1 << 10; }
};

TEST_F(PropertyHolderStatsTest, TargetKindsAndTheirMasks) {
    CampServices camps;
    // Takes the place of the fixture's LimitServices for this test.
    CharacterServices::Set(&camps);
    PropertyHolder& h = MakeHolder("Hero");
    h.index = 1;
    h.RefreshLayerMask();
    // Layer 11 comes from the services; the holder adds 18, 19 and 26 itself. The aim mask gets
    // only 18 of these, so some things can be hit but not aimed at.
    EXPECT_EQ(h.attackLayerMask, (1 << 11) | (1 << 18) | (1 << 19) | (1 << 26));
    EXPECT_EQ(h.aimLayerMask, (1 << 11) | (1 << 18));
    EXPECT_EQ(h.friendFindLayerMask, 1 << 10);
    EXPECT_NE(h.pickUpLayerMask & (1 << 20), 0) << "equipment is picked up while no shape is taken";

    PropertyHolder& pet = MakeHolder("Pet");
    // Refers to h by its index, which makes this holder a follower of h.
    pet.followTargetIndex = 1;
    EXPECT_TRUE(h.IsTarget(0, 11, false, nullptr));
    EXPECT_FALSE(h.IsTarget(0, 10, false, nullptr));
    // Kind 1 accepts the holder itself and refuses its pet, and kind 2 refuses the holder itself.
    // Kind 3 takes the holder whatever its layer, as well as the friend layer.
    EXPECT_TRUE(h.IsTarget(1, 10, true, &h));
    EXPECT_FALSE(h.IsTarget(1, 10, false, &pet));
    EXPECT_FALSE(h.IsTarget(2, 10, true, &h));
    EXPECT_TRUE(h.IsTarget(3, 0, true, &h));
    EXPECT_TRUE(h.IsTarget(3, 10, false, nullptr));
    EXPECT_TRUE(h.IsTarget(4, 31, false, nullptr));
    // The same enemy layer twice: kind 5 refuses the holder itself but takes its pet, so the layer
    // alone does not decide.
    EXPECT_FALSE(h.IsTarget(5, 11, false, &h));
    EXPECT_TRUE(h.IsTarget(5, 11, false, &pet));
    EXPECT_TRUE(h.IsTarget(6, 10, false, &pet));
    EXPECT_TRUE(h.IsTarget(7, 10, false, &pet));
    EXPECT_FALSE(h.IsTarget(8, 10, false, &pet));

    // Capturing starts after the IsTarget calls, so the single entry expected below comes from the
    // mask lookup of kind 8.
    testcommon::LogCapture log;
    // -1 has all bits set, which means every layer. Kind -1 gives an empty mask without a log
    // entry, whereas the unknown kind 8 gives an empty mask and logs it.
    EXPECT_EQ(h.GetLayerMask(4), -1);
    EXPECT_EQ(h.GetLayerMask(-1), 0);
    EXPECT_EQ(h.GetLayerMask(6), 1 << 10);
    EXPECT_EQ(h.GetLayerMask(8), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].second, "Hero没有此Target 8");
}

// Without moneyData there is nowhere to keep a currency. Setting money to 0 passes silently, but a
// real amount is logged and dropped, so the star count still reads 0.
TEST_F(PropertyHolderStatsTest, CurrenciesWithoutAMoneyRecord) {
    PropertyHolder& monster = MakeHolder("Slime");
    monster.propertyConfigId = "Slime";
    testcommon::LogCapture log;
    monster.SetMoney(0);
    EXPECT_TRUE(log.Entries().empty());
    monster.SetStar(3);
    EXPECT_EQ(monster.star(), 0);
    ASSERT_EQ(log.Entries().size(), 1u);
    EXPECT_EQ(log.Entries()[0].second, "Slime Slime赋值star");
}

TEST_F(PropertyHolderStatsTest, APlayerSpendingMoneyRaisesTheAmountSpent) {
    PropertyHolder& h = MakeHolder("Hero");
    h.index = 1;
    // Creates the money record; without it the amounts below would not be kept.
    h.moneyData.emplace();
    // Set before the listener is added, so the starting amount cannot raise an event that is
    // counted.
    h.SetMoney(100);
    std::vector<int> spent;
    auto& bus = core::EventDispatcher::Instance();
    const auto handle = bus.AddListener<PropertyHolder*, int>("DailyTaskEventOnSpendGold",
                                                               [&spent](PropertyHolder*, int amount) { spent.push_back(amount); });
    // 100 to 40 reports 60 spent. The rise from 40 to 70 is income and raises nothing.
    h.SetMoney(40);
    h.SetMoney(70);
    bus.RemoveListener("DailyTaskEventOnSpendGold", handle);
    EXPECT_EQ(spent, std::vector<int>{60});
    EXPECT_EQ(h.money(), 70);
}

TEST_F(PropertyHolderStatsTest, CarriedDataRoundTrips) {
    PropertyHolder& a = MakeHolder("A");
    a.moneyData.emplace();
    a.SetMoney(12);
    a.SetStar(3);
    a.SetCrystal(-4);
    a.cardPackageEnergyNum = 9;
    // About -0.2. The scale travels as its raw integer, so no decimal text can round it.
    a.cloneScaleMul = FP::FromRaw(-858993459);
    a.materialDic.emplace();
    a.materialDic->Add(5001, 2);
    a.materialDic->Add(3001, 1);
    PlayerDataMap map;
    a.Serialize(map);
    // Each material is written as id%count and joined with ^, in the order of insertion and not
    // sorted by id.
    EXPECT_EQ(map.at(21), "5001%2^3001%1");
    EXPECT_EQ(map.at(12), "-858993459");
    EXPECT_FALSE(map.contains(13)) << "a bullet scale never inherited is not written";

    // This holder has no material dictionary of its own. The list in the text must create one, or
    // the second Serialize below would lose key 21.
    PropertyHolder& b = MakeHolder("B");
    b.moneyData.emplace();
    b.DeSerialize(map);
    EXPECT_TRUE(b.isSerialized);
    EXPECT_EQ(b.money(), 12);
    EXPECT_EQ(b.star(), 3);
    EXPECT_EQ(b.crystal(), -4);
    EXPECT_EQ(b.cardPackageEnergyNum, 9);
    EXPECT_EQ(b.cloneScaleMul.RawValue(), -858993459);
    // Reading the inherited scale also applies it to the holder's added scale, which was 0 until
    // then.
    EXPECT_EQ(b.addScaleMul.RawValue(), -858993459);
    PlayerDataMap again;
    b.Serialize(again);
    // Writing the restored holder again must give the same map, which also covers keys that have
    // no check of their own above.
    EXPECT_EQ(again, map);

}

// A character's text follows the scene's rules: in a scene without the holder's data only the
// stars and materials travel, over the carried dictionary of the level before, and the next
// scene reads only the keys it allows.
TEST_F(PropertyHolderStatsTest, TheCharactersCarriedTextFollowsTheScenesRules) {
    PropertyHolder& a = MakeHolder("A");
    a.moneyData.emplace();
    a.SetMoney(12);
    a.SetStar(3);
    PlayerDataSerializeUtil::Init({{"NoSerializePropertyHolderData", std::nullopt}});
    // Key 4 already holds "7" although the holder has 12 money. The text below keeps the 7, so
    // under this rule the carried value wins over the holder's own.
    PlayerDataMap before{{4, "7"}, {1, "Sword^"}};
    const std::string text = PlayerDataSerializeUtil::Serialize(a.GetGameObject(), &before);
    // Each entry is key@value followed by $, in ascending key order. Key 11 shows the 3 stars of
    // this holder, key 21 has no materials, and key 1 comes through from the earlier level
    // unchanged.
    EXPECT_EQ(text, "1@Sword^$4@7$11@3$17@0$18@0$21@$");
    PlayerDataMap read;
    ASSERT_TRUE(DeserializePlayerData(text, read));

    // Replaces the rules set above. Stars are still in the text, but this scene does not read
    // them, so the new holder stays at 0.
    PlayerDataSerializeUtil::Init({{"PropertyHolderNoSerialize", "PropertyHolderStar"}});
    PropertyHolder& b = MakeHolder("B");
    b.moneyData.emplace();
    PlayerDataSerializeUtil::Deserialize(b.GetGameObject(), &read);
    EXPECT_EQ(b.money(), 7);
    EXPECT_EQ(b.star(), 0) << "this scene keeps the stars back";
    // The rules and the carried data are static, so they are cleared for the tests that follow.
    PlayerDataSerializeUtil::Init({});
    PlayerDataSerializeUtil::Clean();
}

// Regression: one malformed key of a player's room data threw out of the player's start and
// stopped the lockstep on every peer. The key is logged and skipped; the others still apply.
TEST_F(PropertyHolderStatsTest, AMalformedCarriedKeyIsLoggedAndSkippedAlone) {
    struct BadKey {
        int key;
        std::string text;
    };
    // The bad texts cover no number at all, a number with something behind it, a decimal where a
    // raw integer belongs, and material lists with a missing count, a repeated id or a count that
    // is no number. The empty text for key 22 is the exception: it is passed over without a log
    // entry.
    const std::vector<BadKey> cases{{4, "abc"},  {4, "12a"},         {11, "3 stars"}, {12, "1.5"},
                                    {21, "7"},   {21, "5001%2^5001%3"}, {21, "5001%x"}, {22, ""}};
    for (const BadKey& c : cases) {
        SCOPED_TRACE(std::to_string(c.key) + " " + c.text);
        PropertyHolder& h = MakeHolder("H" + std::to_string(c.key) + c.text);
        h.moneyData.emplace();
        // The starting values 12, 2 and 3001 differ from those in the map (40, 5 and 5001), so
        // each check can tell a skipped key from an applied one.
        h.SetMoney(12);
        h.SetStar(2);
        h.materialDic.emplace();
        h.materialDic->Add(3001, 1);
        PlayerDataMap map{{4, "40"}, {11, "5"}, {16, "7"}, {21, "5001%2"}};
        // Replaces the good text of key 4, 11 or 21, or adds key 12 or 22. The other keys stay
        // readable.
        map[c.key] = c.text;
        testcommon::LogCapture log;
        h.DeSerialize(map);
        EXPECT_TRUE(h.isSerialized);
        EXPECT_EQ(h.money(), c.key == 4 ? 12 : 40);
        EXPECT_EQ(h.star(), c.key == 11 ? 2 : 5);
        // Key 16 is good in each case and lies between keys that can be bad, so it shows that
        // reading goes on.
        EXPECT_EQ(h.exp(), 7);
        ASSERT_TRUE(h.materialDic);
        EXPECT_EQ(h.materialDic->ContainsKey(c.key == 21 ? 3001 : 5001), true) << "a bad list leaves the materials as they were";
        const auto entries = log.Entries();
        // Looks for the one matching error among all entries, since other messages may be captured
        // too.
        const bool logged = std::any_of(entries.begin(), entries.end(), [&c](const auto& e) {
            return e.first == engine::LogType::Error &&
                   e.second.find("key " + std::to_string(c.key) + " \"" + c.text + "\" skipped") != std::string::npos;
        });
        EXPECT_EQ(logged, !c.text.empty());
    }
}

// Stands in for a player's controls. Its defaults mean no touch control and a lifted hand, and the
// target is a registry index, not a pointer.
class FakeInput final : public engine::Behaviour, public ICharacterInput {
public:
    bool touch = false;
    bool handUp = true;
    int target = 0;
    void SetCanBaseOperationInput(bool) override {}
    bool IsTouchController() const override { return touch; }
    bool IsHandUp() const override { return handUp; }
    int TargetIndex() const override { return target; }
};

class FakeAI final : public engine::Behaviour, public ICharacterAI {
public:
    int target = 0;
    void SetAIEnabled(bool) override {}
    int TreeTargetIndex() const override { return target; }
};

TEST_F(PropertyHolderStatsTest, TheAimTargetComesFromTouchInputOrTheTree) {
    // Starts from an empty registry, because targets are looked up in it by index.
    PropertyManager::ResetFallbackForTesting();
    PropertyHolder& enemyA = MakeHolder("A");
    PropertyHolder& enemyB = MakeHolder("B");
    PropertyManager::Instance().Register(101, enemyA);
    PropertyManager::Instance().Register(102, enemyB);

    engine::GameObject& playerObject = world_.World().CreateObject("Player", *scene_);
    auto& input = playerObject.AddComponent<FakeInput>();
    auto& player = playerObject.AddComponent<PropertyHolder>();
    input.touch = true;
    input.target = 101;
    // While the hand is up the touch target does not count, even though index 101 is registered.
    EXPECT_EQ(player.GetTarget(), nullptr) << "hand up and no AI";
    input.handUp = false;
    EXPECT_EQ(player.GetTarget(), &enemyA);

    engine::GameObject& petObject = world_.World().CreateObject("Pet", *scene_);
    auto& ai = petObject.AddComponent<FakeAI>();
    auto& pet = petObject.AddComponent<PropertyHolder>();
    ai.target = 102;
    EXPECT_EQ(pet.GetTarget(), &enemyB);
    pet._isPet = true;
    // The pet's own tree still says 102. Once it has a touch player as owner, the owner's target
    // 101 takes over.
    pet.targetHolder = &player;
    EXPECT_EQ(pet.GetTarget(), &enemyA) << "a touch player's pet aims at its owner's target";
    // The registered holders belong to this test's world, so they are taken out before it goes.
    PropertyManager::ResetFallbackForTesting();
}

TEST_F(PropertyHolderStatsTest, APermanentShapeIsCarriedByItsText) {
    testcommon::LogCapture log;  // the entrance asks for timers outside a lockstep
    PropertyHolder& h = MakeHolder("Hero");
    // Puts the hero's own row in force first; this is the row that the end of the shape must bring
    // back.
    h.CalculateProperty(config::PropertyConfig::Current().Get("BloodMage"));
    TransformRowData timed;
    // Type 1 is the shape that ends by itself: it counts as temporary and is not carried to the
    // next level. Type 0, used further down, is the lasting one.
    timed.type = 1;
    timed.transformTime = 5000;
    timed.propertyRow = config::PropertyConfig::Current().Get("Slime");
    h.Transform(timed, true);
    EXPECT_TRUE(h.isTmpTransform());
    EXPECT_FALSE(h.isNeedSerializeTransform());
    EXPECT_EQ(h.speed.RawValue(), 2500LL * 4294967) << "the shape's row is in force";
    EXPECT_EQ(h.pickUpLayerMask & (1 << 20), 0) << "no equipment while transformed";
    h.ResetTransform(1);
    EXPECT_EQ(h.speed.RawValue(), 7000LL * 4294967) << "back to the row saved when the shape began";
    // -1 stands for no shape.
    EXPECT_EQ(h.curTransformIndex(), -1);

    TransformRowData permanent;
    permanent.type = 0;
    permanent.propertyRow = config::PropertyConfig::Current().Get("Wolf");
    // A lasting shape is carried as this text under key 9; the row itself is not written.
    permanent.serializeText = "Wolf_Shape";
    h.Transform(permanent, true);
    PlayerDataMap map;
    h.Serialize(map);
    EXPECT_EQ(map.at(9), "Wolf_Shape");
}

// The bonuses add up and do not multiply: 1 + 1/2 + 1/4 = 7/4, where a product would give 15/8.
// What the summon inherits is the bonus without the leading 1, so 1/2 + 1/4 = 3/4 for its bullets.
TEST_F(PropertyHolderStatsTest, ASpawnedHolderTakesItsCreatorsScale) {
    PropertyHolder& creator = MakeHolder("Creator");
    creator.ChangeAddScaleMul(FP(1) / FP(2));
    creator.ChangeAddBulletScaleMul(FP(1) / FP(4));
    creator.RefreshScale();
    EXPECT_EQ(creator.bulletScaleMul, FP(7) / FP(4));

    engine::GameObject& o = world_.World().CreateObject("Summon", *scene_);
    o.AddComponent<sim::TDTransform2D>();
    auto& circle = o.AddComponent<sim::TDCircleCollider2D>();
    auto& summon = o.AddComponent<PropertyHolder>();
    // Set by hand in this test. RefreshScale multiplies this recorded radius, so 0.5 becomes 0.5 x
    // 1.5 = 0.75, and it needs the value in place before it is called.
    summon.colliderRadius = circle.radius;  // recorded at start
    summon.Init(creator.holderCloneData);
    EXPECT_EQ(summon.addScaleMul, FP(1) / FP(2));
    EXPECT_EQ(summon.cloneBulletScaleMul, FP(3) / FP(4));
    summon.RefreshScale();
    EXPECT_EQ(circle.radius.RawValue(), (FP::Half * (FP(3) / FP(2))).RawValue());
    EXPECT_EQ(summon.tdTransform2D()->scale(), sim::TDVector2(FP(3) / FP(2), FP(3) / FP(2)));

    PropertyHolder& carried = MakeHolder("Carried");
    // Init must not overwrite a scale that came with the carried data, so the creator's 1/2 is not
    // taken over.
    carried.isSerialized = true;  // its own carried scale wins
    carried.Init(creator.holderCloneData);
    EXPECT_EQ(carried.addScaleMul, FP(0));
}

// The broadphase item grows and shrinks with the body, from the size it had at start.
TEST_F(PropertyHolderStatsTest, TheBroadphaseItemIsScaledWithItsHolder) {
    engine::GameObject& o = world_.World().CreateObject("Big", *scene_);
    o.AddComponent<sim::TDTransform2D>();
    auto& item = o.AddComponent<sim::FastPhysicsItem>();
    item.SetSize(sim::TDVector2(FP(2), FP(1)));
    auto& h = o.AddComponent<PropertyHolder>();
    h.itemSize = item.size;  // recorded at start
    h.ChangeAddScaleMul(FP::Half);
    h.RefreshScale();
    EXPECT_EQ(item.Size(), sim::TDVector2(FP(3), FP(3) / FP(2)));
    // Back to a factor of 1. The exact return to (2, 1) works because the size is computed from
    // itemSize and not from the current size, which would stay at (3, 1.5).
    h.ChangeAddScaleMul(-FP::Half);
    h.RefreshScale();
    EXPECT_EQ(item.Size(), sim::TDVector2(FP(2), FP(1)));
}

// The last Init argument names the use, and ReduceLimitNumFor counts down only for that number.
// Objects left from an earlier use may disappear later without freeing a place in the current one.
TEST(CheckNumLimitHelperTest, ALimitCountsLiveObjectsOfTheCurrentUseOnly) {
    CheckNumLimitHelper limit;
    limit.Init(2, nullptr, "checkNumLimitHelper", 7);
    for (int i = 0; i < 3; ++i) {
        // The caller asks first and counts afterwards; the third attempt is refused, so the count
        // stops at 2.
        if (limit.CanInstantiate()) limit.AddLimitNum();
    }
    EXPECT_EQ(limit.curLimitNum, 2);
    limit.ReduceLimitNumFor(7);
    EXPECT_TRUE(limit.CanInstantiate());
    // A new use starts from zero: one object is left from use 7, yet the count after the next add
    // is 1 and not 2.
    limit.Init(2, nullptr, "checkNumLimitHelper", 8);
    limit.AddLimitNum();
    limit.ReduceLimitNumFor(7);  // an object of the earlier use goes
    EXPECT_EQ(limit.curLimitNum, 1);
    // A limit of 0 means no limit, which is stored as the largest int.
    limit.Init(0, nullptr, "checkNumLimitHelper", 9);
    EXPECT_EQ(limit.limitNum, std::numeric_limits<int>::max());
}

class FakeHeroes final : public ILobbyHeroes {
public:
    int curSkin = 0;
    bool IsLobby() const override { return true; }
    int GetCharacterIndex(const std::string&) const override { return 0; }
    std::string GetCharacterName(int) const override { return "BloodMage"; }
    // Answers with the same hero for each index, so the test controls the outcome through curSkin
    // alone.
    bool GetRoleSkin(int, std::string& role, int& skin) const override {
        role = "BloodMage";
        skin = curSkin;
        return true;
    }
};

class RecordingSkin final : public engine::Behaviour, public ISkinController {
public:
    std::vector<std::string> worn;
    // Notes each time a skin is put on, so the list shows needless repeats as well as wrong skins.
    // "-" marks a call without a row.
    void Init(const BaseCloneData& data) override { worn.push_back(data.skinRow ? data.skinRow->ID : "-"); }
};

TEST_F(PropertyHolderStatsTest, ALobbyFigureWearsTheChosenSkinAndFollowsConfirmedChanges) {
    FakeHeroes heroes;
    // A static pointer to a local object, so the last line of the test must reset it.
    PlayerNPCPropertyHolder::heroes = &heroes;
    engine::GameObject& o = world_.World().CreateObject("Figure", *scene_);
    auto& figure = o.AddComponent<PlayerNPCPropertyHolder>();
    auto& skin = o.AddComponent<RecordingSkin>();
    figure.characterName = "BloodMage";
    figure.RefreshSkin();
    ASSERT_TRUE(figure.skinRow());
    EXPECT_EQ(figure.skinRow()->ID, "BloodMage") << "skin 0 wears the default row in the lobby";
    // Changed before any reply arrives. A reply that is wrongly accepted would therefore switch
    // the figure to skin 1 and be noticed.
    heroes.curSkin = 1;
    net::S2C_UseSkin reply;
    // Each of the two rejected replies breaks one condition: the first has the right hero with a
    // failing code, the second a succeeding code with another hero. The third reply meets both.
    reply.rtCode = 4001;
    reply.role = "BloodMage";
    figure.OnUseSkinCallBack(reply);
    reply.rtCode = 2001;
    reply.role = "Bowman";
    figure.OnUseSkinCallBack(reply);
    EXPECT_EQ(figure.skinRow()->ID, "BloodMage") << "a failed change or another hero's changes nothing";
    reply.role = "BloodMage";
    figure.OnUseSkinCallBack(reply);
    EXPECT_EQ(figure.skinRow()->ID, "BloodMage1");
    // Exactly two entries, so the rejected replies did not put the old skin on again.
    EXPECT_EQ(skin.worn, (std::vector<std::string>{"BloodMage", "BloodMage1"}));
    PlayerNPCPropertyHolder::heroes = nullptr;
}

}  // namespace
}  // namespace battle::test
