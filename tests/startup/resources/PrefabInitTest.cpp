/*
 * Builds small templates, applies config rows to them through the prefab initialisers and checks
 * what ends up on the colliders, body, layer and data components. SetUp loads the rows as the
 * global config instance, and a test then names them by ID. Components are added before the
 * initialiser runs, and two rows go to the same object in turn, so a value left over from the
 * first row shows up in the second check. The last test is separate: it feeds group weights to
 * PlayerBornData and compares the shared birth position list with the points of the expected
 * group.
 */
#include "startup/resources/CharacterPrefabInit.h"

#include <gtest/gtest.h>

#include "PrefabRows.h"
#include "core/singletons/TestWorld.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Transform.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/math/TDRandom.h"
#include "startup/resources/PlayerBornData.h"

namespace resources {
namespace {

using sim::FP;

struct Data : engine::Behaviour, IKeyValueData {
    std::map<std::string, std::string> values;
    void SetValue(const std::string& key, const std::string& value) override { values[key] = value; }
};

// Keeps the IDs in arrival order, so a row forwarded twice, or not at all, changes the list.
struct Receiver : engine::Behaviour, IPrefabRowReceiver {
    std::vector<std::string> rows;
    void ApplyPrefabRow(const config::PrefabInitConfig::Row& row, PrefabKind) override { rows.push_back(row.ID); }
};

using test::PrefabRow;

class PrefabInitTest : public ::testing::Test {
protected:
    void SetUp() override {
        // Slime fills the optional columns and Plain leaves them empty, which makes the pair a
        // test of resetting. Bad gives one number in column 11 where Slime gives two.
        config::PrefabInitConfig::LoadInstance(
            PrefabRow({{0, "Slime"}, {1, "Assets.X.prefab"}, {2, "Prop7"}, {3, "1500;1500;0;200"}, {6, "Assets.Tree.asset"},
                 {11, "600;400"}, {12, "250"}, {15, "3"}, {24, "1"}, {25, "25"}}) +
            PrefabRow({{0, "Plain"}, {1, "Assets.X.prefab"}, {3, "1000;1000;0;0"}}) +
            PrefabRow({{0, "Bad"}, {1, "Assets.X.prefab"}, {3, "1000;1000;0;0"}, {11, "600"}}) +
            PrefabRow({{0, "House"}, {1, "Assets.H.prefab"}, {3, "2000;1000;0;0"}, {11, "4000;2000;1000;500"}}) +
            PrefabRow({{0, "EmptyHouse"}, {1, "Assets.H.prefab"}, {3, "1000;1000;0;0"}}));
    }
    core::test::TestWorld world;
};

TEST_F(PrefabInitTest, CircleCharacterTakesEveryValueOfItsRowAndNothingOfTheLast) {
    engine::GameObject& t = world.World().CreateTemplate("Slime");
    auto& circle = t.AddComponent<sim::TDCircleCollider2D>();
    // Set before the first Init, because this is the radius that a row without sizes has to bring
    // back.
    circle.radius = FP::One;
    auto& fast = t.AddComponent<sim::FastPhysicsItem>();
    auto& body = t.AddComponent<sim::TDRigidBody2D>();
    auto& data = t.AddComponent<Data>();
    auto& receiver = t.AddComponent<Receiver>();
    auto& init = t.AddComponent<CharacterPrefabInit>();

    init.Init("Slime", true);
    EXPECT_EQ(t.GetTransform().LocalScale().x, 1500 * 0.001f);  // the row times 0.001, as floats
    // Column 11 holds a width, so the circle gets half of it: 600 gives a radius of 300
    // thousandths. Raw values are compared to demand the exact fixed-point result.
    EXPECT_EQ(circle.radius.RawValue(), (core::Utils::ToMilliFP(600) * FP::Half).RawValue());
    EXPECT_EQ(fast.Size().x.RawValue(), core::Utils::ToMilliFP(600).RawValue());
    EXPECT_EQ(fast.Size().y.RawValue(), core::Utils::ToMilliFP(400).RawValue());
    // The mass column counts tenths: 25 becomes 2.5.
    EXPECT_EQ(body.mass().RawValue(), (FP(25) * FP::EN1).RawValue());
    EXPECT_TRUE(circle.isTrigger);
    EXPECT_EQ(t.Layer(), 14);  // camp code 3
    EXPECT_EQ(data.values.at("PropertyConfig"), "Prop7");
    EXPECT_EQ(data.values.at("AITree"), "Assets.Tree.asset");
    EXPECT_EQ(data.values.at("DelayRunAIWhenStart"), "250");

    // Reused for another row: back to the template's own radius, mass 1, no trigger, own layer.
    init.Init("Plain", false);
    EXPECT_EQ(circle.radius, FP::One);
    // Without sizes in the row the item follows the circle: twice the radius of 1.
    EXPECT_EQ(fast.Size().x, FP(2));
    EXPECT_EQ(body.mass(), FP::One);
    EXPECT_FALSE(circle.isTrigger);
    EXPECT_EQ(t.Layer(), 0);
    EXPECT_EQ(receiver.rows, (std::vector<std::string>{"Slime", "Plain"}));
    // Column 11 of this row has no second number to read.
    EXPECT_THROW(init.Init("Bad", false), std::out_of_range);
    EXPECT_THROW(init.Init("Nobody", false), std::exception);
}

TEST_F(PrefabInitTest, SpawnHouseSizesItsBoxesAndZeroesThemWithoutSizes) {
    engine::GameObject& t = world.World().CreateTemplate("House");
    auto& box = t.AddComponent<sim::TDBoxCollider2D>();
    auto& fast = t.AddComponent<sim::FastPhysicsItem>();
    auto& init = t.AddComponent<BornHousePrefabInit>();

    // This row must come first: the check is that InitLoadObj leaves the box at its starting size
    // when the row has no sizes. Init, further down, sets it to zero in the same case.
    init.InitLoadObj("EmptyHouse");
    EXPECT_EQ(box.size, sim::TDVector2(FP::One, FP::One));
    init.InitLoadObj("House");
    EXPECT_EQ(box.size.x.RawValue(), core::Utils::ToMilliFP(4000).RawValue());

    init.Init("House", false);
    EXPECT_EQ(t.GetTransform().LocalScale().x, 2000 * 0.001f);
    // The four sizes of House are two pairs: 4000;2000 for the box and 1000;500 for the physics
    // item.
    EXPECT_EQ(fast.Size().x.RawValue(), core::Utils::ToMilliFP(1000).RawValue());
    init.Init("EmptyHouse", false);
    EXPECT_EQ(box.size, sim::TDVector2());
    EXPECT_EQ(fast.Size(), sim::TDVector2());
}

}  // namespace
}  // namespace resources

