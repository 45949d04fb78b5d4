#pragma once
// The demonstration battle: a deterministic match that exercises the lockstep end to end.
// Every peer builds the same scene: an arena of four walls, the director, and one pilot per
// lockstep player (made by the manager through getInstantiatePlayerObject); crates are
// instantiated inside the simulation. Moving bodies, broadphase casts, random draws and
// simulation timers all feed the state whose hash every peer compares every tick (DesyncWatch).
//
// One battle per process: the broadphase is process-wide. The battle sets its tree keys; the
// lockstep manager makes it at match start and destroys it with itself.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "demo/BattleState.h"
#include "demo/DesyncWatch.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyTandemManager.h"

namespace engine {
class GameObject;
class Scene;
class World;
}  // namespace engine

namespace demo {

struct BattleOptions {
    // Where the desync report goes; empty: no file.
    std::string reportPath;
    // Seeds the local bot's input (input is outside the simulation: any value is fine).
    std::uint32_t botSeed = 1;
    // Developer aid for tests: at this tick the local peer nudges its first pilot outside the
    // rules, so that the peers disagree from the next tick on. -1: never.
    int perturbTick = -1;
};

class DemoBattle {
public:
    static constexpr int kMaxCrates = 12;
    static constexpr int kArenaHalf = 16;

    // Builds the battle in scene (which becomes the active scene: the simulation instantiates
    // into it); the manager starts at the world's next frame. services: the room, communicator
    // and clock of the caller (the player factory is the battle's). The world must outlive the
    // battle, whose destruction takes every object of the scene with it.
    DemoBattle(engine::World& world, engine::Scene& scene, sim::LockstepServices services, BattleOptions options);
    ~DemoBattle();
    DemoBattle(const DemoBattle&) = delete;
    DemoBattle& operator=(const DemoBattle&) = delete;

    [[nodiscard]] sim::MyTandemManager& Manager() const { return *manager_; }
    [[nodiscard]] DesyncWatch& Watch() { return watch_; }
    [[nodiscard]] const BattleOptions& Options() const { return options_; }
    // The last state recorded (the start of the last tick run), tick -1 before any.
    [[nodiscard]] const BattleState& LastState() const { return last_; }
    [[nodiscard]] std::uint64_t LastHash() const { return lastHash_; }

    // Main thread: after each tick's state is recorded, and for each checksum this peer sends.
    std::function<void(const BattleState&, std::uint64_t hash)> onTick;
    std::function<void(int tick, const std::string& md5)> onChecksum;

    // ---- used by the components ----
    [[nodiscard]] engine::GameObject& CrateTemplate() const { return *crateTemplate_; }
    void OnSimulationStart();
    void RecordState();
    int cratesSpawned = 0;
    int cratesAlive = 0;

private:
    engine::GameObject* MakePilot(sim::TDPlayer& player);
    void MakeWall(int cx, int cy, int w, int h);

    engine::World& world_;
    engine::Scene& scene_;
    BattleOptions options_;
    std::shared_ptr<sim::TandemConfig> config_;
    sim::MyTandemManager* manager_ = nullptr;
    engine::GameObject* crateTemplate_ = nullptr;
    DesyncWatch watch_;
    BattleState state_;
    BattleState last_;
    std::uint64_t lastHash_ = 0;
};

}  // namespace demo
