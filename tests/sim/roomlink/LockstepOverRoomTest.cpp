// Two lockstep managers in this process, each behind its own room client, meeting in one room
// of an in-process devserver: the real path of the match, with the server's clock and the
// managers' server clocks driven by hand. They stay identical tick by tick; one of them leaves
// for a while (the other goes on and sees it away), comes back with a fresh manager, catches up
// on the relay's history and agrees on every tick from the first.

#include <gtest/gtest.h>

#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <random>
#include <thread>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "server/devserver/RoomHarness.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/MyTandemManager.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/math/TDRandom.h"
#include "sim/roomlink/NuvonTandemCommunicator.h"
#include "sim/roomlink/RoomLockstepState.h"
#include "sim/roomlink/RoomServerClock.h"

namespace sim {
namespace {

// A player's piece: its input moves it; a flag draws from the simulation's random stream.
class Walker final : public TandemBehaviour {
public:
    std::mt19937* input = nullptr;  // send task only
    std::int64_t x = 0;
    std::int64_t y = 0;
    int away = 0;

    void OnSyncedInput() override {
        TandemInput::SetInt(1, static_cast<int>((*input)() % 21) - 10);
        TandemInput::SetBool(2, (*input)() % 3 == 0);
    }
    void OnSyncedUpdate() override {
        const int step = TandemInput::GetInt(1);
        if (step != kIntMaxValue) x += step;
        if (TandemInput::GetBool(2) == 2) y += TDRandom::Range(0, 100, RandomSeedType::Normal);
        // The pre-filled warm-up records carry no mask of their own: count from the first real tick.
        if (owner && !owner->isActive && TandemManager::TrueTicks() >= 0) ++away;
    }
};

// Records a fingerprint of the state at the start of every lockstep tick.
class Tracer final : public TandemBehaviour {
public:
    std::vector<Walker*> walkers;
    std::map<int, std::uint64_t> trace;

    void OnPreSyncedUpdate() override {
        std::uint64_t h = 1469598103934665603ULL;
        const auto mix = [&h](std::uint64_t v) {
            h ^= v;
            h *= 1099511628211ULL;
        };
        mix(static_cast<std::uint64_t>(TandemManager::Time().RawValue()));
        TDRandom copy = TDRandom::Stream(RandomSeedType::Normal);
        mix(copy.genrand_int32());
        for (Walker* w : walkers) {
            mix(static_cast<std::uint64_t>(w->x));
            mix(static_cast<std::uint64_t>(w->y));
            mix(static_cast<std::uint64_t>(w->away));
        }
        trace[TandemManager::Instance()->Lockstep()->Ticks()] = h;
    }
};

// Once armed, holds the client's messages from the moment it is in a room (the room's cached
// events follow the join at once), until the manager listens.
class HoldOnJoin final : public room::KelBehaviour {
public:
    using room::KelBehaviour::KelBehaviour;
    bool armed = false;
    void OnJoinedRoom() override {
        if (armed) client().StopReceiveMessage();
    }
};

class LockstepOverRoom : public devserver::test::RoomHarness {
protected:
    struct Peer {
        devserver::test::TestClient* client = nullptr;
        std::unique_ptr<HoldOnJoin> hold;
        std::unique_ptr<RoomLockstepState> state;
        std::string sceneName;
        MyTandemManager* manager = nullptr;
        Tracer* tracer = nullptr;
        std::mt19937 input;
        std::vector<MyTandemManager*> managers;
        std::vector<Tracer*> tracers;
        std::vector<std::string> scenes;
        std::size_t started = 0;
    };

