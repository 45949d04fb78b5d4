#pragma once
// The walk in a lockstep match: the map's simulated manager runs the walk's clock, and every
// player's map figure sends its owner's other message and reads every owner's record on every
// peer. The local message is set inside the tick and sent from the send task, so it is kept
// under a lock.

#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <utility>

#include "battle/bigmap/BigMapManagers.h"
#include "battle/bigmap/BigMapWalk.h"
#include "sim/lockstep/TandemBehaviour.h"

namespace battle::bigmap {

class BigMapLocalInput {
public:
    // Stamped with the tick it was set on (at least 1): sent on every tick until replaced.
    void Set(const std::string& message, int tick);
    [[nodiscard]] std::pair<std::string, int> Get() const;

private:
    mutable std::mutex mutex_;
    std::string message_;
    int tick_ = 0;
};

// The simulation time in milliseconds.
int64_t SimulationMs();

// The map HUD's events on the game's bus, for the walk's services left unset:
// "BigMapEventOnShowPathBtn" (object names, actions, directions: three vectors of one length),
// "BigMapEventOnHidePathBtn", "BigMapEventOnShowLevelInfo" (scene name, entry action, cell) and
// "BigMapEventOnPlayerSelect" (lockstep index). The actions put their message into `local`.
void RaiseHudEvents(BigMapWalkServices& services, BigMapLocalInput& local);

// The map manager's simulated part (a general component of the map scene).
class BigMapTandemWalk : public sim::TandemBehaviour {
public:
    // Set before the match starts. The walk's services are completed with the lockstep's
    // deciding player, arbitration flag, players and the local input.
    BigMapData* map = nullptr;
    engine::Random* rng = nullptr;
    BigMapWalkServices services;
    BigMapStart start;
    BigMapLocalInput local;

    [[nodiscard]] BigMapWalk* Walk() { return walk_.get(); }
    void OnSyncedInput() override {}
    void OnSyncedStart() override;
    void OnPreSyncedUpdate() override;

private:
    std::unique_ptr<BigMapWalk> walk_;
};

// One player's map figure.
// Tells the panels when the local peer gains or loses the deciding role
// ("BigMapEventOnArbitrationPlayerChange", once per change).
class BigMapProcessBehaviour : public sim::TandemBehaviour {
public:
    void OnSyncedInput() override {}
    void OnSyncedStart() override;
    void OnSyncedUpdate() override;
    BigMapProcessManager watcher;
};

class BigMapCharacterBehaviour : public sim::TandemBehaviour {
public:
    BigMapTandemWalk* manager = nullptr;
    BigMapCharacter character;
    void OnSyncedInput() override;
    void OnPreSyncedUpdate() override;
};

}  // namespace battle::bigmap
