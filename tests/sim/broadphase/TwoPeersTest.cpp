// Two simulations in one process, each with its own broadphase: an item of one peer is never
// found by the other peer's casts, and each broadphase answers to its own lockstep.

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDTransform2D.h"

namespace sim::test {
namespace {

constexpr int CrateLayer = 9;

// Casts a box over both crates every tick, queued (the lockstep steps asynchronously) and at
// once, and keeps the names it found.
class Looker final : public TandemBehaviour {
public:
    std::vector<std::string> queued;
    std::vector<std::string> immediate;
    std::vector<const IPhysicsLockstep*> lockstepSeen;
    void OnSyncedUpdate() override {
        lockstepSeen.push_back(FastPhysicsManager::Lockstep());
        FastPhysicsManager::BoxCastAllInThread(
            TDVector2::zero, TDVector2(FP(20), FP(20)),
            [this](FastPhysicsItems items) {
                for (FastPhysicsItem* item : items) queued.push_back(item->GetGameObject().Name());
            },
            1 << CrateLayer);
        for (FastPhysicsItem* item : FastPhysicsManager::BoxCastAll(TDVector2::zero, TDVector2(FP(20), FP(20)), 1 << CrateLayer)) {
            immediate.push_back(item->GetGameObject().Name());
        }
    }
};

TEST(BroadphaseOfTwoPeers, EachPeersItemIsFoundByThatPeersCastsOnly) {
    TandemManager::IsNewServer = true;
    AbstractLockstep::IsAsyncUpdateByDefault = true;
    FastPhysicsManager::LockstepHooks& hooks = FastPhysicsManager::Hooks();
    hooks.treeKeys = {1 << CrateLayer};
    TestWorld world;
    TestRelay relay({1, 2});
    std::map<std::string, FakeRoom> rooms;
    std::map<std::string, MyTandemManager*> managers;
    std::map<std::string, Looker*> lookers;
    int actor = 0;
    for (const std::string name : {"A", "B"}) {
        ++actor;
        engine::Scene& scene = world.AddScene("Peer" + name);
        engine::GameObject& crate = world.World().CreateObject("Crate" + name, scene);
        crate.SetLayer(CrateLayer);
        // Peer B's crate lies off centre: its own peer finds it, peer A's cast covers it too.
        crate.AddComponent<TDTransform2D>().SetPosition(TDVector2(FP(name == "A" ? 0 : 4), FP::Zero));
        crate.AddComponent<FastPhysicsItem>().SetSize(TDVector2(FP::One, FP::One));
        lookers[name] = &world.World().CreateObject("Looker", scene).AddComponent<Looker>();
        FakeRoom& room = rooms[name];
        room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        room.syncedScene = "Peer";
        auto& manager = world.World().CreateObject("Manager", scene).AddComponent<MyTandemManager>();
        manager.services.room = &room;
        manager.services.broadphase = &hooks;
        manager.services.makeRoomCommunicator = [&relay, actor] { return relay.Connect(actor); };
        managers[name] = &manager;
    }
    ASSERT_TRUE(StartPeers(world, relay, managers["A"], managers["B"]));
    for (int i = 0; i < 5; ++i) RunPeersBlock(world, relay, managers["A"], managers["B"], 2);

    for (const std::string name : {"A", "B"}) {
        SCOPED_TRACE("peer " + name);
        const Looker& looker = *lookers[name];
        ASSERT_GE(looker.immediate.size(), 5u);
        EXPECT_EQ(looker.immediate, std::vector<std::string>(looker.immediate.size(), "Crate" + name));
        // Every queued cast was answered, by this peer's trees.
        ASSERT_GE(looker.queued.size(), looker.immediate.size() - 1);
        EXPECT_EQ(looker.queued, std::vector<std::string>(looker.queued.size(), "Crate" + name));
        EXPECT_EQ(looker.lockstepSeen, std::vector<const IPhysicsLockstep*>(looker.lockstepSeen.size(), managers[name]));
    }

    // An item that goes while the other peer runs leaves its own peer's broadphase.
    managers["B"]->Activate();
    world.World().DestroyImmediate(*world.World().Find("CrateA"));
    managers["A"]->Activate();
    EXPECT_TRUE(FastPhysicsManager::BoxCastAll(TDVector2::zero, TDVector2(FP(20), FP(20)), 1 << CrateLayer).empty());
    managers["B"]->Activate();
    EXPECT_EQ(FastPhysicsManager::BoxCastAll(TDVector2::zero, TDVector2(FP(20), FP(20)), 1 << CrateLayer).size(), 1u);

    // Each peer's broadphase goes with its manager; the other keeps running on its own.
    world.World().DestroyImmediate(managers["A"]->GetGameObject());
    managers["B"]->Activate();
    ASSERT_TRUE(FastPhysicsManager::IsInitialized());
    const auto left = FastPhysicsManager::BoxCastAll(TDVector2::zero, TDVector2(FP(20), FP(20)), 1 << CrateLayer);
    ASSERT_EQ(left.size(), 1u);
    EXPECT_EQ(left[0]->GetGameObject().Name(), "CrateB");
    world.World().DestroyImmediate(managers["B"]->GetGameObject());
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());
    hooks.treeKeys.clear();
    TandemManager::IsNewServer = false;
}

}  // namespace
}  // namespace sim::test
