// Casts answered at once (the lockstep not stepping asynchronously): shapes, touching, trees in
// key order, disabled items and the layer filter.

#include "sim/broadphase/BroadphaseWorld.h"
#include "sim/lockstep/TDFollowTransform2D.h"

namespace sim::test {
namespace {

class Casts : public BroadphaseWorld {};

constexpr int Layer8 = 1 << 8;
constexpr int Layer28 = 1 << 28;
constexpr int AllLayers = -1;

TEST_F(Casts, TouchingBoxesOverlapAndOneRawUnitApartDoNot) {
    Item("a", 8, V(0, 0), V(2, 2));  // spans [-1, 1] on both axes
    const FP raw = FP::FromRaw(1);
    struct Case {
        const char* name;
        TDVector2 centre;
        bool hit;
    };
    const Case cases[] = {
        {"right edge", V(2, 0), true},
        {"left edge", V(-2, 0), true},
        {"top edge", V(0, 2), true},
        {"bottom edge", V(0, -2), true},
        {"corner", V(2, 2), true},
        {"right, one raw unit away", TDVector2(FP(2) + raw, FP(0)), false},
        {"corner, one raw unit away", TDVector2(FP(2), FP(-2) - raw), false},
        {"inside", VQ(1, 1, 2), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(FastPhysicsManager::BoxCast(c.centre, V(2, 2), Layer8) != nullptr, c.hit);
        EXPECT_EQ(FastPhysicsManager::BoxCastAll(c.centre, V(2, 2), Layer8).size(), c.hit ? 1u : 0u);
    }
}

TEST_F(Casts, SingleCastOverTwoTreesReportsTheHitOfTheLowerKey) {
    // Made in the opposite order of their keys, so that nothing but the key order can explain it.
    Item("dead", 28, V(0, 0), V(2, 2));  // key 0x10000000
    Item("camp", 8, V(1, 0), V(2, 2));   // key 256
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8 | Layer28)->GetGameObject().Name(), "camp");
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), Layer8 | Layer28)), (Names{"camp", "dead"}));
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer28)->GetGameObject().Name(), "dead");

    FastPhysicsItem* single = nullptr;
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { single = i; }, AllLayers);
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetGameObject().Name(), "camp");
}

TEST_F(Casts, NegativeKeysComeFirstInAscendingOrder) {
    // Keys in ascending numeric order: -0x7FFFFFF0 (holds layer 31 here) before 16.
    FastPhysicsManager::Init();
    const std::vector<int> keys{16, static_cast<int>(0x80000010u)};
    FastPhysicsManager::SetDynamicTreeDic(keys);
    EXPECT_EQ(FastPhysicsManager::TreeKeys(), (std::vector<int>{static_cast<int>(0x80000010u), 16}));
    Item("four", 4, V(0, 0), V(2, 2));
    Item("thirtyOne", 31, V(0, 0), V(2, 2));
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), AllLayers)->GetGameObject().Name(), "thirtyOne");
}

TEST_F(Casts, DisabledItemsAndLayersOutsideTheMaskAreNotReported) {
    auto& a = Item("a", 8, V(0, 0), V(2, 2));
    Item("b", 20, V(0, 0), V(2, 2));  // key 0x3300001 also holds layer 0
    a.SetIsDisable(true);
    EXPECT_TRUE(a.isDisable());
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), nullptr);
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), AllLayers)), (Names{"b"}));
    // The tree of layer 20 is searched for a mask of layer 0, but its leaf is not on layer 0.
    EXPECT_TRUE(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), 1 << 0).empty());
    a.SetIsDisable(false);
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), AllLayers)), (Names{"a", "b"}));
}

