#pragma once
// A lockstep of four players fed by an in-process relay, for benchmarks that time whole ticks:
// a world with one empty scene "Bench" in a temporary asset folder, the lockstep manager over a
// communicator that only keeps the room-event listener, and one tick = the four players'
// records arriving as room events, then the tick.
//
//   bench::RelayMatch m("my_bench");
//   ... create the scene's objects in m.scene ...
//   m.Start(makePlayerObject, fillRecord);
//   while (...) m.Tick();

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "sim/lockstep/MyTandemManager.h"

namespace bench {

class RelayCommunicator final : public sim::ICommunicator {
public:
    int RoundTripTime() override { return 0; }
    void OpRaiseEvent(std::uint8_t, std::span<const std::uint8_t>, bool, std::span<const int>) override {}
    void OpRaiseEventInThread(std::uint8_t, std::span<const std::uint8_t>, std::span<const int>) override {}
    void EventReceivedInThread(std::uint8_t, std::span<const std::uint8_t>) override {}
    void AddEventListener(sim::OnEventReceived a, sim::OnEventReceived) override { listener = std::move(a); }
    void Close() override {}
    bool IsRoomCommunicator() const override { return true; }
    sim::OnEventReceived listener;
};

class FourPlayerRoom final : public sim::IRoomState {
public:
    bool InRoom() const override { return true; }
    std::vector<sim::RoomPlayer> PlayerList() const override {
        return {{1, "a", true}, {2, "b", false}, {3, "c", false}, {4, "d", false}};
    }
    bool HasSessionManager() const override { return false; }
    int RoleCount() const override { return 4; }
    int RandomSeed() const override { return 7; }
    std::int64_t StartTime() const override { return 0; }
    std::string SyncedDataSceneName() const override { return "Bench"; }
    sim::PlayerConnection GetPlayerConnection(std::uint8_t) const override { return sim::PlayerConnection::Normal; }
    std::optional<std::string> GetPlayerName(std::uint8_t) const override { return std::nullopt; }
};

struct RelayMatch {
    explicit RelayMatch(const std::string& tag) {
        engine::Logger::SetConsoleOutput(false);
        static int counter = 0;
        root = std::filesystem::temp_directory_path() /
               (tag + "_" + std::to_string(::getpid()) + "_" + std::to_string(counter++));
        std::filesystem::create_directories(root / "Assets" / "Scenes");
        std::ofstream(root / "Assets" / "Scenes" / "Bench.scene") << R"({"objects": []})";
        store = std::make_unique<engine::AssetStore>(root.string());
        world = std::make_unique<engine::World>(clock);
        world->SetAssetStore(store.get());
        scene = &world->LoadScene("Bench");
    }
    RelayMatch(const RelayMatch&) = delete;
    RelayMatch& operator=(const RelayMatch&) = delete;
    ~RelayMatch() {
        world.reset();
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Adds the lockstep manager, runs the first frame (start and warm-up), encodes each player's
    // record with `fillRecord` and lets the simulation run.
    void Start(std::function<engine::GameObject*(sim::TDPlayer&)> makePlayerObject,
               const std::function<void(sim::SyncedData&)>& fillRecord) {
        engine::GameObject& m = world->CreateObject("Manager", *scene);
        manager = &m.AddComponent<sim::MyTandemManager>();
        manager->services.room = &room;
        manager->services.makeRoomCommunicator = [this] {
            auto c = std::make_unique<RelayCommunicator>();
            communicator = c.get();
            return c;
        };
        manager->services.getInstantiatePlayerObject = std::move(makePlayerObject);
        clock.Advance(0.02);
        world->RunFrame();
        for (int id = 1; id <= 4; ++id) {
            sim::SyncedData r;
            r.Init(static_cast<std::uint8_t>(id), 0, "Bench");
            r.activePlayer = 15;
            fillRecord(r);
            r.Encode(records[static_cast<std::size_t>(id - 1)]);
        }
        manager->Lockstep()->ForceSetSimulationStateRunning();
    }

    // One relayed tick: the four records arrive, then the tick runs. False when it was refused.
    bool Tick() {
        for (auto& bytes : records) {
            const auto t = static_cast<std::uint32_t>(serverTick);
            for (int i = 0; i < 4; ++i) bytes[static_cast<std::size_t>(i)] = static_cast<std::uint8_t>(t >> (8 * i));
            communicator->listener(sim::SendCode, bytes, bytes[4]);
        }
        ++serverTick;
        return manager->Lockstep()->NewUpdate(true);
    }

    std::filesystem::path root;
    engine::ManualClock clock;
    std::unique_ptr<engine::AssetStore> store;
    std::unique_ptr<engine::World> world;
    engine::Scene* scene = nullptr;
    FourPlayerRoom room;
    sim::MyTandemManager* manager = nullptr;
    RelayCommunicator* communicator = nullptr;
    std::array<std::vector<std::uint8_t>, 4> records;
    int serverTick = 0;
};

}  // namespace bench
