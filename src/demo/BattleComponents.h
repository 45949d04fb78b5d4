#pragma once
// The components of the demonstration battle.
//
//   Pilot           one per lockstep player: a dynamic circle steered by its player's input
//                   (direction, dash), picking up crates within reach through a broadphase
//                   cast; a bot fills the local player's input.
//   Crate           a dynamic box the director drops at a random spot, worth a random value,
//                   gone after a random lifetime (a simulation timer) unless picked up first.
//   Director        the battle's general component: drops crates on a repeating timer, blows
//                   random gusts at them, and records the state at the start of every tick.
//
// Input keys (bytes, the contract between the writer and every reader):
//   1 move direction (TDVector2, each axis -1, 0 or 1), 2 dash (bool), 200 hash trail (bytes).

#include <cstdint>
#include <random>
#include <vector>

#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/math/TDVector2.h"

namespace sim {
class FastPhysicsItem;
}

namespace demo {

class DemoBattle;

inline constexpr std::uint8_t kMoveKey = 1;
inline constexpr std::uint8_t kDashKey = 2;
inline constexpr std::uint8_t kTrailKey = 200;

inline constexpr int kPilotLayer = 8;
inline constexpr int kCrateLayer = 9;

class Pilot final : public sim::TandemBehaviour {
public:
    DemoBattle* battle = nullptr;
    int score = 0;
    int pickups = 0;
    bool dashing = false;
    // The bot behind the local player's input (send task only).
    std::uint32_t botSeed = 1;

    void OnSyncedInput() override;
    void OnSyncedUpdate() override;

private:
    void PickUp(sim::FastPhysicsItem* const* items, std::size_t count);

    // Send task.
    std::mt19937 bot_;
    bool botSeeded_ = false;
    int heading_ = 0;
    int headingLeft_ = 0;
    std::vector<std::uint8_t> trail_;
};

class Crate final : public sim::TandemBehaviour {
public:
    DemoBattle* battle = nullptr;
    int value = 1;
    bool gone = false;

    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    // Picked up or expired: out of the game at once, out of the simulation at the next synced
    // update. (A synced destroy from outside a tick, as from a cast's callback, would schedule
    // the body's removal after the object has gone with it.)
    void Remove();

private:
    int lifeTimer_ = -1;
    bool destroyPending_ = false;
};

class Director final : public sim::TandemBehaviour {
public:
    DemoBattle* battle = nullptr;

    void OnSyncedStart() override;
    void OnPreSyncedUpdate() override;

private:
    void DropCrate();
    void Gust();
};

}  // namespace demo