TEST_F(Casts, RotatedAndEdgeAnchoredBoxes) {
    Item("east", 8, V(3, 0), V(1, 1));
    Item("north", 8, V(0, 3), V(1, 1));
    const TDVector2 longThin = VQ(8, 1, 2);  // 4 x 0.5
    struct Case {
        const char* name;
        std::vector<FastPhysicsItem*> found;
        Names expected;
    };
    const Case cases[] = {
        {"centred, unrotated", FastPhysicsManager::BoxCastAll(V(0, 0), longThin, Layer8), {}},
        {"centred, turned 0", FastPhysicsManager::BoxCastAll(V(0, 0), longThin, FP(0), Layer8), {}},
        {"anchored at the origin, 0 degrees", FastPhysicsManager::BoxCastAll2(V(0, 0), longThin, FP(0), Layer8),
         {"east"}},
        {"anchored at the origin, 90 degrees", FastPhysicsManager::BoxCastAll2(V(0, 0), longThin, FP(90), Layer8),
         {"north"}},
        {"anchored at the origin, 180 degrees", FastPhysicsManager::BoxCastAll2(V(0, 0), longThin, FP(180), Layer8),
         {}},
        {"centred on east, turned 90", FastPhysicsManager::BoxCastAll(V(3, 0), longThin, FP(90), Layer8), {"east"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NamesOf(c.found), c.expected);
    }
    ASSERT_NE(FastPhysicsManager::BoxCast2(V(0, 0), longThin, FP(90), Layer8), nullptr);
    EXPECT_EQ(FastPhysicsManager::BoxCast2(V(0, 0), longThin, FP(90), Layer8)->GetGameObject().Name(), "north");
}

TEST_F(Casts, RotatedCastsTestTheRectangleNotItsBox) {
    // A square of side 2 turned 45 degrees is a diamond reaching sqrt(2) along the axes; its box
    // covers (1.2, 1.2), the diamond does not.
    Item("corner", 8, VQ(12, 12, 10), VQ(2, 2, 10));
    Item("inner", 8, VQ(5, 5, 10), VQ(2, 2, 10));
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(2, 2), Layer8)), (Names{"inner"}));
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(2, 2), FP(0), Layer8)), (Names{"inner"}));
    EXPECT_EQ(FastPhysicsManager::BoxCastAll(V(0, 0), VQ(30, 30, 10), Layer8).size(), 2u);
    EXPECT_EQ(NamesOf(FastPhysicsManager::BoxCastAll(V(0, 0), V(2, 2), FP(45), Layer8)), (Names{"inner"}));
}

TEST_F(Casts, RotatedItemsTurnWithTheirObject) {
    engine::GameObject& go = world.CreateObject("stick");
    go.SetLayer(8);
    auto& item = go.AddComponent<FastPhysicsRotateRectItem>();
    auto& pose = go.AddComponent<TDTransform2D>();
    item.SetSize(VQ(40, 2, 10));  // 4 x 0.2 along x
    item.OnSyncedStart();
    EXPECT_NE(FastPhysicsManager::BoxCast(VQ(18, 0, 10), VQ(2, 2, 10), Layer8), nullptr);
    EXPECT_EQ(FastPhysicsManager::BoxCast(VQ(0, 18, 10), VQ(2, 2, 10), Layer8), nullptr);
    pose.SetRotation(FP(90));
    item.OnSyncedLateUpdate();
    EXPECT_EQ(FastPhysicsManager::BoxCast(VQ(18, 0, 10), VQ(2, 2, 10), Layer8), nullptr);
    EXPECT_NE(FastPhysicsManager::BoxCast(VQ(0, 18, 10), VQ(2, 2, 10), Layer8), nullptr);
}

// A weapon read from its template file: a follow transform and an item, the item naming none.
TEST_F(Casts, AnItemWithoutASimulatedTransformFollowsItsObjectsFollowTransform) {
    engine::GameObject& go = world.CreateObject("pistol");
    go.SetLayer(8);
    auto& follow = go.AddComponent<TDFollowTransform2D>();
    auto& item = go.AddComponent<FastPhysicsItem>();
    follow.SetPosition(VQ(30, 0, 10));
    item.SetSize(VQ(2, 2, 10));
    item.OnSyncedStart();
    EXPECT_NE(FastPhysicsManager::BoxCast(VQ(30, 0, 10), VQ(2, 2, 10), Layer8), nullptr);
    EXPECT_EQ(FastPhysicsManager::BoxCast(VQ(0, 0, 10), VQ(2, 2, 10), Layer8), nullptr);
}

TEST_F(Casts, MovingItemsAreFoundWhereTheyAreAndSmallMovesKeepTheirLeaf) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    const DynamicTreeStruct* tree = FastPhysicsManager::Tree(256);
    ASSERT_NE(tree, nullptr);
    const AABB fat = tree->GetFatAABB(a.RectPtr()->proxyId);

    PoseOf(a).SetPosition(VQ(1, 0, 20));  // 0.05: still inside the fat box (0.1 margin)
    a.OnSyncedLateUpdate();
    EXPECT_EQ(a.displacement, VQ(1, 0, 20));
    EXPECT_EQ(tree->GetFatAABB(a.RectPtr()->proxyId).LowerBound, fat.LowerBound);
    EXPECT_EQ(tree->GetFatAABB(a.RectPtr()->proxyId).UpperBound, fat.UpperBound);

    PoseOf(a).SetPosition(V(10, 0));
    a.OnSyncedLateUpdate();
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), VQ(1, 1, 2), Layer8), nullptr);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(10, 0), VQ(1, 1, 2), Layer8), &a);
    EXPECT_EQ(a.pos(), V(10, 0));

    // A static item does not follow in its late update; its simulated transform moves it when set.
    a.isStatic = true;
    const AABB before = a.aabb();
    a.OnSyncedLateUpdate();
    EXPECT_EQ(a.aabb().LowerBound, before.LowerBound);
    PoseOf(a).SetPosition(V(20, 0));
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(20, 0), VQ(1, 1, 2), Layer8), &a);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(10, 0), VQ(1, 1, 2), Layer8), nullptr);
}

