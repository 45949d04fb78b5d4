/*
 * Checks how broadphase items follow the state of a character. DeadLayerItemInit binds a marker's
 * item to a player's holder: Init takes the size and makes position and rotation read from the
 * player, and ResetObj cuts that link again. PropertyHolder in turn switches a character's own
 * item off and on when it is hidden or shown. Each test builds its own world and calls these steps
 * by hand.
 */
#include "battle/characters/DeadLayerItemInit.h"

#include <gtest/gtest.h>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/GameObject.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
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
    // Width and height differ so that a swap of the axes would be noticed.
    own.size = TDVector2(FP(1) / FP(2), FP(3) / FP(4));
    own.isStatic = false;
    auto& holder = player.AddComponent<PropertyHolder>();
    body.SetPosition(TDVector2(FP(3), FP(-2)));

    engine::GameObject& marker = world.World().CreateObject("DeadLayer", scene);
    marker.AddComponent<sim::TDTransform2D>();
    auto& item = marker.AddComponent<sim::FastPhysicsItem>();
    // Starts as the opposite of the player's flag, so the later check proves that Init changed it.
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
    // The marker is sent far from the player; an item still reading its own transform would report
    // -10.
    marker.GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(-10), FP(-10)));
    // Calling an empty std::function throws, so the test stops here if either getter was not set.
    ASSERT_TRUE(item.getPos && item.getRot);
    EXPECT_EQ(item.getPos().x.RawValue(), FP(7).RawValue());
    EXPECT_EQ(item.getPos().y.RawValue(), FP(5).RawValue());
    EXPECT_EQ(item.getRot().RawValue(), FP(90).RawValue());

    // After the reset nothing in the item leads to the player any more, neither the holder nor the
    // getters.
    bind.ResetObj();
    EXPECT_EQ(item.customData.Get(), nullptr);
    EXPECT_FALSE(item.getPos);
    EXPECT_FALSE(item.getRot);
}

// A hidden character's broadphase item stays in its tree but out of every result, and comes
// back when the character is shown again.
TEST(CharacterBroadphaseItem, LeavesTheResultsWhileTheCharacterIsHidden) {
    sim::FastPhysicsManager::Init();  // without a lockstep every change runs at once
    // Declared before the world, so it is destroyed after it: the objects go first, then the
    // manager. It also runs when an ASSERT leaves the test early.
    struct Done {
        ~Done() { sim::FastPhysicsManager::Destroy(); }
    } done;
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Hidden");
    engine::GameObject& o = world.World().CreateObject("Hero", scene);
    o.AddComponent<sim::TDTransform2D>();
    auto& item = o.AddComponent<sim::FastPhysicsItem>();
    item.size = TDVector2(FP(1), FP(1));
    auto& holder = o.AddComponent<PropertyHolder>();
    ASSERT_FALSE(item.isDisable());
    holder.SetDisappear(true);
    EXPECT_TRUE(item.isDisable());
    // Hiding goes through the same flag that SetFastPhysicsItemEnabled sets, so the flag and the
    // item agree.
    EXPECT_FALSE(holder.fastPhysicsItemEnabled);
    holder.SetDisappear(false);
    EXPECT_FALSE(item.isDisable());
    holder.SetFastPhysicsItemEnabled(false);
    EXPECT_TRUE(item.isDisable());
    holder.SetFastPhysicsItemEnabled(true);
    EXPECT_FALSE(item.isDisable());
}

TEST(DeadLayerMarker, RefusesCloneDataWithoutAHolder) {
    sim::test::TestWorld world;
    engine::GameObject& marker = world.World().CreateObject("DeadLayer");
    auto& bind = marker.AddComponent<DeadLayerItemInit>();
    // Two ways to lack a holder: a record of another kind, and the right kind with its holder
    // unset. The marker has no broadphase item here, so the refusal does not depend on one.
    EXPECT_THROW(bind.Init(HitCloneData{}), std::invalid_argument);
    EXPECT_THROW(bind.Init(PropertyHolderCloneData{}), std::invalid_argument);
}

}  // namespace
}  // namespace battle
