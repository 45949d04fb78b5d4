#include "battle/characters/DeadLayerItemInit.h"

#include <gtest/gtest.h>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle {
namespace {

using sim::FP;
using sim::TDVector2;

TEST(DeadLayerMarker, FollowsTheDeadPlayerUntilReturned) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("DeadLayer");
    engine::GameObject& player = world.World().CreateObject("Player", scene);
    auto& body = player.AddComponent<sim::TDTransform2D>();
    auto& own = player.AddComponent<sim::FastPhysicsItem>();
    own.size = TDVector2(FP(1) / FP(2), FP(3) / FP(4));
    own.isStatic = false;
    auto& holder = player.AddComponent<PropertyHolder>();
    body.SetPosition(TDVector2(FP(3), FP(-2)));

    engine::GameObject& marker = world.World().CreateObject("DeadLayer", scene);
    marker.AddComponent<sim::TDTransform2D>();
    auto& item = marker.AddComponent<sim::FastPhysicsItem>();
    item.isStatic = true;
    auto& bind = marker.AddComponent<DeadLayerItemInit>();
    bind.Awake();
    PropertyHolderCloneData record;
    record.holder = engine::Ref<PropertyHolder>(&holder);
    bind.Init(record);

    EXPECT_EQ(item.customData.Get(), &holder);
    EXPECT_EQ(item.size.x.RawValue(), own.size.x.RawValue());
    EXPECT_EQ(item.size.y.RawValue(), own.size.y.RawValue());
    EXPECT_FALSE(item.isStatic);
    // The player moves on (carried, pushed) and the marker's own transform elsewhere: the item
    // reports the player.
    body.SetPosition(TDVector2(FP(7), FP(5)));
    body.SetRotation(FP(90));
    marker.GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(-10), FP(-10)));
    ASSERT_TRUE(item.getPos && item.getRot);
    EXPECT_EQ(item.getPos().x.RawValue(), FP(7).RawValue());
    EXPECT_EQ(item.getPos().y.RawValue(), FP(5).RawValue());
    EXPECT_EQ(item.getRot().RawValue(), FP(90).RawValue());

    bind.ResetObj();
    EXPECT_EQ(item.customData.Get(), nullptr);
    EXPECT_FALSE(item.getPos);
    EXPECT_FALSE(item.getRot);
}

TEST(DeadLayerMarker, RefusesCloneDataWithoutAHolder) {
    sim::test::TestWorld world;
    engine::GameObject& marker = world.World().CreateObject("DeadLayer");
    auto& bind = marker.AddComponent<DeadLayerItemInit>();
    EXPECT_THROW(bind.Init(HitCloneData{}), std::invalid_argument);
    EXPECT_THROW(bind.Init(PropertyHolderCloneData{}), std::invalid_argument);
}

}  // namespace
}  // namespace battle