    void SetUp() override {
        RoomHarness::SetUp();
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("roomlink_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "Assets" / "Scenes");
        store_ = std::make_unique<engine::AssetStore>(root_.string());
        world_ = std::make_unique<engine::World>(engineClock_);
        world_->SetAssetStore(store_.get());
        TandemManager::ActiveConfig = std::make_shared<TandemConfig>();
        TandemManager::ActiveConfig->physics2DEnabled = false;
        TandemManager::ActiveConfig->physics3DEnabled = false;
        // Every scene is loaded before any manager runs: a load tells running managers their
        // scene is going (BeforeSceneLoad).
        for (const char* name : {"PeerA", "PeerB", "PeerB2"}) {
            std::ofstream(root_ / "Assets" / "Scenes" / (std::string(name) + ".scene")) << R"({"objects": []})";
            world_->LoadScene(name, engine::LoadMode::Additive);
        }
    }
    void TearDown() override {
        for (Peer* p : {&a, &b}) {
            if (p->state) p->state->Attach(nullptr);
        }
        world_.reset();
        // What listens to the room clients goes before the clients do.
        for (Peer* p : {&a, &b}) {
            p->state.reset();
            p->hold.reset();
        }
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
        RoomHarness::TearDown();
        TandemManager::IsNewServer = false;
        TandemManager::ActiveConfig = std::make_shared<TandemConfig>();
    }

    static room::RoomOptions Options() {
        room::RoomOptions o;
        o.PlayerTtl = 60000;
        o.CustomRoomProperties.Set(std::string("randomSeed"), std::int32_t{4242});
        o.CustomRoomProperties.Set(std::string("SyncedDataSceneName"), std::string("T1"));
        o.CustomRoomProperties.Set(std::string("stepDeltaTime"), std::int32_t{20});
        o.CustomRoomProperties.Set(std::string("playTime"), std::int32_t{0});
        return o;
    }

    void Enter(Peer& p, const std::string& uid, unsigned inputSeed) {
        p.client = &Login(uid);
        p.hold = std::make_unique<HoldOnJoin>(p.client->peer);
        p.input.seed(inputSeed);
        ASSERT_TRUE(Join(*p.client, "r", Options()));
    }

    // A manager in a scene of its own, made before any manager runs and left inactive. (A
    // manager made while another runs would take over the process-wide simulation state
    // without saving the running one's.)
    void PrepareManager(Peer& p, const std::string& sceneName) {
        engine::Scene& scene = *world_->GetScene(sceneName);
        engine::GameObject& managerObject = world_->CreateObject("Manager", scene);
        managerObject.SetActive(false);
        p.managers.push_back(&managerObject.AddComponent<MyTandemManager>());
        p.tracers.push_back(&world_->CreateObject("Tracer", scene).AddComponent<Tracer>());
        p.scenes.push_back(sceneName);
    }

    // The peer's next prepared manager starts; the messages flow again once it listens.
    void StartManager(Peer& p) {
        p.client->peer.StopReceiveMessage();
        p.state = std::make_unique<RoomLockstepState>(p.client->peer);
        const std::size_t n = p.started++;
        p.manager = p.managers.at(n);
        p.tracer = p.tracers.at(n);
        p.sceneName = p.scenes.at(n);
        engine::Scene& scene = *world_->GetScene(p.sceneName);
        room::NetworkingPeer& peer = p.client->peer;
        Peer* self = &p;
        p.manager->services.room = p.state.get();
        p.manager->services.makeRoomCommunicator = [&peer] { return std::make_unique<NuvonTandemCommunicator>(peer); };
        p.manager->services.makeServerClock = [this] {
            return std::make_unique<RoomServerClock>(RoomServerClock::Source{
                [this] { return clock.NowMs(); }, [] { return 0; }, [this] { return clock.NowMs(); }, [] { return true; }});
        };
        p.manager->services.getInstantiatePlayerObject = [this, self, &scene](TDPlayer&) {
            engine::GameObject& o = world_->CreateObject("Walker", scene);
            Walker& w = o.AddComponent<Walker>();
            w.input = &self->input;
            self->tracer->walkers.push_back(&w);
            return &o;
        };
        p.state->Attach(p.manager);
        p.manager->GetGameObject().SetActive(true);
        world_->RunFrame();  // the manager starts: its communicator listens
        peer.StartReceiveMessage();
    }

    void StopManager(Peer& p) {
        p.state->Attach(nullptr);
        world_->UnloadScene(p.sceneName);
        p.manager = nullptr;
        p.tracer = nullptr;
    }

    // One tick of time: the server's clock, the peers' server clocks and the frame clock.
    void Step() {
        clock.Advance(20);
        engineClock_.Advance(0.02);
        Pump();
        world_->RunFrame();
        // Slower than the ticks: the send tasks (real time) get a record into every few ticks.
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }

    bool RunUntil(const std::function<bool()>& done, int maxSteps = 4000) {
        for (int i = 0; i < maxSteps && !done(); ++i) Step();
        return done();
    }

    static int Ticks(const Peer& p) { return p.manager && p.manager->Lockstep() ? p.manager->Lockstep()->Ticks() : 0; }

    static void ExpectSameTrace(const Peer& x, const Peer& y, std::size_t atLeast) {
        std::size_t common = 0;
        for (const auto& [tick, hash] : x.tracer->trace) {
            const auto it = y.tracer->trace.find(tick);
            if (it == y.tracer->trace.end()) continue;
            ++common;
            ASSERT_EQ(hash, it->second) << "first difference at tick " << tick;
        }
        EXPECT_GE(common, atLeast);
    }

    engine::ManualClock engineClock_;
    std::filesystem::path root_;
    std::unique_ptr<engine::AssetStore> store_;
    std::unique_ptr<engine::World> world_;
    Peer a;
    Peer b;
};

TEST_F(LockstepOverRoom, TwoPeersAgreeAndAReturningPeerCatchesUp) {
    PrepareManager(a, "PeerA");
    PrepareManager(b, "PeerB");
    PrepareManager(b, "PeerB2");
    Enter(a, "u-a", 11);
    Enter(b, "u-b", 22);
    ASSERT_TRUE(PumpUntil([&] { return a.client->peer.playerList().size() == 2; }));
    StartManager(a);
    StartManager(b);
    ASSERT_TRUE(RunUntil([&] { return Ticks(a) > 150 && Ticks(b) > 150; }));
    EXPECT_TRUE(TandemManager::IsNewServer);
    EXPECT_TRUE(a.manager->HasPlayClock()) << "the server's \"playTime\" 0 started the clock";
    ASSERT_EQ(a.tracer->walkers.size(), 2u);
    ExpectSameTrace(a, b, 140);
    EXPECT_NE(a.tracer->walkers[0]->x, 0) << "inputs travelled";

    // b leaves for now; a goes on without it and sees it away.
    b.client->peer.LeaveRoom(true, false);
    StopManager(b);
    const int leftAt = Ticks(a);
    ASSERT_TRUE(RunUntil([&] { return Ticks(a) > leftAt + 60; }));
    EXPECT_GT(a.tracer->walkers[1]->away, 0);

    // b comes back with a new manager: it is owed the whole history and catches up.
    b.hold->armed = true;
    ASSERT_TRUE(b.client->peer.ReJoinRoom("r"));
    ASSERT_TRUE(PumpUntil([&] { return b.client->peer.inRoom(); }));
    StartManager(b);
    // What the reconnection does once the lockstep runs again: announce at once (the room's
    // cache already holds this player's announcement from before, so the lockstep would not).
    b.manager->Lockstep()->ForceSendStart(static_cast<std::uint8_t>(b.client->peer.player()->ID));
    bool sawReconnect = false;
    ASSERT_TRUE(RunUntil([&] {
        sawReconnect = sawReconnect || TandemManager::isReconnectState.load();
        return Ticks(b) > leftAt + 100 && Ticks(a) > leftAt + 100;
    }));
    EXPECT_TRUE(sawReconnect);
    EXPECT_EQ(b.tracer->trace.begin()->first, 0) << "the returning peer simulated from the first tick";
    ExpectSameTrace(a, b, static_cast<std::size_t>(leftAt + 90));
}

}  // namespace
}  // namespace sim
