// The beginner guide's level end on two peers: one request per scene, the scene load on the same
// tick everywhere, the prologue reported, and the player's state carried to the second stage.
#include <gtest/gtest.h>

#include "battle/level/LevelPeers.h"
#include "core/utils/UtilsMath.h"
#include "battle/match/modes/BeginnerGuideCustomTandemManager.h"
#include "battle/match/modes/GuideTriggerManager.h"
#include "net/messages/AllMessages.h"
#include "sim/lockstep/SimulationServerCommunicator.h"

namespace match {
namespace {

using battle::level::BaseTrigger;
using battle::level::ChangeSceneType;
using battle::level::TriggerType;
using sim::FP;

// One recorded scene load. The tick is the simulation tick of the peer that asked, so loads made
// by different peers can be compared for being simultaneous.
struct Load {
    int peer;
    int tick;
    std::string scene;
    friend bool operator==(const Load&, const Load&) = default;
};

// The fixture is itself the scene services of both peers: whatever the managers ask for lands in
// its vectors, and PeerId() tells which peer was being stepped at that moment.
class GuideLevel : public battle::level::test::LevelPeers, public BattleSceneServices {
protected:
    std::string ActiveSceneName() override { return scene; }
    void LoadScene(const std::string& name) override { loads.push_back({PeerId(), sim::TandemManager::Ticks(), name}); }
    std::string LocalUserId() override { return "u" + std::to_string(PeerId()); }
    // Messages of other types are dropped, so an empty `sent` only means that no prologue was
    // reported.
    void Send(const std::shared_ptr<net::BaseProtocol>& message) override {
        if (auto done = std::dynamic_pointer_cast<net::C2S_PrologueSuccess>(message)) sent.push_back(done);
    }
    // Holds only while a peer is being stepped; whatever is not peer `a` counts as 2.
    int PeerId() { return Current() == &a ? 1 : 2; }

    // The services, the trigger factory and the listener are all in place before Start, so nothing
    // the peers do while they are set up goes unrecorded.
    void SetUp() override {
        battle::level::test::LevelPeers::SetUp();
        CustomTandemManager::services = this;
        makeTriggers = [](engine::GameObject& o) -> battle::level::TriggerManager& { return o.AddComponent<GuideTriggerManager>(); };
        // The dispatcher is one instance for the process, so both peers' events arrive here and
        // are counted apart by PeerId().
        listeners.emplace_back("BeginnerGuideEventOnTreasureTriggerRegister",
                               core::EventDispatcher::Instance().AddListener("BeginnerGuideEventOnTreasureTriggerRegister",
                                                                             [this](const core::EventArgs&) { ++registered[PeerId()]; }));
        Start([this](battle::level::test::Peer& p, engine::Scene& s) {
            Add(p, s, "Chest", sim::TDVector2(FP(4), FP(0))).AddComponent<BaseTrigger>().triggerType = TriggerType::Treasure;
        });
    }
    // The services pointer and PlayerDataDic are static. Left alone, the first would point at a
    // destroyed fixture and the second would hand its data to the next test.
    void TearDown() override {
        CustomTandemManager::services = nullptr;
        BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
        battle::level::test::LevelPeers::TearDown();
    }
    // Both peers ask for the level end twice at tick `at`, and run on for two seconds.
    void EndLevelAt(int at) {
        // `at` is captured by copy because `script` is a member and outlives this call.
        script = [at](battle::level::test::Peer& p, int tick) {
            if (tick != at) return;
            p.triggers->ChangeScene(nullptr, ChangeSceneType::AutoChangeScene);
            p.triggers->ChangeScene(nullptr, ChangeSceneType::AutoChangeScene);
        };
        // At 20 ms a tick two seconds are 100 ticks, and 10 more are slack: a request at tick 40
        // runs to tick 150.
        RunTo(at + 2 * 1000 / 20 + 10);
    }

    std::string scene = GuideTriggerManager::kStage1;
    std::vector<Load> loads;
    std::vector<std::shared_ptr<net::C2S_PrologueSuccess>> sent;
    std::map<int, int> registered;
};

TEST_F(GuideLevel, OneLevelEndPerSceneLoadsTheLobbyOnTheSameTickOnEveryPeer) {
    // Seeded so that the check further down can show that going to the lobby drops the carried
    // state.
    BeginnerGuideCustomTandemManager::PlayerDataDic = battle::PlayerDataMap{{1, "carried"}};
    EndLevelAt(40);
    // Two peers asked twice each, so four requests must give two loads. An ASSERT, because the
    // next lines index the vector.
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].scene, "Lobby");
    EXPECT_EQ(loads[1].scene, "Lobby");
    EXPECT_NE(loads[0].peer, loads[1].peer);
    EXPECT_EQ(loads[0].tick, loads[1].tick);
    // 1.2 s of simulation time after the request.
    const int ticks = loads[0].tick - 40;
    // With the line below this pins the first tick at which 1.2 s have passed: at 20 ms a tick, 60
    // ticks make 1200 ms and 59 only 1180.
    EXPECT_GE(FP(ticks) * sim::TandemManager::DeltaTime(), core::Utils::ToMilliFP(1200));
    EXPECT_LT(FP(ticks - 1) * sim::TandemManager::DeltaTime(), core::Utils::ToMilliFP(1200));
    // The base's once-per-scene flag is the guide's.
    EXPECT_TRUE(a.triggers->IsChangeScene());
    EXPECT_TRUE(b.triggers->IsChangeScene());
    EXPECT_FALSE(BeginnerGuideCustomTandemManager::PlayerDataDic);
    EXPECT_TRUE(sent.empty());
    // The single chest registers once on each peer.
    EXPECT_EQ(registered, (std::map<int, int>{{1, 1}, {2, 1}}));
}

