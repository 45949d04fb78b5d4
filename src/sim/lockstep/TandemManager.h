#pragma once
// The lockstep manager: one per simulating scene (battle level, lobby, beginner guide), a
// component on a scene object of that scene. It owns the lockstep engine, the players'
// descriptions, the simulated clock and tick counter, the registered components and the
// simulation-time timer; it decides when a tick runs and runs the tick's fixed order:
//   timeline or synced UI selection; the pause check (paused: nothing runs, no time passes);
//   on the first tick OnSyncedStart of every component and the queue check; time += step,
//   ticks += 1; the safe-map check; objects destroyed last tick leave the lists and go;
//   OnPreSyncedUpdate, OnSyncedUpdate, OnSyncedLateUpdate, each pass over the general
//   components, then each player's components with that player's record (in record order);
//   SyncTimer.Update; the queue check; onStepUpdateEndAction.
//
// Threads. The send task (one per manager, started by SetPlayTime) calls NewSend about once per
// tick; through the lockstep it calls GetLocalData, which runs OnSyncedInput of the local
// player's components and the open synced UI selection. Shared with the main thread:
//   - the input record pool and the communicator (locked inside them);
//   - the registration lists and the open UI selection, under inputMutex_: the send task holds
//     it while it walks the local player's list, the main thread while it changes any list or
//     the selection (the main thread's own walks need no lock: only it changes the lists);
//   - a wrapper's disabled flag, the lockstep's tick counter and the reconnect flag (atomics);
//   - the record being filled, which is per thread (TandemInput).
// Nothing else is touched by the send task. Stopping (BeforeSceneLoad, destruction) cancels the
// task and joins it before anything it uses goes away.
//
// Several simulations in one process (the two-peer test harness) each keep their own
// process-wide simulation state: Activate() swaps in this manager's random streams, physics
// world, broadphase and running-manager pointer; the manager activates itself at the start of
// each of its frames, and a single manager never pays for it.

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

#include "platform/engine/Component.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Object.h"
#include "sim/collections/StateTracker.h"
#include "sim/lockstep/LockstepServices.h"
#include "sim/lockstep/MyDefaultLockstep.h"
#include "sim/lockstep/SyncTimer.h"
#include "sim/lockstep/TDPlayerInfo.h"
#include "sim/lockstep/TandemBehaviour.h"
#include "sim/lockstep/TandemConfig.h"
#include "sim/math/TDRandom.h"
#include "sim/pathfinding/PathFindHost.h"
#include "sim/physics/IPhysicsManager.h"