TEST_F(Casts, ZeroWidthItemsStayOutWithTheirMessage) {
    auto& a = Item("flat", 8, V(0, 0), TDVector2(FP(0), FP(1)));
    EXPECT_EQ(a.RectPtr()->proxyId, -1);
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_EQ(errors[0], "flat的FastPhysicsItem.size为0");
}

TEST_F(Casts, RemovedItemsComeBackAndPooledItemsLeave) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    a.RemoveFromDynamicTree();
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), nullptr);
    a.OnSyncedLateUpdate();  // a removed item does not move back in
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), nullptr);
    PoseOf(a).SetPosition(V(5, 5));
    a.AddToDynamicTree(V(0, 0));
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(5, 5), V(1, 1), Layer8), &a);

    const int index = a.index;
    EXPECT_EQ(FastPhysicsManager::GetItem(index), &a);
    a.ResetObj();
    EXPECT_EQ(a.index, -1);
    EXPECT_EQ(FastPhysicsManager::GetItem(index), nullptr);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(5, 5), V(1, 1), Layer8), nullptr);
    a.OnSyncedStart();
    EXPECT_NE(a.index, index);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(5, 5), V(1, 1), Layer8), &a);
}

// A weapon handed to its character on the tick it is made is taken out before its item starts:
// it must stay out when it starts, and come back when it is dropped.
TEST_F(Casts, AnItemTakenOutBeforeItStartsStaysOutWhenItStarts) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    a.ResetObj();  // as a fresh item: no index, no proxy
    a.RemoveFromDynamicTree();
    a.OnSyncedStart();
    EXPECT_NE(a.index, -1);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), nullptr);
    a.OnSyncedLateUpdate();
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), nullptr);
    a.AddToDynamicTree(V(0, 0));
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), Layer8), &a);
}

TEST_F(Casts, DestroyingAnObjectTakesOutItsItemsAndTriggers) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    auto& child = Item("child", 8, V(0, 0), V(1, 1));
    child.GetGameObject().SetParent(&a.GetGameObject());
    auto& trigger = Trigger("area", V(0, 0), V(4, 4), Layer8, true);
    trigger.GetGameObject().SetParent(&a.GetGameObject());
    Tick();
    EXPECT_EQ(recorder->Take().size(), 4u);
    // What SyncedDestroy does in a tick, before it queues the object for the next one.
    Tick([&] {
        for (auto* listener : a.GetGameObject().GetComponentsInChildren<ISyncedDestroyListener>(true)) {
            listener->OnSyncedDestroy();
        }
    });
    Names exits = recorder->Take();
    std::sort(exits.begin(), exits.end());
    EXPECT_EQ(exits, (Names{"Exit:a", "Exit:child"}));
    EXPECT_TRUE(trigger.isDisable);
    lockstep.async = false;
    EXPECT_TRUE(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), Layer8).empty());

    // An object destroyed without that leaves no leaf behind either.
    auto& b = Item("b", 8, V(0, 0), V(1, 1));
    world.DestroyImmediate(b.GetGameObject());
    EXPECT_TRUE(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), Layer8).empty());
    EXPECT_EQ(FastPhysicsManager::Tree(256)->Validate(), "");
}

TEST_F(Casts, CustomDataSlotsHoldEngineObjectsSafely) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    auto& owner = world.CreateObject("owner").AddComponent<Recorder>();
    a.customData = &owner;
    EXPECT_EQ(FastPhysicsItem::As<Recorder>(a.customData), &owner);
    EXPECT_EQ(FastPhysicsItem::As<TDTransform2D>(a.customData), nullptr);
    world.DestroyImmediate(owner.GetGameObject());
    EXPECT_EQ(FastPhysicsItem::As<Recorder>(a.customData), nullptr);
}

}  // namespace
}  // namespace sim::test
