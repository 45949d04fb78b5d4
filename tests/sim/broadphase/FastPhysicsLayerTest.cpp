// Which tree takes which layer, and the regression for layers that no tree key covers: such an
// item used to land in "tree 0", which does not exist, and silently vanish from every cast. Now it
// asserts in debug builds, logs an error and is not added.

#include "sim/broadphase/BroadphaseAssert.h"
#include "sim/broadphase/BroadphaseWorld.h"

namespace sim::test {
namespace {

// Checks how layers map to tree keys and what happens to an item whose layer no key holds. A key
// is a bit mask: layer n belongs to the tree whose key has bit n set. The fixture collects assert
// messages next to the errors gathered by its base class, so a refusal can be counted in both. The
// tests cover immediate adds, queued adds and layer changes, then replace the match's keys with
// one all-layer key or with none.
class Layers : public BroadphaseWorld {
protected:
    Layers() {
        previous_ = SetBroadphaseAssertHandler(
            [this](const std::string& message, const char*, int) { asserts.push_back(message); });
    }
    // Runs before the base destructor, so the handler that captures this fixture is gone before
    // the members it writes to, and the base's teardown runs under the previous one.
    ~Layers() override { SetBroadphaseAssertHandler(std::move(previous_)); }

    // Asserts fire in debug builds only; the error log and the refusal happen in every build.
    static std::size_t ExpectedAsserts(std::size_t faults) {
#ifdef NDEBUG
        (void)faults;
        return 0;
#else
        return faults;
#endif
    }

    std::vector<std::string> asserts;

private:
    BroadphaseAssertHandler previous_;
};

TEST_F(Layers, EachCoveredLayerHasExactlyTheTreeWhoseKeyHoldsIt) {
    // The eleven keys hold 18 of the 32 layers; these 14 are the rest.
    const std::vector<int> uncovered{1, 2, 3, 4, 5, 6, 7, 9, 13, 23, 27, 29, 30, 31};
    for (int layer = 0; layer < 32; ++layer) {
        SCOPED_TRACE(layer);
        const std::optional<int> key = FastPhysicsManager::TreeKeyOfLayer(layer);
        const bool expectCovered = std::find(uncovered.begin(), uncovered.end(), layer) == uncovered.end();
        ASSERT_EQ(key.has_value(), expectCovered);
        if (key) {
            // Unsigned, since layer 31 reaches the sign bit.
            EXPECT_NE(static_cast<unsigned>(*key) & (1u << layer), 0u);
        }
    }
    EXPECT_EQ(FastPhysicsManager::TreeKeyOfLayer(28), 0x10000000);
    // 1 << 19 is 0x80000, one of the four bits in 0x40D0000 (layers 16, 18, 19 and 26).
    EXPECT_EQ(FastPhysicsManager::TreeKeyOfLayer(19), 0x40D0000);
    EXPECT_EQ(FastPhysicsManager::TreeKeyOfLayer(0), 0x3300001);
}

TEST_F(Layers, AnItemOnALayerInNoTreeKeyIsRefusedLoudly) {
    for (int layer : {9, 23, 27, 29, 30, 31}) {
        SCOPED_TRACE(layer);
        // Cleared each round, so the counts below belong to this layer alone.
        asserts.clear();
        errors.clear();
        auto& item = Item("lost" + std::to_string(layer), layer, V(0, 0), V(1, 1));
        EXPECT_EQ(item.RectPtr()->proxyId, -1);
        EXPECT_EQ(asserts.size(), ExpectedAsserts(1));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find("layer " + std::to_string(layer) + " is in no broadphase tree key"), std::string::npos);
        EXPECT_NE(errors[0].find("\"lost" + std::to_string(layer) + "\""), std::string::npos);
        if (!asserts.empty()) {
            EXPECT_EQ(asserts[0], errors[0]);
        }
        EXPECT_TRUE(FastPhysicsManager::BoxCastAll(V(0, 0), V(2, 2), -1).empty());
    }
    for (int key : FastPhysicsManager::TreeKeys()) EXPECT_EQ(FastPhysicsManager::Tree(key)->ProxyCount(), 0);
}

TEST_F(Layers, TheRefusalHappensWhenTheChangeIsQueued) {
    // Set before Item, which starts the item at once; the add is then refused on the asynchronous
    // path and leaves the queue empty, before RunJob has run.
    lockstep.async = true;
    auto& item = Item("lost", 9, V(0, 0), V(1, 1));
    EXPECT_EQ(FastPhysicsManager::QueuedChangeCount(), 0);
    EXPECT_EQ(asserts.size(), ExpectedAsserts(1));
    EXPECT_EQ(errors.size(), 1u);
    Tick();
    EXPECT_EQ(item.RectPtr()->proxyId, -1);
}

TEST_F(Layers, ChangingTheLayerMovesTheItemBetweenTreesOrTakesItOut) {
    auto& item = Item("a", 8, V(0, 0), V(1, 1));
    EXPECT_EQ(item.RectPtr()->dynamicTreeLayerMask, 256);
    item.SetLayer(10);
    EXPECT_EQ(item.layer(), 10);
    EXPECT_EQ(item.RectPtr()->dynamicTreeLayerMask, 1024);
    EXPECT_EQ(FastPhysicsManager::Tree(256)->ProxyCount(), 0);
    EXPECT_EQ(FastPhysicsManager::Tree(1024)->ProxyCount(), 1);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), 1 << 10), &item);

    // Queued the same way while the lockstep steps asynchronously.
    Tick([&] { item.SetLayer(28); });
    EXPECT_EQ(FastPhysicsManager::Tree(1024)->ProxyCount(), 0);
    EXPECT_EQ(FastPhysicsManager::BoxCast(V(0, 0), V(1, 1), 1 << 28), &item);

    // Tick leaves the flag on; with it off, SetLayer acts at once. Layer 23 is in no key, so the
    // item leaves tree 0x10000000 and enters none.
    lockstep.async = false;
    item.SetLayer(23);
    // One in total: the moves to layers 10 and 28 raised nothing.
    EXPECT_EQ(asserts.size(), ExpectedAsserts(1));
    EXPECT_EQ(errors.size(), 1u);
    EXPECT_EQ(item.RectPtr()->proxyId, -1);
    EXPECT_TRUE(FastPhysicsManager::BoxCastAll(V(0, 0), V(2, 2), -1).empty());
}

TEST_F(Layers, OneKeyForAllLayersCoversEveryLayer) {
    FastPhysicsManager::Init();
    // -1 has all 32 bits set, so its single tree takes every layer, 31 included.
    const int all[] = {-1};
    FastPhysicsManager::SetDynamicTreeDic(all);
    for (int layer = 0; layer < 32; ++layer) EXPECT_EQ(FastPhysicsManager::TreeKeyOfLayer(layer), -1);
    Item("a", 9, V(0, 0), V(1, 1));
    Item("b", 31, V(0, 0), V(1, 1));
    EXPECT_EQ(FastPhysicsManager::BoxCastAll(V(0, 0), V(1, 1), -1).size(), 2u);
    EXPECT_TRUE(asserts.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(Layers, WithoutTreesEveryAddIsRefused) {
    // Init without SetDynamicTreeDic leaves no keys, so even layer 8, otherwise held by key 256,
    // finds no tree.
    FastPhysicsManager::Init();
    Item("a", 8, V(0, 0), V(1, 1));
    EXPECT_EQ(asserts.size(), ExpectedAsserts(1));
    EXPECT_EQ(errors.size(), 1u);
}

}  // namespace
}  // namespace sim::test
