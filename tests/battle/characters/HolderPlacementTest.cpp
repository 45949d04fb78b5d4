// Spots around a character and the size of a template to place.
#include <gtest/gtest.h>

#include <vector>

#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/HolderPlacement.h"
#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::test {
namespace {

using sim::FP;
using sim::TDVector2;

// Checks two HolderPlacement results against real components in a test world: the size taken from
// a template, and the spots handed to a callback around a character. A logged fallback, when no
// player stands on an area, is checked as well. Expected values are exact fixed-point numbers, so
// a change in rounding fails a test just as a wrong spot does.
class HolderPlacementTest : public ::testing::Test {
protected:
    sim::test::LogRecorder log;
    sim::test::TestWorld world;
};

TEST_F(HolderPlacementTest, PrefabSizeIsTheItemsElseTheCollidersTimesTheScale) {
    engine::GameObject& item = world.World().CreateTemplate("Item");
    item.AddComponent<sim::FastPhysicsItem>().size = TDVector2(FP(2), FP(1));
    item.AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP(5), FP(5));
    engine::GameObject& ball = world.World().CreateTemplate("Ball");
    ball.AddComponent<sim::TDCircleCollider2D>().radius = FP(3) / FP(4);
    engine::GameObject& bare = world.World().CreateTemplate("Bare");

    engine::Scene& scene = world.AddScene("Place");
    engine::GameObject& o = world.World().CreateObject("Hero", scene);
    auto& holder = o.AddComponent<PropertyHolder>();
    holder.scaleMul = FP(2);
    // The item's own size (2, 1) wins over the 5 by 5 box on the same template, then scaleMul 2
    // gives (4, 2).
    EXPECT_EQ(HolderPlacement::GetCalculateLegalPositionPrefabSize(&holder, item), TDVector2(FP(4), FP(2)));
    // A circle counts as its bounding square: radius 3/4 gives a side of 3/2, doubled to 3.
    EXPECT_EQ(HolderPlacement::GetCalculateLegalPositionPrefabSize(&holder, ball), TDVector2(FP(3), FP(3)));
    // Without a holder the scale is one, so the side stays 3/2.
    EXPECT_EQ(HolderPlacement::GetCalculateLegalPositionPrefabSize(nullptr, ball), TDVector2(FP(3) / FP(2), FP(3) / FP(2)));
    EXPECT_EQ(HolderPlacement::GetCalculateLegalPositionPrefabSize(&holder, bare), TDVector2::zero);
}

TEST_F(HolderPlacementTest, TheSearchAroundACharacterFollowsItsFacing) {
    engine::Scene& scene = world.AddScene("Place");
    engine::GameObject& o = world.World().CreateObject("Hero", scene);
    o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(10), FP(10)));
    o.AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP(2), FP(2));
    auto& holder = o.AddComponent<PropertyHolder>();
    auto& physics = o.AddComponent<BasePhysicsController>();
    physics.RotateDirection1(FP(90), true, false);
    std::vector<TDVector2> spots;
    // The span is only a view, so the lambda copies the spots out before they are compared.
    HolderPlacement::CalculateLegalPosition(holder, TDVector2(FP(1), FP(1)), 2,
                                            [&spots](std::span<const TDVector2> s) { spots.assign(s.begin(), s.end()); }, false);
    // Facing 90 is row 2: (0, 1) then (-1, 1), one cell (2 units, the character's size) apart.
    ASSERT_EQ(spots.size(), 2u);
    // One third is rounded in fixed point, so the product need not be exactly 2; the expected step
    // is spelled out as this product to match to the last bit.
    const FP step = FP(3) * FP(2) * (FP::One / FP(3));
    EXPECT_EQ(spots[0], TDVector2(FP(10), FP(10) + step));
    EXPECT_EQ(spots[1], TDVector2(FP(10) - step, FP(10) + step));
}

TEST_F(HolderPlacementTest, NoPlayerOnAnAreaIsLoggedAndGivesZero) {
    EXPECT_EQ(HolderPlacement::FindRightAreaByPlayer(), 0u);
    EXPECT_TRUE(log.Contains("没有一位玩家在正确位置"));
}

}  // namespace
}  // namespace battle::test
