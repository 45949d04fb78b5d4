#pragma once
// A headless engine world for manager tests: a temp asset folder with empty scene files, a
// manual clock, a room state double and a test relay that plays the room server for several
// peers in one process.

#include <chrono>
#include <atomic>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <algorithm>
#include <mutex>
#include <unistd.h>
#include <vector>

#include "LockstepTestSupport.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/World.h"
#include "sim/input/SyncedData.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyTandemManager.h"

namespace sim::test {

class TestWorld {
public:
    TestWorld() {
        static std::atomic<int> counter{0};
        root_ = std::filesystem::temp_directory_path() /
                ("lockstep_test_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root_ / "Assets" / "Scenes");
        store_ = std::make_unique<engine::AssetStore>(root_.string());
        world_ = std::make_unique<engine::World>(clock_);
        world_->SetAssetStore(store_.get());
    }
    ~TestWorld() {
        world_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }
    engine::World& World() { return *world_; }
    engine::ManualClock& Clock() { return clock_; }

    engine::Scene& AddScene(const std::string& name) {
        std::ofstream(root_ / "Assets" / "Scenes" / (name + ".scene")) << R"({"objects": []})";
        return world_->LoadScene(name, engine::LoadMode::Additive);
    }
    void Frame(double seconds = 0.02) {
        clock_.Advance(seconds);
        world_->RunFrame();
    }

private:
    std::filesystem::path root_;
    engine::ManualClock clock_;
    std::unique_ptr<engine::AssetStore> store_;
    std::unique_ptr<engine::World> world_;
};

class FakeRoom final : public IRoomState {
public:
    bool InRoom() const override { return inRoom; }
    std::vector<RoomPlayer> PlayerList() const override { return players; }
    bool HasSessionManager() const override { return sessionManager; }
    int RoleCount() const override { return roleCount; }
    int RandomSeed() const override { return seed; }
    std::int64_t StartTime() const override { return 0; }
    std::string SyncedDataSceneName() const override { return syncedScene; }
    PlayerConnection GetPlayerConnection(std::uint8_t id) const override {
        const auto it = connections.find(id);
        return it == connections.end() ? PlayerConnection::Normal : it->second;
    }
    std::optional<std::string> GetPlayerName(std::uint8_t id) const override {
        const auto it = names.find(id);
        if (it == names.end()) return std::nullopt;
        return it->second;
    }
    bool IsLoadSingleRecord() const override { return loadSingleRecord; }

    std::atomic<bool> inRoom{true};
    std::vector<RoomPlayer> players;
    bool sessionManager = false;
    int roleCount = 0;
    int seed = 12345;
    std::string syncedScene;
    std::map<std::uint8_t, PlayerConnection> connections;
    std::map<std::uint8_t, std::string> names;
    bool loadSingleRecord = false;
};

// Plays the room server for several peers: events other than input records go to every peer
// (the sender included) at the next Flush; input records queue per sender, and each ServerTick
// relays one record per player (the oldest queued, or an empty one) stamped with the server's
// tick and the active mask, as the room server does.
class TestRelay {
public:
    class Endpoint final : public ICommunicator {
    public:
        Endpoint(TestRelay& relay, int actor) : relay_(relay), actor_(actor) {}
        int RoundTripTime() override { return 0; }
        void OpRaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool, std::span<const int>) override {
            relay_.Raise(actor_, code, message);
        }
        void OpRaiseEventInThread(std::uint8_t code, std::span<const std::uint8_t> message, std::span<const int> to) override {
            OpRaiseEvent(code, message, true, to);
        }
        void EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) override {}
        void AddEventListener(OnEventReceived a, OnEventReceived) override { listener = std::move(a); }
        void Close() override { listener = nullptr; }
        bool IsRoomCommunicator() const override { return true; }
        OnEventReceived listener;
        int Actor() const { return actor_; }

    private:
        TestRelay& relay_;
        int actor_;
    };

    explicit TestRelay(std::vector<int> actors) : actors_(std::move(actors)) {
        for (int i = 0; i < static_cast<int>(actors_.size()); ++i) mask_ |= 1 << i;
    }