namespace resources {
namespace {

TEST(PlayerBornDataTest, WeightsPickTheGroupWhosePointsBecomeTheBirthPositions) {
    core::test::TestWorld world;
    sim::TDRandom::Init();
    // One weight of each list is zero, so the draw has a single possible result whatever the
    // random state is.
    for (const auto& [weights, group] : std::vector<std::pair<std::vector<int>, int>>{{{1000, 0}, 0}, {{0, 1000}, 1}, {{}, -1}}) {
        engine::GameObject& root = world.World().CreateObject("Born");
        std::vector<sim::TDVector2> expected;
        for (int g = 0; g < 2; ++g) {
            engine::GameObject& groupObject = world.World().CreateObject("Group" + std::to_string(g));
            groupObject.SetParent(&root);
            for (int p = 0; p < 2; ++p) {
                engine::GameObject& point = world.World().CreateObject("Point");
                point.SetParent(&groupObject);
                auto& follow = point.AddComponent<sim::TDFollowTransform2D>();
                // Group 0 gets x = 0 and 1, group 1 gets x = 10 and 11, so no point can pass for
                // one of the other group.
                follow.SetPosition(sim::TDVector2(FP(g * 10 + p), FP(1)));
                if (g == group) expected.push_back(follow.position());
            }
        }
        auto& born = root.AddComponent<PlayerBornData>();
        born.probabilityList = weights;
        born.OnGameStart();
        EXPECT_EQ(PlayerBornData::Instance(), &born);
        EXPECT_EQ(sim::TDTransform2D::RightPostion, expected);  // no list: the own children hold no points
        // The root goes before the next round builds its own, so each round has just one born
        // object alive.
        world.World().DestroyImmediate(root);
    }
    // The list is static and outlives the world; left filled, it would reach later tests.
    sim::TDTransform2D::RightPostion.clear();
}

}  // namespace
}  // namespace resources
