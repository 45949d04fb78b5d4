#pragma once
// Small types shared by the lockstep engine and its manager.

#include <cstdint>
#include <memory>
#include <span>

namespace sim {

class InputDataBase;
class IPhysicsLockstep;
class SyncedData;

enum class SimulationState : int { NOT_STARTED = 0, WAITING_PLAYERS = 1, RUNNING = 2, PAUSED = 3, ENDED = 4 };

// What the engine calls back on the manager (main thread unless said otherwise).
class ILockstepCallbacks {
public:
    virtual ~ILockstepCallbacks() = default;
    // The tick: the records in player order and the tick's active mask; returns whether the game was paused.
    virtual bool OnStepUpdate(std::span<InputDataBase* const> allInputData, int activePlayer) = 0;
    // Send task: fill the local record.
    virtual void GetLocalData(InputDataBase& record) = 0;
    virtual void OnServerGameStarted() = 0;
    virtual void OnGamePaused() = 0;
    virtual void OnGameUnPaused() = 0;
    virtual void OnGameEnded() = 0;
    virtual void OnPlayerDisconnection(std::uint8_t playerId) = 0;
    // Last-record mode (local play): any thread.
    [[nodiscard]] virtual bool IsUseLastTick() const = 0;
};

// Work that runs beside the physics task and hands its results over on the main thread after
// it: the broadphase's change and cast jobs, the path-finding jobs. Scheduled after the tick's
// callbacks, asked for completion, then RunAfter once, in registration order.
class ILockstepStepJobs {
public:
    virtual ~ILockstepStepJobs() = default;
    virtual void Schedule() = 0;
    [[nodiscard]] virtual bool IsComplete() const = 0;
    virtual void RunAfter() = 0;
};

// The broadphase as the lockstep manager drives it (it sits above the lockstep and fills this):
// made at match start before any component registers, its jobs first among the step jobs,
// destroyed with the manager.
class ILockstepBroadphase {
public:
    virtual ~ILockstepBroadphase() = default;
    // Creates the broadphase; `lockstep` answers its asynchronous flag from now on.
    virtual void Init(IPhysicsLockstep& lockstep) = 0;
    [[nodiscard]] virtual ILockstepStepJobs& StepJobs() = 0;
    // Harmless when Init never ran.
    virtual void Destroy() = 0;

    // Several simulations in one process: what the running broadphase keeps process-wide (its
    // instance and wiring), taken when its manager is swapped out and put back when it returns.
    // Putting back a null state leaves the process without a broadphase.
    class ProcessState {
    public:
        virtual ~ProcessState() = default;
    };
    [[nodiscard]] virtual std::shared_ptr<ProcessState> SaveProcessState() { return nullptr; }
    virtual void LoadProcessState(const std::shared_ptr<ProcessState>& state) { (void)state; }
};

// Where the single-player and replay savers take each simulated tick's records (match flow).
class ISyncedDataSink {
public:
    virtual ~ISyncedDataSink() = default;
    // The caller keeps the records.
    virtual void SetSyncedData(std::span<SyncedData* const> records, int referenceTick) = 0;
};

}  // namespace sim
