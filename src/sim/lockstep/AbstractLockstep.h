#pragma once
// The lockstep engine between the manager and the network: collects every player's input record
// per tick, decides when a tick can run (every active player's record is there), hands the
// tick's records to the manager, exchanges start, run/pause/end and checksum events, and records
// replays. MyDefaultLockstep adds the background physics step.
//
// Events from the network (main thread) are outside input. Each is decoded with a bound on
// every length it carries; a short or inconsistent one is dropped with a log line, never thrown
// out of the handler, and nothing is allocated from a count before it is checked. Two events
// change the whole match and are checked before they are obeyed:
//   195 (debug mode: the time scale drops to 0) only in a developer build (GAME_DEV_BUILD);
//   197 (pause, run, end) only from an active lockstep player of this room.
//
// Threads: the send task calls UpdateData/UpdateDataReliable (and through it GetLocalData of the
// manager) while the main thread ticks. They share the record pool (locked), the communicator
// (thread-safe by contract), the tick counter (atomic) and nothing else: the send task's encode
// buffer and one-element array are its own.

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <limits>
#include <map>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "sim/input/SyncedData.h"
#include "sim/lockstep/Communicator.h"
#include "sim/lockstep/LockstepTypes.h"
#include "sim/lockstep/SyncedInfo.h"
#include "sim/lockstep/TDPlayer.h"
#include "sim/physics/IPhysicsManager.h"
#include "sim/replay/ReplayRecord.h"

namespace sim {

class Body;

class AbstractLockstep : public IPhysicsLockstep {
public:
    static constexpr int kInitialPlayerCapacity = 4;
    static constexpr std::uint8_t SIMULATION_CODE_PAUSE = 0;
    static constexpr std::uint8_t SIMULATION_CODE_RUN = 1;
    static constexpr std::uint8_t SIMULATION_CODE_END = 3;
    static constexpr int SYNCED_INFO_BUFFER_WINDOW = 3;
    static constexpr int kChecksumInterval = 500;
    // Record ticks from the room count from the end of the pre-filled ticks.
    static constexpr int kServerTickOffset = 15;

    // New lockstep engines step physics on the background task. Each engine keeps its own flag
    // (IsAsyncUpdate), so that the engines of two simulations in one process never see each
    // other's switch while one of them delivers its contact reports.
    static inline std::atomic<bool> IsAsyncUpdateByDefault{true};
    static inline AbstractLockstep* instance = nullptr;

    struct Options {
        float deltaTime = 0.02f;
        ICommunicator* communicator = nullptr;
        IPhysicsManagerBase* physicsManager = nullptr;
        int syncWindow = 0;
        int panicWindow = 100;
        int rollbackWindow = 0;
        ILockstepCallbacks* callbacks = nullptr;
        bool reliableSend = true;
        // Actor numbers of the room's players at construction (empty: everyone).
        std::vector<int> roomActors;
    };

    explicit AbstractLockstep(Options options);
    ~AbstractLockstep() override;
    AbstractLockstep(const AbstractLockstep&) = delete;
    AbstractLockstep& operator=(const AbstractLockstep&) = delete;

    // IPhysicsLockstep
    [[nodiscard]] bool IsAsyncUpdate() const override { return asyncUpdate_.load(); }
    void SetAsyncUpdate(bool value) override { asyncUpdate_.store(value); }

    // ---- players ----
    virtual MyTDPlayer& AddPlayer(std::uint8_t playerId, std::string playerName, bool isLocal, std::uint8_t trueIndex,
                                  int roomIndex, int playerType);
    void RemovePlayer(std::uint8_t playerId);
    void UpdateActivePlayers();
    [[nodiscard]] TDPlayer* FindPlayer(std::uint8_t id) const { return byId_[id]; }
    // Every player in the order they were added.
    [[nodiscard]] const std::vector<std::unique_ptr<MyTDPlayer>>& Players() const { return players_; }
    [[nodiscard]] const std::vector<TDPlayer*>& ActivePlayers() const { return activePlayers_; }
    [[nodiscard]] TDPlayer* LocalPlayer() const { return localPlayer_; }
    [[nodiscard]] bool IsActiveLockstepPlayer(int actor) const;