    std::unique_ptr<ICommunicator> Connect(int actor) {
        auto e = std::make_unique<Endpoint>(*this, actor);
        endpoints_.push_back(e.get());
        return e;
    }
    void Forget(int actor) {
        std::erase_if(endpoints_, [actor](Endpoint* e) { return e->Actor() == actor; });
    }

    // Called with (recipient actor, record) before a relayed record is encoded for that peer.
    std::function<void(int, SyncedData&)> tamper;

    void ServerTick() {
        for (int actor : actors_) {
            auto& queue = records_[actor];
            SyncedData r;
            if (!queue.empty()) {
                std::size_t offset = 0;
                if (!r.Decode(queue.front(), offset)) r.Init(static_cast<std::uint8_t>(actor), 0, sceneName);
                queue.pop_front();
            } else {
                r.Init(static_cast<std::uint8_t>(actor), 0, sceneName);
            }
            r.tick = serverTick_;
            r.activePlayer = mask_;
            for (Endpoint* e : endpoints_) {
                SyncedData copy;
                r.CopyTo(copy);
                copy.dropPlayer = false;
                if (tamper) tamper(e->Actor(), copy);
                std::vector<std::uint8_t> bytes;
                copy.Encode(bytes);
                pending_.push_back({e, SendCode, std::move(bytes), actor});
            }
        }
        ++serverTick_;
    }
    void Flush() {
        while (!pending_.empty()) {
            Pending p = std::move(pending_.front());
            pending_.pop_front();
            if (std::find(endpoints_.begin(), endpoints_.end(), p.to) == endpoints_.end()) continue;
            if (p.to->listener) p.to->listener(p.code, p.bytes, p.sender);
        }
    }
    int ServerTickCount() const { return serverTick_; }
    std::string sceneName = "Peer";

private:
    struct Pending {
        Endpoint* to;
        std::uint8_t code;
        std::vector<std::uint8_t> bytes;
        int sender;
    };
    void Raise(int actor, std::uint8_t code, std::span<const std::uint8_t> message) {
        std::lock_guard lock(mutex_);
        if (code == SendCode) {
            records_[actor].emplace_back(message.begin(), message.end());
            return;
        }
        for (Endpoint* e : endpoints_) pending_.push_back({e, code, {message.begin(), message.end()}, actor});
    }

    std::mutex mutex_;
    std::vector<int> actors_;
    int mask_ = 0;
    int serverTick_ = 0;
    std::vector<Endpoint*> endpoints_;
    std::map<int, std::deque<std::vector<std::uint8_t>>> records_;
    std::deque<Pending> pending_;
};

// Frames until both peers' locksteps run (at least 50 frames, waiting for their physics each
// time, and on a loaded machine for up to 10 s, since the start's retries go by real time);
// true when both run.
inline bool StartPeers(TestWorld& world, TestRelay& relay, MyTandemManager* a, MyTandemManager* b) {
    const auto running = [a, b] {
        for (MyTandemManager* m : {a, b}) {
            if (!m->Lockstep() || m->Lockstep()->State() != SimulationState::RUNNING) return false;
        }
        return true;
    };
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    for (int i = 0; !running() && (i < 50 || std::chrono::steady_clock::now() < deadline); ++i) {
        for (MyTandemManager* m : {a, b}) {
            if (m->Lockstep()) m->Lockstep()->WaitPhysics();
        }
        world.Frame();
        relay.Flush();
    }
    return running();
}

// One block of a two-peer run: rounds of sends (each peer, then one server tick), then each peer
// runs every tick it can, then a frame for deferred destroys and the managers' physics polls.
inline void RunPeersBlock(TestWorld& world, TestRelay& relay, MyTandemManager* a, MyTandemManager* b, int rounds) {
    for (int i = 0; i < rounds; ++i) {
        a->NewSend();
        b->NewSend();
        relay.ServerTick();
        relay.Flush();
    }
    for (MyTandemManager* m : {a, b}) {
        m->Activate();
        while (m->Lockstep()->NewUpdate(true)) {
        }
    }
    relay.Flush();
    world.Frame();
    relay.Flush();
}

}  // namespace sim::test