namespace sim {

class Physics2DWorldManager;
class SimulationServerCommunicator;

enum class StartState : int {
    BEHAVIOR_INITIALIZED = 0,
    FIRST_UPDATE_CHECK_SERVER_TIME = 1,
    FIRST_UPDATE = 2,
    STARTED = 3,
    CHANGE_SCENE = 4,
};

class TandemManager : public engine::Behaviour,
                      public IAddTrackingObj,
                      public ILockstepCallbacks,
                      public IPhysicsSceneHost,
                      public IPhysicsLockstep,
                      public IPathFindHost {
public:
    static constexpr int RunInFirstTick = 15;
    static constexpr const char* kTimeWithoutManager = "没有初始化就调用Time";

    TandemManager();
    ~TandemManager() override;

    // ---- process-wide ----
    // Copied into each new manager's services.
    static inline LockstepServices defaultServices;
    static inline bool IsNewServer = false;
    static inline std::function<void()> beforeStepUpdateAction;
    static inline std::function<void()> afterStepUpdateAction;
    static inline int smallestAndActiveId = -1;
    static inline bool isArbitrationPlayer = false;
    static inline float LoadRecordReplaySpeed = 1.0f;
    static inline bool isSimulation = false;
    static inline std::atomic<bool> isReconnectState{false};
    static inline std::vector<engine::Ref<engine::GameObject>> disactiveObjSet;
    static inline std::function<void(std::vector<engine::Ref<engine::GameObject>>&)> disactiveObjSetInit;
    // The settings asset of the scene (TandemManager.ActiveConfig).
    static inline std::shared_ptr<TandemConfig> ActiveConfig = std::make_shared<TandemConfig>();
    // Monotonic milliseconds for the play clock (tests drive it by hand).
    static inline std::function<std::int64_t()> realTimeMs;
    // Local play whose frames are its clock (a manual one, as fast as the machine allows): the
    // local record is made once per frame by the manager, not by the send task, whose real-time
    // pace has nothing to do with such frames. Read when the play clock starts.
    static inline bool sendWithFrames = false;
    static inline bool deepStateInReplayMode = false;

    // Static accessors: the neutral value when no manager runs.
    [[nodiscard]] static TandemManager* Instance();
    template <class T>
    [[nodiscard]] static T* GetInstance() {
        return dynamic_cast<T*>(Instance());
    }
    [[nodiscard]] static TandemConfig* Config();
    [[nodiscard]] static StartState CurStartState();
    // Components read it every tick: the running manager's step without a call.
    [[nodiscard]] static FP DeltaTime() {
        if (instance_ && instance_->lockstep_) return instance_->lockedTimeStep_;
        return ConfiguredDeltaTime();
    }
    [[nodiscard]] static float DeltaTimeF() { return deltaTimeF_; }
    [[nodiscard]] static int DeltaMilliTime();
    [[nodiscard]] static FP Time();
    [[nodiscard]] static float TimeF();
    [[nodiscard]] static int Ticks();
    // Objects stopped because a call of the tick threw on them, since the start.
    [[nodiscard]] static std::uint64_t PassErrors();
    [[nodiscard]] static int LastSafeTick();
    [[nodiscard]] static const std::vector<std::shared_ptr<TDPlayerInfo>>* Players();
    [[nodiscard]] static std::shared_ptr<TDPlayerInfo> LocalPlayer();
    [[nodiscard]] static SyncTimer* Timer();
    [[nodiscard]] static bool IsReconnecting();

    // MyTandemManager's accessors.
    [[nodiscard]] static bool IsPauseGame();
    static void SetIsPauseGame(bool v) { _IsPauseGame = v; }
    // The running manager's synced UI selection (each manager keeps its own, so two peers in one
    // process keep theirs apart). Setting one calls its TandemAwake first.
    [[nodiscard]] static ITandemUISelect* tandemUISelect();
    static void SetTandemUISelect(ITandemUISelect* select);
    // This manager's slot, whichever manager is running.
    [[nodiscard]] ITandemUISelect* OwnUISelect() const { return uiSelect_.load(); }
    void SetOwnUISelect(ITandemUISelect* select);
    [[nodiscard]] static int uiSelectTick();
    [[nodiscard]] static int CurSyncWindow();
    [[nodiscard]] static int TrueTicks();
    [[nodiscard]] static bool IsUseLastTickMode();
    [[nodiscard]] static IPredictionManager* PredictionManager();

    static inline FP ServerGameStartBeginTime;
    static inline bool IsServerGameStart = false;
    static inline bool IsGameStart = false;
    static inline std::function<void()> onStepUpdateEndAction;
    static inline ITimelineItem* TimelineItem = nullptr;
    static inline bool IsSinglePlayerPause = false;
    static inline bool _IsPauseGame = false;

    // ---- this manager ----
    LockstepServices services;
    StartState startState = StartState::BEHAVIOR_INITIALIZED;
    std::function<void()> onGameStarted, onGamePaused, onGameUnPaused, onGameEnded, onServerGameStarted;
    std::function<bool()> isReadyToStep;
    std::function<bool()> customReadyBeforeTandem;

    [[nodiscard]] MyDefaultLockstep* Lockstep() const { return lockstep_.get(); }
    [[nodiscard]] SyncTimer* GetTimer() const { return timer_.get(); }
    [[nodiscard]] FP GetTime() const { return time_; }
    [[nodiscard]] int GetTicks() const { return ticks_; }
    [[nodiscard]] FP LockedTimeStep() const { return lockedTimeStep_; }
    [[nodiscard]] IPhysicsManager* Physics() const { return physics_.get(); }
    [[nodiscard]] ICommunicator* GetCommunicator() const { return communicator_; }
    [[nodiscard]] const std::vector<std::shared_ptr<TDPlayerInfo>>& PlayerInfos();

    // Makes this manager's process-wide simulation state current (see the top of the file).
    void Activate();

    // ---- registration (main thread) ----
    TandemManagedBehaviour& NewManagedBehavior(TandemBehaviour& b);
    // Null when no lockstep runs.
    engine::GameObject* SyncedInstantiate2D(const engine::GameObject& original, const TDVector2& position, FP rotation,
                                            std::shared_ptr<TDPlayerInfo> owner = nullptr);
    // Instantiated inactive; activated and queued after delay simulated seconds.
    engine::GameObject* SyncedInstantiate2D(const engine::GameObject& original, const TDVector2& position, FP rotation,
                                            FP delay);
    void InitializeObject2D(engine::GameObject& object, const TDVector2& position, FP rotation);
    void SyncedDisableBehaviour(engine::GameObject& object, bool fast);
    void SyncedRestartBehaviour(engine::GameObject& object, bool fast);
    void SyncedDestroy(engine::GameObject& object);
    // Entries and room for `objects` more objects than there are now, made by a level's loading
    // so that the first objects its battle makes (a kill's coins) take no block.
    void StockSpares(std::size_t objects);
    [[nodiscard]] bool IsInTandem(const engine::GameObject& object) const;
    virtual void RemoveFromList(engine::GameObject& object);
    void RegisterITandemBehaviour(TandemBehaviour& b);
    static void AddDisactiveObject(engine::GameObject& object);
    static void SyncedActiveObject(engine::GameObject& object, bool changeName);
    void AddObjectOnSafeMap(engine::GameObject& object);
    void CheckObjectsSafeMap();
    void CheckQueuedBehaviours();

    [[nodiscard]] const std::vector<TandemManagedBehaviour*>& GeneralBehaviours() const { return generalBehaviours_; }
    [[nodiscard]] const std::vector<TandemManagedBehaviour*>* BehavioursOf(std::uint8_t playerId) const;
    [[nodiscard]] const std::vector<TandemManagedBehaviour*>& QueuedBehaviours() const { return queuedBehaviours_; }
    [[nodiscard]] int CreatePrefabIndexNum() const { return createPrefabIndexNum_; }

    // The scene-component order: object names, kind names, then parent names up both chains.
    // Components that still tie are reported as an error and count as equal.
    [[nodiscard]] static int CompareBehaviours(const engine::Component& a, const engine::Component& b);

    // ---- play clock, send task, game flow ----
    void SetPlayTime(int playTime);
    void ForeceStop();
    // Restarts the play stopwatch stopped by ForeceStop: simulation time goes on from where it
    // stopped, the stopped time is not caught up. Nothing before the stopwatch exists.
    void ForceResume();
    void ForceStart();
    void ForceOnServerGameStarted() { OnServerGameStarted(); }
    void SetOffsetServerMillisecondsTime(std::int64_t ms) { offsetServerMillisecondsTime_ = ms; }
    static void SetReconnectState(bool v) { isReconnectState.store(v); }
    void IsStopInSinglePlayerMode(bool stop);
    // False when the lockstep's replay record could not be saved (logged).
    bool SaveRecord();
    void ForceAddPlayer(const RoomPlayer& player);
    void ForceDeletePlayer(const TDPlayerInfo& info);
    void ForceSetTicksAndTime(int ticks, FP time);
    void ForceResetReceiveData();
    // The send task's step (also callable by hand in tests instead of the task).
    void NewSend();
    [[nodiscard]] bool SendTaskRunning() const { return sendThread_.joinable(); }
    [[nodiscard]] int ServerTick() const;
    [[nodiscard]] bool HasPlayClock() const { return playClock_.exists; }
    // Stops and joins the send task.
    void StopSendTask();
    void BeforeSceneLoad();

    // ILockstepCallbacks
    bool OnStepUpdate(std::span<InputDataBase* const> allInputData, int activePlayer) override;
    void GetLocalData(InputDataBase& record) override;
    void OnServerGameStarted() override;
    void OnGamePaused() override;
    void OnGameUnPaused() override;
    void OnGameEnded() override;
    void OnPlayerDisconnection(std::uint8_t playerId) override;
    [[nodiscard]] bool IsUseLastTick() const override;
    virtual void OnGameStarted();

    // IPhysicsSceneHost
    bool IsObjectAlive(std::uint64_t object) const override;
    void DestroyObject(std::uint64_t object) override;
    void CollectSceneColliders(std::vector<Collider2D*>& out) override;
    void LogError(const std::string& message) override;
    // IPhysicsLockstep and IPathFindHost (before the lockstep exists, the process-wide default)
    bool IsAsyncUpdate() const override;
    void SetAsyncUpdate(bool value) override;

    // Not implemented: throws std::logic_error.
    [[noreturn]] void Send();

protected:
    void Start() override;
    void Update() override;
    void OnDestroy() override;

private:
    struct PlayerList {
        std::uint8_t id = 0;
        std::vector<TandemManagedBehaviour*> list;
    };
    // The path finder's jobs as the lockstep's step holds them.
    class PathStepJobs final : public ILockstepStepJobs {
    public:
        void Schedule() override;
        [[nodiscard]] bool IsComplete() const override;
        void RunAfter() override;
    };
    struct PlayClock {
        bool exists = false;
        bool running = false;
        std::int64_t startedAt = 0;
        std::int64_t accumulated = 0;
    };

    // DeltaTime() before a lockstep runs: the settings' step.
    [[nodiscard]] static FP ConfiguredDeltaTime();
    void MatchStart();
    void AddStepJobs();
    void MakeCommunicator();
    void AddPlayers();
    void RegisterComponents();
    void InitBehaviors();
    void InitGeneralBehaviors(std::vector<TandemManagedBehaviour*>& behaviours, bool realOwnerId);
    std::vector<TandemManagedBehaviour*>* PlayerListOf(std::uint8_t id);
    struct PassList;
    const PassList& GeneralPassList(std::uint8_t bit);
    std::vector<TandemManagedBehaviour*>& MakePlayerList(std::uint8_t id);
    void ForEachWrapper(const char* step, const std::function<void(TandemManagedBehaviour&)>& f);
    // Runs one component's call of the tick; an error stops only that component's object.
    template <class Call>
    void Guarded(TandemManagedBehaviour& w, const char* step, Call&& call);
    // A hook of the tick outside any component (the UI selection's step, the set piece, the end
    // action, a destroy listener): a throw is logged once while it stays the same and the hook is
    // skipped, alike on every peer, so the tick completes. False when it threw.
    template <class Call>
    bool GuardedHook(const char* step, std::string& lastError, Call&& call);
    void StopFailedObject(TandemManagedBehaviour& w, const char* step, const char* what);
    void RunPass(std::span<InputDataBase* const> inputs, std::uint8_t bit);
    void FramePacing();
    void ServerPacedCatchUp();
    void QueueObject(engine::GameObject& object, std::shared_ptr<TDPlayerInfo> owner);
    void InitTransforms(engine::GameObject& object);
    std::shared_ptr<TDPlayerInfo> LocalInfo();
    void RememberObject(engine::GameObject& object);
    std::int64_t PlayClockMs() const;
    void StartPlayClock();
    void StopPlayClock();
    void SendLoop();
    void SaveProcessState();
    void LoadProcessState();
    [[nodiscard]] double RealTime() const;
    [[nodiscard]] double LevelTime() const;

    static inline TandemManager* instance_ = nullptr;
    static inline TandemManager* activeState_ = nullptr;
    static inline float deltaTimeF_ = 0.0f;
    static inline int deltaMilliTime_ = -1;
    // The slot outside any manager (set while none runs).
    static inline std::atomic<ITandemUISelect*> noManagerUISelect_{nullptr};
    std::atomic<ITandemUISelect*> uiSelect_{nullptr};

    std::shared_ptr<TDPlayerInfo> tempLocalPlayer_;
    std::unique_ptr<MyDefaultLockstep> lockstep_;
    std::unique_ptr<ICommunicator> ownedCommunicator_;
    ICommunicator* communicator_ = nullptr;
    // communicator_ as the in-process server when it is one (asked several times a tick).
    SimulationServerCommunicator* localCommunicator_ = nullptr;
    std::shared_ptr<IPhysicsManager> physics_;
    std::unique_ptr<IServerClock> serverTimeManager_;
    std::unique_ptr<IPredictionManager> predictionManager_;
    std::unique_ptr<SyncTimer> timer_;
    FP lockedTimeStep_;
    FP time_;
    float timeF_ = 0.0f;
    int ticks_ = 0;
    int createPrefabIndexNum_ = 0;
    std::vector<std::shared_ptr<TDPlayerInfo>> players_;
    bool playersBuilt_ = false;
    bool matchStarted_ = false;
    double retryStartAt_ = -1.0;
    bool isFirstOnSyncedStart_ = true;
    std::int64_t offsetServerMillisecondsTime_ = 0;
    bool isAsyncUpdateDefault_ = true;
    bool isTempPauseGame_ = false;
    int framesWaitingServerTime_ = 0;
    std::uint64_t beforeLoadConnection_ = 0;
    bool broadphaseMade_ = false;
    PathStepJobs pathStepJobs_;

    // Registration.
    std::vector<TandemManagedBehaviour*> generalBehaviours_;
    // Bumped by every change of generalBehaviours_; a pass list built at another value is rebuilt.
    std::uint64_t generalVersion_ = 0;
    // Bumped by every change of generalBehaviours_ other than an append.
    std::uint64_t generalReshapes_ = 0;
    // A component's call in a pass, with what it needs beside the wrapper's flag and reference.
    struct PassCall {
        TandemManagedBehaviour* wrapper;
        SyncedPassFn fn;
        ITandemBehaviourGamePlay* object;
    };
    struct PassList {
        std::vector<PassCall> calls;
        std::vector<std::size_t> at;  // each entry's index in generalBehaviours_
        std::uint64_t built = ~std::uint64_t{0};
    };
    std::array<PassList, 3> generalPassLists_;
    std::vector<PlayerList> behaviorsByPlayer_;
    std::vector<TandemManagedBehaviour*> queuedBehaviours_;
    std::map<std::uint64_t, std::vector<std::unique_ptr<TandemManagedBehaviour>>> objManagedBehaviourDic_;
    std::unordered_map<std::uint64_t, engine::Ref<engine::GameObject>> objects_;
    std::vector<std::uint64_t> inTandemObjSet_;
    std::vector<engine::Ref<engine::GameObject>> destroyFastPhysicsObjectList_;
    // Objects taken off the lists, with their wrapper count then: once an object is gone (and
    // gained no wrapper since), its entries leave both maps and their nodes wait for new ones.
    struct Unlisted {
        std::uint64_t object;
        std::size_t wrappers;
    };
    std::vector<Unlisted> unlisted_;
    std::vector<Unlisted> unlistedKept_;
    std::vector<decltype(objManagedBehaviourDic_)::node_type> spareWrapperNodes_;
    std::vector<decltype(objects_)::node_type> spareObjectNodes_;
    std::vector<std::unique_ptr<TandemManagedBehaviour>> spareWrappers_;
    std::vector<std::map<int, std::vector<engine::Ref<engine::GameObject>>>::node_type> spareSafeMapNodes_;
    void ReapGoneObjects();
    std::map<int, std::vector<engine::Ref<engine::GameObject>>> gameOjectsSafeMap_;
    std::mutex inputMutex_;

    // Play clock and send task.
    PlayClock playClock_;
    std::thread sendThread_;
    std::mutex sendMutex_;
    std::condition_variable sendWake_;
    bool sendCancel_ = false;
    int sendIntervalMs_ = 20;  // fixed before the task starts: it reads no process-wide state
    bool sendEachFrame_ = false;  // sendWithFrames as the play clock started

    // Process-wide state kept while another manager is active.
    std::array<TDRandom, kRandomSeedTypeCount> savedRandom_{};
    bool randomSeeded_ = false;
    std::shared_ptr<IPhysicsManager> savedPhysicsInstance_;
    std::shared_ptr<ILockstepBroadphase::ProcessState> savedBroadphase_;
    Physics2DWorldManager* savedWorldManager_ = nullptr;
    // The set piece playing in this simulation (two simulations in one process keep their own).
    ITimelineItem* savedTimelineItem_ = nullptr;
    // The last error of each guarded hook of the tick: told once until it changes.
    std::string selectStepError_, timelineError_, endActionError_, destroyListenerError_;
};

}  // namespace sim