    // ---- ticks and readiness ----
    [[nodiscard]] int Ticks() const { return ticks_.load(std::memory_order_relaxed); }
    void ForceSetTicks(int n) { ticks_.store(n + 1); }
    [[nodiscard]] int LastSafeTick() const { return lastSafeTick_ - 1 < 0 ? -1 : lastSafeTick_ - 1; }
    [[nodiscard]] virtual int GetRefTick(int t) const { return t; }
    [[nodiscard]] virtual bool IsStepReady(int t) const = 0;
    [[nodiscard]] bool CheckGameIsReady() const;
    // Checks that must all pass before a step (the manager's isReadyToStep among them).
    std::vector<std::function<bool()>> GameIsReady;
    [[nodiscard]] std::span<SyncedData* const> GetTickData(int t);
    [[nodiscard]] InputDataBase* GetInputData(std::uint8_t playerId);

    // ---- running ----
    [[nodiscard]] SimulationState State() const { return simulationState_; }
    void ForceSetSimulationStateRunning() { simulationState_ = SimulationState::RUNNING; }
    void ForceSetSimulationState(SimulationState s) { simulationState_ = s; }
    void Run();
    void Pause();
    void End();
    void RunSimulation(bool firstRun);
    void PauseSimulation();
    void EndSimulation();
    // Every frame in the manager's started state.
    void UpdateStart(bool playClockRunning, double levelTime);
    void CheckGameStart(double levelTime);
    void ForceSendStart(std::uint8_t localActor);
    virtual bool NewUpdate(bool isWaitThread) = 0;
    [[nodiscard]] virtual bool isThreadFinish() const = 0;
    void NewServerInit() {}
    void ForceResetReceiveData() {}

    // ---- sending (send task) ----
    void UpdateData(int tick);
    void UpdateDataReliable(int tick);

    // ---- receiving (main thread) ----
    void OnEventDataReceived(std::uint8_t code, std::span<const std::uint8_t> content, int senderActor);
    void OnEventDataReceivedSpecial(std::uint8_t code, std::span<const std::uint8_t> content, int senderActor);
    // One record handed over in-process, as if received.
    void OnCustomEventDataReceivedSpecial(std::unique_ptr<SyncedData> record);
    // Event 195 with the build's policy made explicit (the handler passes kDevBuild).
    void HandleUnsyncEvent(std::span<const std::uint8_t> content, bool developerBuild);

    // ---- checksums ----
    void SendInfoChecksum(int tick);
    [[nodiscard]] std::string GetChecksumForSyncedInfo() const;
    // The same into `hex`: the text digested and the hex keep their storage between checksums.
    void GetChecksumForSyncedInfo(std::string& hex) const;
    void OnChecksumReceived(const SyncedInfo& info);
    [[nodiscard]] bool ChecksumOk() const { return checksumOk_; }
    [[nodiscard]] const std::array<SyncedInfo, SYNCED_INFO_BUFFER_WINDOW>& SentChecksums() const { return bufferSyncedInfo_; }
    // Called for every checksum this peer sends (tick, hex) and every mismatch found (tick, own, theirs).
    std::function<void(int, const std::string&)> onChecksumSent;
    std::function<void(int, const std::string&, const std::string&)> onChecksumMismatch;

    // ---- debug mode (event 195) ----
    [[nodiscard]] bool IsDebugging() const { return isDebugging_; }
    void EnterDebugMode(int tick);
    // Shows the debug record controller with its title; the time scale is set to 0 by the caller.
    std::function<void(const std::string& title)> onEnterDebugMode;

    // ---- bodies and disconnections ----
    void Destroy(Body* body);
    void ReportPlayerDisconnection(int tick, std::uint8_t playerId) { playersDisconnect_[tick].push_back(playerId); }

    // ---- replay ----
    [[nodiscard]] ReplayMode Mode() const { return replayMode_; }
    std::shared_ptr<ReplayRecord> replayRecord;
    // Record mode only: the record with the running players' template paths and property
    // configs and the battle's seed.
    // False, with a log line, when the record saver could not keep the record.
    bool SaveRecord();
    bool SaveRecord(const ReplaySource& source);
    // Single-player and replay savers (match flow).
    ISyncedDataSink* singlePlayerSink = nullptr;
    ISyncedDataSink* replaySaverSink = nullptr;