TEST_F(GuideLevel, ThePrologueIsReportedBeforeTheLobby) {
    scene = GuideTriggerManager::kPrologue;
    EndLevelAt(40);
    // One report per peer, although each asked for the end twice; the order shows that peer 1 is
    // stepped first.
    ASSERT_EQ(sent.size(), 2u);
    EXPECT_EQ(sent[0]->uid, "u1");
    EXPECT_EQ(sent[1]->uid, "u2");
    EXPECT_TRUE(sent[0]->isProloguesuccess);
    EXPECT_EQ(sent[0]->materialId, 2);
    EXPECT_EQ(sent[0]->num, 0);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].scene, "Lobby");
}

TEST_F(GuideLevel, OtherScenesEndWithoutALoad) {
    scene = GuideTriggerManager::kStage2;
    EndLevelAt(40);
    EXPECT_TRUE(loads.empty());
}

TEST_F(GuideLevel, TheNextStageCarriesTheLocalPlayersState) {
    script = [](battle::level::test::Peer& p, int tick) {
        if (tick == 30) p.triggers->MasterClientChangeToNextScene(true);
    };
    // Five ticks after the request are enough: this change does not wait the 1.2 s of a level end,
    // which would last until about tick 90.
    RunTo(35);
    ASSERT_EQ(loads.size(), 2u);
    EXPECT_EQ(loads[0].scene, GuideTriggerManager::kStage2);
    ASSERT_TRUE(BeginnerGuideCustomTandemManager::PlayerDataDic);
    EXPECT_FALSE(BeginnerGuideCustomTandemManager::PlayerDataDic->empty());
}

// The engine's pause hook, called here by hand.
struct PausableGuide final : BeginnerGuideCustomTandemManager {
    using BeginnerGuideCustomTandemManager::OnApplicationPause;
};

// Time the application spends in the background is not caught up on return.
TEST(GuideApplicationPause, StopsThePlayClockAndGoesOnFromWhereItStopped) {
    // The clock only moves when the test adds to it. The hook holds it by reference, so the hook
    // is cleared at the end, before this variable goes.
    std::int64_t nowMs = 1000;
    sim::TandemManager::realTimeMs = [&nowMs] { return nowMs; };
    {
        sim::test::FakeRoom room;
        sim::test::TestWorld world;
        engine::GameObject& o = world.World().CreateObject("Manager", world.AddScene("BeginnerGuide"));
        o.AddComponent<sim::MySimulationServerCommunicator>();
        auto& manager = o.AddComponent<sim::MyTandemManager>();
        manager.services.room = &room;
        room.players = {{1, "me", true}};
        world.Frame();
        sim::TandemManager::IsNewServer = true;
        manager.SetPlayTime(0);
        PausableGuide guide;
        nowMs += 100;
        const int before = manager.ServerTick();
        guide.OnApplicationPause(true);
        // A minute would be 3000 ticks if the clock kept running.
        nowMs += 60000;
        EXPECT_EQ(manager.ServerTick(), before);
        guide.OnApplicationPause(false);
        EXPECT_EQ(manager.ServerTick(), before);
        nowMs += 40;
        // 40 ms at 20 ms a tick are exactly two ticks, so none of the minute in the background is
        // added.
        EXPECT_EQ(manager.ServerTick(), before + 2);
        manager.StopSendTask();
    }
    sim::TandemManager::IsNewServer = false;
    sim::TandemManager::isReconnectState = false;
    sim::TandemManager::realTimeMs = nullptr;
}

TEST(GuideProviders, FixedAnswersForTheGuidesHero) {
    BeginnerGuideCustomTandemManager m;
    EXPECT_EQ(m.GetPlayerPrefabName(1), "BloodMage");
    EXPECT_EQ(m.GetPlayerOutEffect(1), "0");
    EXPECT_EQ(m.GetPlayerAIBehaviour(1), "NormalPlayerAITree");
    EXPECT_EQ(m.GetPlayerConnection(1), sim::PlayerConnection::Normal);
    EXPECT_FALSE(m.GetPlayerProerptyConfig(1));
    EXPECT_FALSE(m.GetPlayerDataDic(1));
    // Starts as an engaged, empty list, so the check below proves that GetTalent resets it and
    // does not merely leave it alone.
    std::optional<std::vector<battle::AdditionRowPtr>> additions = std::vector<battle::AdditionRowPtr>{};
    EXPECT_FALSE(m.GetTalent(nullptr, 1, additions));
    EXPECT_FALSE(additions);
    // The map is keyed by 3 but asked for with player 1: the whole map comes back, not one
    // player's entry.
    BeginnerGuideCustomTandemManager::PlayerDataDic = battle::PlayerDataMap{{3, "x"}};
    ASSERT_TRUE(m.GetPlayerDataDic(1));
    EXPECT_EQ(m.GetPlayerDataDic(1)->at(3), "x");
    BeginnerGuideCustomTandemManager::PlayerDataDic.reset();
}

}  // namespace
}  // namespace match