    // ---- misc ----
    std::string curSceneName;
    [[nodiscard]] const std::string& CurSceneName() const { return curSceneName; }
    [[nodiscard]] bool IsUseLastTick() const { return callbacks_ && callbacks_->IsUseLastTick(); }
    [[nodiscard]] ICommunicator* Communicator() const { return communicator_; }
    [[nodiscard]] IPhysicsManagerBase* PhysicsManager() const { return physicsManager_; }
    [[nodiscard]] bool IsSendCodeFromServer() const { return isSendCodeFromServer_; }
    [[nodiscard]] float DeltaTime() const { return deltaTime_; }
    virtual void Clean() {}

protected:
    void AfterStepUpdate(int t, int ref);
    void BeforeStepUpdate(int t, int ref);
    void ExecuteDelegates(int t);
    void RaiseEvent(std::uint8_t code, std::span<const std::uint8_t> message, bool reliable, std::span<const int> toPlayers);
    void HandleRecords(std::span<const std::uint8_t> content, int senderActor, bool fromServer);
    void StoreRecord(std::unique_ptr<SyncedData> record, bool fromServer);
    void AddTickToReplay(int ref);

    ILockstepCallbacks* callbacks_;
    ICommunicator* communicator_;
    IPhysicsManagerBase* physicsManager_;
    std::vector<std::unique_ptr<MyTDPlayer>> players_;
    std::array<TDPlayer*, 256> byId_{};
    std::vector<TDPlayer*> activePlayers_;
    TDPlayer* localPlayer_ = nullptr;
    // The local player's id for the send task (-1: none), so it never touches a player object
    // the main thread may remove.
    std::atomic<int> localId_{-1};
    std::atomic<int> localActiveMask_{0};  // bit (trueIndex - 1) of the local player
    std::vector<SyncedData*> auxPlayersSyncedData_;
    std::vector<InputDataBase*> auxPlayersInputData_;
    std::vector<int> auxActivePlayersIds_;
    std::atomic<int> ticks_{0};
    std::atomic<bool> asyncUpdate_{IsAsyncUpdateByDefault.load()};
    int panicWindow_;
    int syncWindow_;
    int rollbackWindow_;
    int totalWindow_;
    SimulationState simulationState_ = SimulationState::NOT_STARTED;
    std::array<SyncedInfo, SYNCED_INFO_BUFFER_WINDOW> bufferSyncedInfo_{};
    int syncedInfoCursor_ = 0;
    bool checksumOk_ = true;
    float deltaTime_;
    int lastSafeTick_ = 0;
    std::map<int, std::vector<std::uint32_t>> bodiesToDestroy_;  // body ids by the tick they go at
    std::vector<decltype(bodiesToDestroy_)::node_type> spareDestroyNodes_;
    // The step between its BeforeStepUpdate and AfterStepUpdate, or kNoStep.
    static constexpr int kNoStep = std::numeric_limits<int>::min();
    int steppingTick_ = kNoStep;
    std::map<int, std::vector<std::uint8_t>> playersDisconnect_;
    ReplayMode replayMode_;
    bool isDebugging_ = false;
    bool reliableSend_;
    std::vector<int> sendSyncedDataPlayerId_;
    bool isSendCodeFromServer_ = false;
    double nextSendStartTime_ = 0.0;

    // Send task only.
    std::vector<std::uint8_t> bytesToEncode_;
    int heldSends_ = 0;  // sends skipped while the link held the previous record back
    // Main thread only.
    std::vector<std::uint8_t> mainEncode_;
    mutable std::string checksumText_;  // the physics text of the last checksum, its storage kept
    std::vector<std::unique_ptr<SyncedData>> decodeList_;
    std::vector<RecordedInput> replayScratch_;
};

// Strict lockstep, no rollback.
class DefaultLockstep : public AbstractLockstep {
public:
    using AbstractLockstep::AbstractLockstep;
    // Every active player's record for t is there (true with no active players).
    [[nodiscard]] bool IsStepReady(int t) const override;
};

}  // namespace sim
