/*
 * Runs one lockstep simulation from match start to teardown. Update takes the match through its
 * start states, then measures how far the simulation is behind the server tick and asks the
 * lockstep for the missing ticks; OnStepUpdate is the body of one tick and runs three passes over
 * the registered components. Wrappers are owned per object id, while the general list, the player
 * lists and the queue hold plain pointers to them. A send thread may run beside the frames, and
 * inputMutex_ guards the lists that GetLocalData walks. Several managers can share the process:
 * Activate swaps the process-wide state to the one about to run.
 */
#include "sim/lockstep/TandemManager.h"

#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <chrono>
#include <stdexcept>
#include <type_traits>
#include <typeinfo>

#include "platform/engine/Logger.h"
#include "platform/log/TimeScale.h"
#include "platform/engine/ScratchList.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/collections/ResourcePool.h"
#include "sim/input/TandemInput.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/StepProfile.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/pathfinding/JobPathFindManager.h"
#include "sim/physics/Body.h"
#include "sim/physics/Physics2DWorldManager.h"
#include "sim/replay/ReplayRecord.h"

namespace sim {
namespace {

// The play clock runs on game time (the test runs' time scale).
std::int64_t SteadyMs() { return engine::TimeScale::NowMs(); }

bool ReplayLoad() { return ReplayRecord::replayMode == ReplayMode::LOAD_REPLAY; }

// dynamic_cast<InputData*> for a final class: a type compare instead of a walk of the hierarchy
// (the tick asks once per record and pass).
InputData* AsInputData(InputDataBase* record) {
    // Comparing exact types equals a dynamic_cast only while nothing can derive from InputData. If
    // the class stops being final, the build stops here rather than derived records turning into
    // null.
    static_assert(std::is_final_v<InputData>);
    return record && typeid(*record) == typeid(InputData) ? static_cast<InputData*>(record) : nullptr;
}

// Names a synced copy "<its name without (Clone)>_<n>". The name is rebuilt in its own storage,
// moved out of the object (whose only setter takes a whole string) and back, so an object made
// every tick (a bullet) names itself without the heap: "(Clone)" is as long as the "_<n>" of any
// count below a million.
void NameSynced(engine::GameObject& object, int n) {
    static constexpr std::string_view kCloneSuffix = "(Clone)";
    std::string name = std::move(const_cast<std::string&>(object.Name()));
    // "Bullet(Clone)" with n = 12 becomes "Bullet_12"; a name without the suffix just gets "_12"
    // added.
    if (std::string_view(name).ends_with(kCloneSuffix)) name.resize(name.size() - kCloneSuffix.size());
    name += '_';
    // The longest 32-bit int takes 11 characters with its sign, so to_chars has room for it.
    char digits[16];
    name.append(digits, std::to_chars(digits, digits + sizeof digits, n).ptr);
    object.SetName(std::move(name));
}

}  // namespace

TandemManager::TandemManager() {
    services = defaultServices;
    // LocalInfo hands this out until the lockstep has a local player, so components set up before
    // then still get a non-null localOwner.
    tempLocalPlayer_ = std::make_shared<TDPlayerInfo>(0, "", 0, 0, 0);
    // When the manager's object is made.
    isAsyncUpdateDefault_ = AbstractLockstep::IsAsyncUpdateByDefault.load();
    IsServerGameStart = false;
    instance_ = this;
    // The running manager gets its streams and physics back when it next activates.
    if (activeState_) activeState_->SaveProcessState();
    activeState_ = this;
}

TandemManager::~TandemManager() {
    // The send thread works on this object's members, so it is joined before they go. A
    // std::thread destroyed while still joinable would also end the process.
    StopSendTask();
    if (instance_ == this) instance_ = nullptr;
    if (activeState_ == this) activeState_ = nullptr;
}

// ---- static accessors ------------------------------------------------------------------------

TandemManager* TandemManager::Instance() { return instance_; }

// Null without a running manager, even when ActiveConfig is set; ConfiguredDeltaTime and
// CurSyncWindow read ActiveConfig directly and do not need a manager.
TandemConfig* TandemManager::Config() { return instance_ ? ActiveConfig.get() : nullptr; }

StartState TandemManager::CurStartState() { return instance_ ? instance_->startState : StartState::BEHAVIOR_INITIALIZED; }

FP TandemManager::ConfiguredDeltaTime() { return ActiveConfig ? ActiveConfig->lockedTimeStep : FP::Zero; }

// Works the step out once and keeps it: a step of 0.02 gives 20. A negative cached value means not
// computed yet, and MatchStart sets it to -1 when it reads a new step from the config.
int TandemManager::DeltaMilliTime() {
    if (deltaMilliTime_ < 0) deltaMilliTime_ = FP::Round(DeltaTime() * FP(1000)).AsInt();
    return deltaMilliTime_;
}

FP TandemManager::Time() {
    if (!instance_ || !instance_->lockstep_) {
        engine::Logger::Error(kTimeWithoutManager);
        return FP::Zero;
    }
    return instance_->time_;
}

float TandemManager::TimeF() { return instance_ ? instance_->timeF_ : 0.0f; }
int TandemManager::Ticks() { return instance_ ? instance_->ticks_ : 0; }

int TandemManager::LastSafeTick() {
    if (!instance_ || !instance_->lockstep_) return 0;
    return instance_->lockstep_->LastSafeTick();
}

const std::vector<std::shared_ptr<TDPlayerInfo>>* TandemManager::Players() {
    if (!instance_ || !instance_->lockstep_) return nullptr;
    return &instance_->PlayerInfos();
}

std::shared_ptr<TDPlayerInfo> TandemManager::LocalPlayer() {
    if (!instance_ || !instance_->lockstep_ || !instance_->lockstep_->LocalPlayer()) return nullptr;
    return instance_->lockstep_->LocalPlayer()->playerInfo;
}

SyncTimer* TandemManager::Timer() { return instance_ ? instance_->timer_.get() : nullptr; }
bool TandemManager::IsReconnecting() { return instance_ ? isReconnectState.load() : false; }

// Three independent causes: the flag, a running set piece and an open UI selection. The last two
// hold for as long as their object is set, so clearing _IsPauseGame alone may not resume the game.
bool TandemManager::IsPauseGame() { return _IsPauseGame || TimelineItem != nullptr || tandemUISelect() != nullptr; }

// With a manager its own slot counts, without one the process-wide slot. SetTandemUISelect picks
// the slot by the same test, so what is read depends on whether a manager exists at that moment.
ITandemUISelect* TandemManager::tandemUISelect() {
    return instance_ ? instance_->uiSelect_.load() : noManagerUISelect_.load();
}

void TandemManager::SetTandemUISelect(ITandemUISelect* select) {
    if (instance_) {
        instance_->SetOwnUISelect(select);
    } else {
        if (select) select->TandemAwake();
        noManagerUISelect_.store(select);
    }
}

void TandemManager::SetOwnUISelect(ITandemUISelect* select) {
    // Woken before it is stored, so neither the tick nor GetLocalData can meet a selection that
    // has not been through TandemAwake. The call stays outside the lock, which keeps foreign code
    // from running with inputMutex_ held.
    if (select) select->TandemAwake();
    // The slot is atomic, yet the lock matters: GetLocalData holds it while calling the
    // selection's OnSyncedInput. Once this method returns, no such call on the former selection is
    // still running.
    std::lock_guard lock(inputMutex_);
    uiSelect_.store(select);
}

int TandemManager::uiSelectTick() {
    if (!instance_ || !instance_->lockstep_) {
        engine::Logger::Error("uiSelectTick instance为空");
        return 0;
    }
    // Sixteen ticks behind the lockstep, but not below zero: tick 100 gives 84 and tick 10 gives
    // 0.
    return std::max(instance_->lockstep_->Ticks() - 16, 0);
}

int TandemManager::CurSyncWindow() { return ActiveConfig ? ActiveConfig->syncWindow : 0; }

// Counts from the end of the opening ticks, so it is negative while they run: with 15 of them,
// lockstep tick 20 gives 5 and tick 3 gives -12.
int TandemManager::TrueTicks() {
    if (!instance_ || !instance_->lockstep_) return 0;
    return instance_->lockstep_->Ticks() - RunInFirstTick;
}

bool TandemManager::IsUseLastTickMode() { return instance_ && instance_->IsUseLastTick(); }

IPredictionManager* TandemManager::PredictionManager() { return instance_ ? instance_->predictionManager_.get() : nullptr; }

// Builds the list on the first call that finds a lockstep and keeps it from then on. Players that
// come or go later are not picked up from the lockstep, which is why ForceAddPlayer and
// ForceDeletePlayer edit players_ themselves.
const std::vector<std::shared_ptr<TDPlayerInfo>>& TandemManager::PlayerInfos() {
    if (!playersBuilt_ && lockstep_) {
        playersBuilt_ = true;
        for (TDPlayer* p : lockstep_->ActivePlayers()) players_.push_back(p->playerInfo);
    }
    return players_;
}

bool TandemManager::IsUseLastTick() const {
    const bool loadingSingle = services.room && services.room->IsLoadSingleRecord();
    return localCommunicator_ != nullptr && !loadingSingle;
}

// ---- several simulations in one process ---------------------------------------------------------

void TandemManager::SaveProcessState() {
    // Until MatchStart has seeded them, the streams in the process are not this manager's. Saving
    // them anyway would later put another simulation's numbers back over newer ones.
    if (randomSeeded_) {
        for (int i = 0; i < kRandomSeedTypeCount; ++i) {
            savedRandom_[static_cast<std::size_t>(i)] = TDRandom::Stream(static_cast<RandomSeedType>(i));
        }
    }
    savedPhysicsInstance_ = PhysicsManager::instance;
    savedWorldManager_ = Physics2DWorldManager::instance;
    savedTimelineItem_ = TimelineItem;
    // Only a broadphase this manager made is its own; before its start it has none.
    savedBroadphase_ = broadphaseMade_ && services.broadphase ? services.broadphase->SaveProcessState() : nullptr;
}

// The counterpart of SaveProcessState, field for field. The physics pointers and the set piece are
// written even when null, so nothing of the former simulation stays visible to this one.
void TandemManager::LoadProcessState() {
    if (randomSeeded_) {
        for (int i = 0; i < kRandomSeedTypeCount; ++i) {
            TDRandom::Stream(static_cast<RandomSeedType>(i)) = savedRandom_[static_cast<std::size_t>(i)];
        }
    }
    PhysicsManager::instance = savedPhysicsInstance_;
    Physics2DWorldManager::instance = savedWorldManager_;
    TimelineItem = savedTimelineItem_;
    if (services.broadphase) services.broadphase->LoadProcessState(savedBroadphase_);
    // Before MatchStart has made a lockstep there is nothing to point at, so the lockstep instance
    // and the path host are left as they are.
    if (lockstep_) {
        AbstractLockstep::instance = lockstep_.get();
        JobPathFindManager::SetHost(this);
    }
}

void TandemManager::Activate() {
    instance_ = this;
    // With one simulation in the process each call ends here, so calling it every frame costs one
    // compare. Start, Update and OnDestroy call Activate first; the code below them may then treat
    // the process-wide statics as this manager's own.
    if (activeState_ == this) return;
    // The other simulation's physics task draws from the process-wide streams (drop-spot jobs):
    // it must be done before those are swapped out.
    if (activeState_ && activeState_->lockstep_) activeState_->lockstep_->WaitPhysics();
    if (activeState_) activeState_->SaveProcessState();
    activeState_ = this;
    LoadProcessState();
}

// ---- physics host ----------------------------------------------------------------------------

bool TandemManager::IsObjectAlive(std::uint64_t object) const {
    // An entry can outlive its object: the reference then reads null. An object already marked for
    // destruction counts as dead although the reference still works.
    const auto it = objects_.find(object);
    return it != objects_.end() && it->second && !it->second->IsDestroying();
}

// Destroys by id at once, unlike SyncedDestroy, which puts the engine object off to a later tick.
// An id that was not remembered, or whose object is gone, is ignored. The tracker is told first
// because it is handed the object's pointer.
void TandemManager::DestroyObject(std::uint64_t object) {
    const auto it = objects_.find(object);
    if (it == objects_.end() || !it->second) return;
    StateTracker::BeforeDestroyObject(it->second.Get());
    GetWorld().Destroy(*it->second);
}

void TandemManager::CollectSceneColliders(std::vector<Collider2D*>& out) {
    engine::Scene* scene = GetGameObject().GetScene();
    if (!scene) return;
    for (TDCollider2D* c : scene->GetComponents<TDCollider2D>(true)) {
        // The physics side names objects by id, and IsObjectAlive and DestroyObject find them
        // through this table. A collider handed out without its object being remembered would
        // count as dead.
        RememberObject(c->GetGameObject());
        out.push_back(&c->Physics());
    }
}

void TandemManager::LogError(const std::string& message) { engine::Logger::Error(message); }

bool TandemManager::IsAsyncUpdate() const {
    return lockstep_ ? lockstep_->IsAsyncUpdate() : AbstractLockstep::IsAsyncUpdateByDefault.load();
}

void TandemManager::SetAsyncUpdate(bool value) {
    if (lockstep_) lockstep_->SetAsyncUpdate(value);
}

void TandemManager::RememberObject(engine::GameObject& object) {
    const auto it = objects_.find(object.InstanceId());
    if (it != objects_.end()) {
        // The id is known already, so just the reference is renewed; this also revives an entry
        // whose reference had become null.
        it->second = &object;
    } else if (!spareObjectNodes_.empty()) {
        auto node = std::move(spareObjectNodes_.back());
        spareObjectNodes_.pop_back();
        // A map key may be changed only while its node is outside the map, so both halves are
        // filled in before the insert. Reusing the node saves an allocation during the tick.
        node.key() = object.InstanceId();
        node.mapped() = &object;
        objects_.insert(std::move(node));
    } else {
        objects_.emplace(object.InstanceId(), &object);
    }
}

// Allocates ahead so that creating and destroying objects in a tick can reuse storage. The loops
// top the spare lists up to the number asked for and do not add to it: two calls with 100 leave
// 100 wrapper nodes, not 200. Wrappers themselves are not made here, because one needs a component
// to bind to; spareWrappers_ gets room alone.
void TandemManager::StockSpares(std::size_t objects) {
    inTandemObjSet_.reserve(inTandemObjSet_.size() + objects);
    objects_.reserve(objects_.size() + objects);
    unlisted_.reserve(unlisted_.size() + objects);
    unlistedKept_.reserve(unlistedKept_.size() + objects);
    // The spare lists hold every entry of every object that may go at once.
    spareWrappers_.reserve(spareWrappers_.size() + 4 * objects);
    spareWrapperNodes_.reserve(spareWrapperNodes_.size() + 2 * objects);
    spareObjectNodes_.reserve(spareObjectNodes_.size() + 2 * objects);
    constexpr std::size_t kWrappersEach = 4;
    decltype(objManagedBehaviourDic_) wrapperNodes;
    while (spareWrapperNodes_.size() < objects) {
        // A map node can only be made inside a map, so a scratch map makes one under key 0 and
        // gives it up at once. That leaves key 0 free for the next turn; the real key is set when
        // the node is used.
        auto node = wrapperNodes.extract(wrapperNodes.try_emplace(0).first);
        node.mapped().reserve(kWrappersEach);
        spareWrapperNodes_.push_back(std::move(node));
    }
    decltype(objects_) objectNodes;
    while (spareObjectNodes_.size() < objects) spareObjectNodes_.push_back(objectNodes.extract(objectNodes.try_emplace(0).first));
    // The objects a tick destroys, and the ticks' lists of objects made until their tick is safe.
    destroyFastPhysicsObjectList_.reserve(objects);
    constexpr std::size_t kSafeTicks = 8;
    constexpr std::size_t kSafeObjectsEach = 16;
    spareSafeMapNodes_.reserve(spareSafeMapNodes_.size() + 2 * kSafeTicks);
    decltype(gameOjectsSafeMap_) safeNodes;
    while (spareSafeMapNodes_.size() < kSafeTicks) {
        auto node = safeNodes.extract(safeNodes.try_emplace(0).first);
        node.mapped().reserve(kSafeObjectsEach);
        spareSafeMapNodes_.push_back(std::move(node));
    }
}

// Takes back the storage of objects that RemoveFromList has unlisted, once the engine has really
// dropped them. Wrappers, their map node and the object's node go to the spare lists for
// NewManagedBehavior and RememberObject to use again.
void TandemManager::ReapGoneObjects() {
    // An object still waiting for its destruction is looked at again next tick; one that lives
    // on (taken off the lists only) keeps its entries.
    for (const Unlisted& u : unlisted_) {
        const auto object = objects_.find(u.object);
        // The object's entry has been taken back already, for instance because the object was
        // unlisted twice.
        if (object == objects_.end()) continue;
        if (const engine::GameObject* go = object->second.Get()) {
            if (go->IsDestroying()) unlistedKept_.push_back(u);
            continue;
        }
        const auto wrappers = objManagedBehaviourDic_.find(u.object);
        if (wrappers != objManagedBehaviourDic_.end()) {
            // The count was noted at unlisting. If 2 were noted and 3 are here now, the third is
            // on a run list or in the queue; recycling it would leave a pointer there to a wrapper
            // later bound to another component.
            if (wrappers->second.size() != u.wrappers) continue;  // registered again meanwhile: still listed
            auto node = objManagedBehaviourDic_.extract(wrappers);
            for (auto& w : node.mapped()) {
                // A spare wrapper must not keep a player's info alive or point at the dead
                // component while it waits for reuse.
                w->tandemBehavior = nullptr;
                w->localOwner.reset();
                w->owner.reset();
                spareWrappers_.push_back(std::move(w));
            }
            // Clearing keeps the vector's capacity, so the next object given this node can file
            // its wrappers without allocating.
            node.mapped().clear();
            spareWrapperNodes_.push_back(std::move(node));
        }
        auto node = objects_.extract(object);
        node.mapped() = nullptr;
        spareObjectNodes_.push_back(std::move(node));
    }
    // The swap makes the entries still waiting the new list and leaves the old storage in
    // unlistedKept_, ready for the next tick.
    unlisted_.swap(unlistedKept_);
    unlistedKept_.clear();
}

// ---- match start -----------------------------------------------------------------------------

void TandemManager::Start() {
    Activate();
    MatchStart();
}

// Builds the match in an order its parts depend on: physics and communicator before the lockstep,
// whose options take pointers to them; the random streams before any component starts; the players
// before the components that belong to them. Runs from Start, and again from Update for as long as
// the room is short of players.
void TandemManager::MatchStart() {
    IRoomState* room = services.room;
    if (room && room->HasSessionManager()) {
        if (static_cast<int>(room->PlayerList().size()) != room->RoleCount()) {
            // Nothing has been set up at this point, so the attempt can be repeated as a whole.
            // Update calls again once a tenth of a second has passed.
            retryStartAt_ = RealTime() + 0.1;
            return;
        }
    }
    retryStartAt_ = -1.0;
    matchStarted_ = true;
    if (services.makePrediction) predictionManager_ = services.makePrediction();
    isSimulation = false;
    beforeLoadConnection_ = GetWorld().beforeSceneLoad.Connect([this](const std::string&, engine::LoadMode) { BeforeSceneLoad(); });
    if (services.broadphase) {
        services.broadphase->Init(*this);
        broadphaseMade_ = true;
    }

    if (disactiveObjSetInit) disactiveObjSetInit(disactiveObjSet);
    // These objects are off while the match is set up and are switched on at the end of this
    // method, after the components have been registered. References to objects already gone are
    // skipped.
    for (auto& o : disactiveObjSet) {
        if (o) o->SetActive(false);
    }

    const TandemConfig& config = *ActiveConfig;
    lockedTimeStep_ = config.lockedTimeStep;
    deltaMilliTime_ = -1;
    deltaTimeF_ = lockedTimeStep_.AsFloat();
    // The simulated length of the opening ticks: 15 ticks of 0.02 give 0.3.
    ServerGameStartBeginTime = lockedTimeStep_ * FP(RunInFirstTick);

    // With both kinds of physics off physics_ stays null, and the methods that add bodies test for
    // that.
    if (config.physics2DEnabled || config.physics3DEnabled) {
        physics_ = PhysicsManager::New(config.PhysicsConfig(), this, this);
        if (physics_) {
            physics_->SetLockedTimeStep(lockedTimeStep_);
            physics_->Init(nullptr);
        }
    }
    StateTracker::AddTracking(this, "time");
    StateTracker::AddTracking(this, "ticks");
    StateTracker::AddTracking(this, "createPrefabIndexNum");

    MakeCommunicator();

    int seed = 0;
    const bool roomMode = !dynamic_cast<SimulationServerCommunicator*>(communicator_);
    // Peers of a room, and a replay of their match, must draw the same numbers, so they take the
    // room's seed, or 0 if there is no room. A match outside these cases has nobody to agree with
    // and uses the low 32 bits of the clock.
    if ((room && room->InRoom()) || ReplayRecord::replayMode == ReplayMode::SINGLE_PLAYER || ReplayLoad()) {
        seed = room ? room->RandomSeed() : 0;
    } else {
        seed = static_cast<int>(static_cast<std::uint32_t>(std::chrono::system_clock::now().time_since_epoch().count()));
    }
    TDRandom::RandomSeed = seed;
    TDRandom::Init();
    randomSeeded_ = true;

    MyDefaultLockstep::Options options;
    options.deltaTime = lockedTimeStep_.AsFloat();
    options.communicator = communicator_;
    options.physicsManager = physics_.get();
    // The configured window is not given to the lockstep; ServerPacedCatchUp and the prediction
    // calls subtract it from the server tick instead.
    options.syncWindow = 0;
    options.panicWindow = config.panicWindow;
    options.rollbackWindow = 0;
    options.callbacks = this;
    options.reliableSend = true;
    if (room && roomMode) {
        for (const RoomPlayer& p : room->PlayerList()) options.roomActors.push_back(p.actorNumber);
    }
    lockstep_ = std::make_unique<MyDefaultLockstep>(std::move(options));
    lockstep_->SetAsyncUpdate(isAsyncUpdateDefault_);
    AddStepJobs();
    // The callback is tested again at each call because it may have been cleared since it was
    // registered here; a cleared one counts as ready.
    if (isReadyToStep) lockstep_->GameIsReady.push_back([this] { return !isReadyToStep || isReadyToStep(); });
    lockstep_->singlePlayerSink = services.singlePlayerSaver;
    lockstep_->replaySaverSink = services.replaySaver;
    lockstep_->onEnterDebugMode = [this](const std::string& title) {
        GetWorld().SetTimeScale(0.0f);
        if (services.showDebugRecordController) services.showDebugRecordController(title);
    };

    const std::string synced = room ? room->SyncedDataSceneName() : std::string();
    if (!synced.empty() && ((room && room->InRoom()) || ReplayRecord::replayMode == ReplayMode::SINGLE_PLAYER || ReplayLoad())) {
        lockstep_->curSceneName = synced;
    } else {
        engine::Scene* scene = GetGameObject().GetScene();
        lockstep_->curSceneName = scene ? scene->Name() : std::string();
    }
    if (IsNewServer) lockstep_->NewServerInit();
    if (ReplayLoad() && !lockstep_->replayRecord) lockstep_->replayRecord = std::make_shared<ReplayRecord>();

    // Timers read the simulated time, not a wall clock, so they come due at the same tick on every
    // peer and stand still while OnStepUpdate returns early for a pause.
    timer_ = std::make_unique<SyncTimer>(this, "timer", [this] { return time_; });
    StateTracker::AddTracking(timer_.get());

    // Has to come before the first PlayerInfos call below, since that call fixes the cached list.
    // Players added after it would be missing from the list and get no opening records.
    AddPlayers();

    // Ticks 0 to 14 carry an empty record for every player, made here, not relayed: no player
    // is active in them. A pooled record keeps the mask of the tick it carried last, which is
    // this peer's own history (a client that came back has another), and the tick's mask
    // decides how long each hero has been without its player.
    for (int t = 0; t < RunInFirstTick; ++t) {
        for (const auto& info : PlayerInfos()) {
            auto record = SyncedData::pool().GetNew();
            record->Init(info->id, t, lockstep_->curSceneName);
            record->activePlayer = 0;
            lockstep_->OnCustomEventDataReceivedSpecial(std::move(record));
        }
    }
    if (services.raiseGameEvent) services.raiseGameEvent("OnStateFrameLocalPlayerCreate");

    RegisterComponents();
    startState = StartState::BEHAVIOR_INITIALIZED;
    for (auto& o : disactiveObjSet) {
        if (o) o->SetActive(true);
    }
    // The single-player loader enables the component again once the saved ticks are simulated.
    if (room && room->IsLoadSingleRecord()) SetEnabled(false);
}

void TandemManager::AddStepJobs() {
    // After-physics order: the broadphase's casts first, then the path results.
    if (services.broadphase) lockstep_->stepJobs.push_back(&services.broadphase->StepJobs());
    lockstep_->stepJobs.push_back(&pathStepJobs_);
    JobPathFindManager::SetHost(this);
}

void TandemManager::PathStepJobs::Schedule() { JobPathFindManager::StepJobs().RunJob(); }
bool TandemManager::PathStepJobs::IsComplete() const { return JobPathFindManager::StepJobs().IsComplete(); }
void TandemManager::PathStepJobs::RunAfter() { JobPathFindManager::StepJobs().RunAfterJob(); }

// A SimulationServerCommunicator on the manager's own object wins and stays owned by that object;
// no server clock is made then, and ServerTick falls back to the play clock. Otherwise the
// communicator comes from the services and ownedCommunicator_ keeps it alive. In both cases
// communicator_ is a plain pointer, and localCommunicator_ is set only if the type is the local
// one.
void TandemManager::MakeCommunicator() {
    if (auto* local = GetComponent<SimulationServerCommunicator>()) {
        communicator_ = local;
        localCommunicator_ = local;
        IsNewServer = true;
        return;
    }
    if (services.makeRoomCommunicator) ownedCommunicator_ = services.makeRoomCommunicator();
    communicator_ = ownedCommunicator_.get();
    localCommunicator_ = dynamic_cast<SimulationServerCommunicator*>(communicator_);
    if (services.makeServerClock) serverTimeManager_ = services.makeServerClock();
}

void TandemManager::AddPlayers() {
    IRoomState* room = services.room;
    if (auto* local = dynamic_cast<SimulationServerCommunicator*>(communicator_)) {
        isSimulation = true;
        // Used when there is no room, or when no player in its list is marked local.
        RoomPlayer me{1, "", true};
        if (room) {
            for (const RoomPlayer& p : room->PlayerList()) {
                if (p.isLocal) me = p;
            }
        }
        // A run played on alone keys its player tables to 1 (they were re-keyed when it went
        // single), whatever number the room it was left by had given it.
        if (ReplayRecord::replayMode == ReplayMode::SINGLE_PLAYER) me.actorNumber = 1;
        local->SetLocalActor(me.actorNumber);
        lockstep_->AddPlayer(static_cast<std::uint8_t>(me.actorNumber), me.nickName, true, 1, 0, 0);
        return;
    }
    if (!room) return;
    std::vector<RoomPlayer> list = room->PlayerList();
    // Peers may get the room's list in different orders. Sorting by actor number gives a player
    // the same indexes everywhere, which the activity mask read in OnStepUpdate depends on.
    std::stable_sort(list.begin(), list.end(), [](const RoomPlayer& a, const RoomPlayer& b) { return a.actorNumber < b.actorNumber; });
    for (std::size_t i = 0; i < list.size(); ++i) {
        const auto id = static_cast<std::uint8_t>(list[i].actorNumber);
        const PlayerConnection state = room->GetPlayerConnection(id);
        // A player kicked out is skipped but still uses up a place: of actors 1, 2 and 3 with 2
        // gone, actor 3 keeps trueIndex 3. Closing the gap would shift that player's bit in the
        // activity mask.
        if (state == PlayerConnection::KickOut) continue;
        lockstep_->AddPlayer(id, list[i].nickName, list[i].isLocal, static_cast<std::uint8_t>(i + 1), static_cast<int>(i),
                             state == PlayerConnection::AI ? 1 : 0);
    }
    // The three reserved ids are tried in turn until there are four players, and an id without a
    // name in the room is passed over. With two players present, the first one found gets
    // trueIndex 3 and index 2.
    for (std::uint8_t aiId : {std::uint8_t{50}, std::uint8_t{51}, std::uint8_t{52}}) {
        if (lockstep_->Players().size() > 3) break;
        const auto name = room->GetPlayerName(aiId);
        if (!name || name->empty()) continue;
        const auto count = static_cast<int>(lockstep_->Players().size());
        lockstep_->AddPlayer(aiId, *name, false, static_cast<std::uint8_t>(count + 1), count,
                             room->GetPlayerConnection(aiId) == PlayerConnection::AI ? 1 : 0);
    }
}

// ---- registration ----------------------------------------------------------------------------

int TandemManager::CompareBehaviours(const engine::Component& a, const engine::Component& b) {
    // Gives scene components an order that does not depend on addresses or on how the scene lists
    // them, so peers register and run them alike. The object's name decides first, then the type
    // name, then the parents' names from the nearest upward: "Door" under "RoomA" comes before
    // "Door" under "RoomB".
    if (&a == &b) return 0;
    const engine::GameObject& oa = a.GetGameObject();
    const engine::GameObject& ob = b.GetGameObject();
    if (int c = oa.Name().compare(ob.Name()); c != 0) return c < 0 ? -1 : 1;
    if (int c = a.TypeName().compare(b.TypeName()); c != 0) return c < 0 ? -1 : 1;
    const engine::GameObject* pa = oa.Parent();
    const engine::GameObject* pb = ob.Parent();
    while (pa && pb) {
        if (int c = pa->Name().compare(pb->Name()); c != 0) return c < 0 ? -1 : 1;
        pa = pa->Parent();
        pb = pb->Parent();
    }
    // Reached when one chain of parents ends with no difference found. The pair counts as equal,
    // and std::sort promises no order among equals, hence the error with both names.
    engine::Logger::Error("上层名字相等 " + oa.Name() + " " + ob.Name() + " " + a.TypeName() + " " + b.TypeName());
    return 0;
}

// For calls into a single component: whatever it throws stays inside the tick and ends in
// StopFailedObject. Calls that have no wrapper to stop go through GuardedHook.
template <class Call>
void TandemManager::Guarded(TandemManagedBehaviour& w, const char* step, Call&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        StopFailedObject(w, step, e.what());
    } catch (...) {
        StopFailedObject(w, step, "unknown error");
    }
}

// Runs a callback that belongs to no component and tells whether it came through. The callback is
// not disabled after a failure, so one that throws the same text at each tick is logged once;
// another message is logged again.
template <class Call>
bool TandemManager::GuardedHook(const char* step, std::string& lastError, Call&& call) {
    std::string error;
    try {
        call();
        return true;
    } catch (const std::exception& e) {
        error = e.what();
    } catch (...) {
        error = "unknown error";
    }
    if (error != lastError) {
        lastError = error;
        engine::Logger::Exception(std::string("lockstep ") + step + ": " + error + "; skipped");
    }
    return false;
}

// Makes or reuses a wrapper and files it under its object's id. The map owns it through a
// unique_ptr, so its address stays the same when the map or its vectors grow, and the run lists
// can keep plain pointers. Putting it on a run list or in the queue is up to the caller.
TandemManagedBehaviour& TandemManager::NewManagedBehavior(TandemBehaviour& b) {
    engine::GameObject& go = b.GetGameObject();
    std::unique_ptr<TandemManagedBehaviour> wrapper;
    if (spareWrappers_.empty()) {
        wrapper = std::make_unique<TandemManagedBehaviour>(b, this);
    } else {
        wrapper = std::move(spareWrappers_.back());
        spareWrappers_.pop_back();
        wrapper->Rebind(b, this);
    }
    TandemManagedBehaviour& w = *wrapper;
    auto entry = objManagedBehaviourDic_.find(go.InstanceId());
    if (entry == objManagedBehaviourDic_.end()) {
        if (!spareWrapperNodes_.empty()) {
            auto node = std::move(spareWrapperNodes_.back());
            spareWrapperNodes_.pop_back();
            node.key() = go.InstanceId();
            entry = objManagedBehaviourDic_.insert(std::move(node)).position;
        } else {
            entry = objManagedBehaviourDic_.try_emplace(go.InstanceId()).first;
        }
    }
    entry->second.push_back(std::move(wrapper));
    // An object with several components comes through here once for each of them, but its id is
    // listed once.
    if (std::find(inTandemObjSet_.begin(), inTandemObjSet_.end(), go.InstanceId()) == inTandemObjSet_.end()) {
        inTandemObjSet_.push_back(go.InstanceId());
    }
    RememberObject(go);
    return w;
}

void TandemManager::RegisterITandemBehaviour(TandemBehaviour& b) {
    if (!lockstep_) return;
    TandemManagedBehaviour& w = NewManagedBehavior(b);
    std::lock_guard lock(inputMutex_);
    // Goes straight into the general list, bypassing the queue: no owner is looked up and
    // OnSyncedStart is not called here. The new version number makes the next pass rebuild its
    // call list.
    generalBehaviours_.push_back(&w);
    ++generalVersion_;
}

std::vector<TandemManagedBehaviour*>* TandemManager::PlayerListOf(std::uint8_t id) {
    for (auto& p : behaviorsByPlayer_) {
        if (p.id == id) return &p.list;
    }
    return nullptr;
}

// Returns the existing list or appends an empty one. Lists stay in the order they were made, and
// ForEachWrapper walks them in that order, so peers must make them in the same order.
std::vector<TandemManagedBehaviour*>& TandemManager::MakePlayerList(std::uint8_t id) {
    if (auto* l = PlayerListOf(id)) return *l;
    behaviorsByPlayer_.push_back(PlayerList{id, {}});
    return behaviorsByPlayer_.back().list;
}

const std::vector<TandemManagedBehaviour*>* TandemManager::BehavioursOf(std::uint8_t playerId) const {
    for (const auto& p : behaviorsByPlayer_) {
        if (p.id == playerId) return &p.list;
    }
    return nullptr;
}

std::shared_ptr<TDPlayerInfo> TandemManager::LocalInfo() {
    TDPlayer* local = lockstep_ ? lockstep_->LocalPlayer() : nullptr;
    return local ? local->playerInfo : tempLocalPlayer_;
}

void TandemManager::InitTransforms(engine::GameObject& object) {
    std::vector<TDTransform2D*> transforms = object.GetComponentsInChildren<TDTransform2D>(true);
    for (TDTransform2D* t : transforms) t->Initialize();
}

// Registers what the scene already holds, in CompareBehaviours order. Components all start out in
// the general list; InitBehaviors then makes the player lists, and InitGeneralBehaviors moves the
// components with an owner over to them. Swapping the last two calls would leave no list to move
// them to.
void TandemManager::RegisterComponents() {
    engine::Scene* scene = GetGameObject().GetScene();
    if (!scene) return;
    const auto less = [](const engine::Component* a, const engine::Component* b) { return CompareBehaviours(*a, *b) < 0; };

    std::vector<TandemBehaviour*> components = scene->GetComponents<TandemBehaviour>(true);
    std::sort(components.begin(), components.end(), less);
    {
        // Held for this block alone, because InitBehaviors and InitGeneralBehaviors take the same
        // lock themselves.
        std::lock_guard lock(inputMutex_);
        for (TandemBehaviour* b : components) generalBehaviours_.push_back(&NewManagedBehavior(*b));
        ++generalVersion_;
    }

    std::vector<TDTransform2D*> transforms = scene->GetComponents<TDTransform2D>(true);
    std::sort(transforms.begin(), transforms.end(), less);
    for (TDTransform2D* t : transforms) t->Initialize();

    InitBehaviors();
    InitGeneralBehaviors(generalBehaviours_, false);
}

void TandemManager::InitBehaviors() {
    std::lock_guard lock(inputMutex_);
    behaviorsByPlayer_.clear();
    const std::shared_ptr<TDPlayerInfo> local = LocalInfo();
    const int count = static_cast<int>(lockstep_->Players().size());
    for (const auto& player : lockstep_->Players()) {
        engine::GameObject* object =
            services.getInstantiatePlayerObject ? services.getInstantiatePlayerObject(*player) : nullptr;
        // Made before the object is tested, so a player without an object still has a list that
        // components can be moved to later.
        std::vector<TandemManagedBehaviour*>& list = MakePlayerList(player->Id());
        if (!object) {
            engine::Logger::Error("getInstantiatePlayerObject is not set: player " + std::to_string(player->Id()) +
                                  " has no object");
            continue;
        }
        object->SetName("Player_" + std::to_string(player->Id()));
        RememberObject(*object);
        if (physics_) {
            for (TDCollider2D* c : object->GetComponentsInChildren<TDCollider2D>(true)) {
                RememberObject(c->GetGameObject());
                physics_->AddBody(c->Physics());
            }
        }
        for (TDTransform2D* t : object->GetComponentsInChildren<TDTransform2D>(true)) {
            const engine::Vector3 p = t->GetTransform().Position();
            // The start pose is read from the engine's float transform and turned into fixed point
            // before Initialize runs; the simulation then works on the fixed-point values.
            t->SetPosition({FP::FromFloat(p.x), FP::FromFloat(p.y)});
            t->SetRotation(FP::FromFloat(t->GetTransform().EulerAngles().z));
            t->Initialize();
        }
        for (TandemBehaviour* b : object->GetComponentsInChildren<TandemBehaviour>(true)) {
            b->owner = player->playerInfo;
            b->localOwner = local;
            b->numberOfPlayers = count;
            TandemManagedBehaviour& w = NewManagedBehavior(*b);
            // The owner is kept on both the component and its wrapper, and the two must be set
            // together.
            w.owner = b->owner;
            w.localOwner = b->localOwner;
            list.push_back(&w);
        }
    }
}

// Gives components their owner and moves the owned ones from the general list to that player's
// list. With realOwnerId false, ownerIndex is a position among the players, as set in the scene,
// and becomes an id: with player ids 3 and 7, index 1 becomes 7. With realOwnerId true, the id is
// taken from the owner the component already has, and the moved components are started as well.
void TandemManager::InitGeneralBehaviors(std::vector<TandemManagedBehaviour*>& behaviours, bool realOwnerId) {
    engine::ScratchList<std::shared_ptr<TDPlayerInfo>> players;
    std::vector<std::shared_ptr<TDPlayerInfo>>& snapshot = players.list;
    for (const auto& p : lockstep_->Players()) snapshot.push_back(p->playerInfo);
    const std::shared_ptr<TDPlayerInfo> local = LocalInfo();
    engine::ScratchList<TandemManagedBehaviour*> movedList;
    std::vector<TandemManagedBehaviour*>& moved = movedList.list;
    {
        std::lock_guard lock(inputMutex_);
        for (TandemManagedBehaviour* w : behaviours) {
            TandemBehaviour* b = w->Get();
            if (!b) continue;
            if (!realOwnerId) {
                if (b->ownerIndex >= 0 && b->ownerIndex < static_cast<int>(snapshot.size())) {
                    b->ownerIndex = snapshot[static_cast<std::size_t>(b->ownerIndex)]->id;
                }
            } else {
                // Zero stands for no owner here; no list is made for it.
                b->ownerIndex = b->owner ? b->owner->id : 0;
                // A player may have joined after InitBehaviors made the lists, as through
                // ForceAddPlayer, so a list is added when it is missing.
                if (b->ownerIndex != 0 && !PlayerListOf(static_cast<std::uint8_t>(b->ownerIndex))) {
                    MakePlayerList(static_cast<std::uint8_t>(b->ownerIndex));
                }
            }
            if (b->ownerIndex == -1) b->ownerIndex = TandemBehaviour::kNoOwner;
            // Ids are 8 bits wide. Without the range test an index of 256 would be cut to 0 and
            // could match the wrong player.
            std::vector<TandemManagedBehaviour*>* list =
                b->ownerIndex >= 0 && b->ownerIndex <= 255 ? PlayerListOf(static_cast<std::uint8_t>(b->ownerIndex)) : nullptr;
            if (list) {
                for (const auto& info : snapshot) {
                    if (info->id == b->ownerIndex) b->owner = info;
                }
                list->push_back(w);
                // Taken out of the general list after the loop, not here: RegisterComponents
                // passes that very list as behaviours, and erasing from it now would break the
                // walk.
                moved.push_back(w);
            } else {
                b->ownerIndex = TandemBehaviour::kNoOwner;
            }
            b->localOwner = local;
            b->numberOfPlayers = static_cast<int>(snapshot.size());
            w->owner = b->owner;
            w->localOwner = b->localOwner;
        }
        if (!moved.empty()) {
            std::erase_if(generalBehaviours_, [&moved](TandemManagedBehaviour* w) {
                return std::find(moved.begin(), moved.end(), w) != moved.end();
            });
            ++generalVersion_;
            // Counts removals from the general list alone, while generalVersion_ counts additions
            // too. RunPass compares it to learn that the indexes it is walking by have shifted.
            ++generalReshapes_;
        }
    }
    // Started after the lock is released, since OnSyncedStart is foreign code. For the scene's own
    // components this is left to the first tick, which starts them all together.
    if (realOwnerId) {
        for (TandemManagedBehaviour* w : moved) Guarded(*w, "OnSyncedStart", [w] { w->OnSyncedStart(); });
    }
}

// Brings components created during play into the run lists and starts them. With 10 in the general
// list and 3 queued, one of them owned, the list grows to 13 and drops to 12: the owned one is
// started by InitGeneralBehaviors, those at indexes 10 and 11 by the loop below.
void TandemManager::CheckQueuedBehaviours() {
    if (queuedBehaviours_.empty()) return;
    const std::size_t n = generalBehaviours_.size();
    {
        std::lock_guard lock(inputMutex_);
        generalBehaviours_.insert(generalBehaviours_.end(), queuedBehaviours_.begin(), queuedBehaviours_.end());
        ++generalVersion_;
    }
    engine::ScratchList<TandemManagedBehaviour*> queued;
    // The queue is emptied before any component starts, so objects created in an OnSyncedStart
    // wait for the next call and do not alter the list being worked on.
    queued.list.swap(queuedBehaviours_);
    InitGeneralBehaviors(queued.list, true);
    const std::shared_ptr<TDPlayerInfo> local = LocalInfo();
    const int count = lockstep_ ? static_cast<int>(lockstep_->Players().size()) : 0;
    // The size is read again at each turn because an OnSyncedStart may append to this list; what
    // it appends is started here too.
    for (std::size_t i = n; i < generalBehaviours_.size(); ++i) {
        TandemManagedBehaviour* w = generalBehaviours_[i];
        w->SetGameInfo(local, count);
        Guarded(*w, "OnSyncedStart", [w] { w->OnSyncedStart(); });
    }
}

// Files wrappers for the components of the object and its children, but lets them wait in the
// queue. A component made in the middle of a pass thus joins the lists at the next
// CheckQueuedBehaviours. A null owner leaves the owner a component already has.
void TandemManager::QueueObject(engine::GameObject& object, std::shared_ptr<TDPlayerInfo> owner) {
    engine::ScratchList<TandemBehaviour*> found;
    object.VisitHierarchy([&found](engine::GameObject& go) { go.AppendComponents(found.list); }, true);
    for (TandemBehaviour* b : found.list) {
        if (owner) b->owner = owner;
        queuedBehaviours_.push_back(&NewManagedBehavior(*b));
    }
}

// Makes a copy in the middle of a tick and has its components started at the next
// CheckQueuedBehaviours, normally the one closing the tick. Peers make the same calls in the same
// order, so the running number gives a copy the same name on each of them. Returns null when this
// manager is not the current one.
engine::GameObject* TandemManager::SyncedInstantiate2D(const engine::GameObject& original, const TDVector2& position,
                                                       FP rotation, std::shared_ptr<TDPlayerInfo> owner) {
    (void)rotation;
    if (instance_ != this || !lockstep_) return nullptr;
    engine::GameObject& copy = GetWorld().Instantiate(
        original, engine::Vector3{position.x.AsFloat(), position.y.AsFloat(), 0.0f}, engine::Quaternion::Identity());
    NameSynced(copy, createPrefabIndexNum_++);
    // The same test guards CheckObjectsSafeMap in OnStepUpdate. The two must agree, or entries
    // would be collected that no tick ever clears.
    if (!(ReplayLoad() && ReplayRecord::IsDeepLoadRecord)) AddObjectOnSafeMap(copy);
    QueueObject(copy, std::move(owner));
    return &copy;
}

engine::GameObject* TandemManager::SyncedInstantiate2D(const engine::GameObject& original, const TDVector2& position,
                                                       FP rotation, FP delay) {
    (void)rotation;
    if (instance_ != this || !lockstep_) return nullptr;
    engine::GameObject& copy = GetWorld().Instantiate(
        original, engine::Vector3{position.x.AsFloat(), position.y.AsFloat(), 0.0f}, engine::Quaternion::Identity());
    // The number is taken at the request, not when the delay ends, so the names follow the order
    // of the calls whatever the delays are.
    NameSynced(copy, createPrefabIndexNum_++);
    copy.SetActive(false);
    // The copy may be destroyed before its time comes. The reference then reads null and the timer
    // does nothing, where a plain pointer would dangle.
    engine::Ref<engine::GameObject> ref(&copy);
    timer_->SetTimer(
        [this, ref](int) {
            engine::GameObject* o = ref.Get();
            if (!o) return;
            o->SetActive(true);
            if (!(ReplayLoad() && ReplayRecord::IsDeepLoadRecord)) AddObjectOnSafeMap(*o);
            QueueObject(*o, nullptr);
        },
        delay);
    return &copy;
}

void TandemManager::InitializeObject2D(engine::GameObject& object, const TDVector2& position, FP rotation) {
    RememberObject(object);
    if (physics_) {
        for (TDCollider2D* c : object.GetComponentsInChildren<TDCollider2D>(true)) {
            // Remembered before the body is added, so that physics can ask about the object by id
            // from then on.
            RememberObject(c->GetGameObject());
            physics_->AddBody(c->Physics());
        }
    }
    if (TDTransform2D* own = object.GetComponent<TDTransform2D>()) {
        own->Initialize();
        own->SetPosition(position);
        own->SetRotation(rotation);
        if (own->isRotateLerp) own->GetTransform().SetEulerAngles({0.0f, 0.0f, rotation.AsFloat()});
    }
    for (TDTransform2D* t : object.GetComponentsInChildren<TDTransform2D>(true)) t->Initialize();
}

// Sets a flag on the wrappers and leaves them in their lists, so it can be called during a pass
// and undone by SyncedRestartBehaviour. With fast the object's own components are stopped,
// otherwise those of its children too. The object's own id alone leaves inTandemObjSet_; the ids
// of children stay.
void TandemManager::SyncedDisableBehaviour(engine::GameObject& object, bool fast) {
    std::erase(inTandemObjSet_, object.InstanceId());
    const auto disable = [this](const engine::GameObject& go) {
        const auto it = objManagedBehaviourDic_.find(go.InstanceId());
        if (it == objManagedBehaviourDic_.end()) return;
        for (auto& w : it->second) w->disabled.store(true);
    };
    // An object without wrappers of its own stops here, whatever its children hold.
    if (objManagedBehaviourDic_.find(object.InstanceId()) == objManagedBehaviourDic_.end()) return;
    if (fast) {
        disable(object);
    } else {
        object.VisitHierarchy(disable);
    }
}

// Clears the flags and calls OnSyncedStart again, so a component has to bear being started more
// than once. Unlike the disabling, it goes through the children even if the object has no wrappers
// of its own.
void TandemManager::SyncedRestartBehaviour(engine::GameObject& object, bool fast) {
    if (std::find(inTandemObjSet_.begin(), inTandemObjSet_.end(), object.InstanceId()) == inTandemObjSet_.end()) {
        inTandemObjSet_.push_back(object.InstanceId());
    }
    const auto restart = [this](const engine::GameObject& go) {
        const auto it = objManagedBehaviourDic_.find(go.InstanceId());
        if (it == objManagedBehaviourDic_.end()) return;
        for (auto& w : it->second) {
            w->disabled.store(false);
            StateTracker::AddTracking(w.get());
            TandemManagedBehaviour* restarted = w.get();
            Guarded(*restarted, "OnSyncedStart", [restarted] { restarted->OnSyncedStart(); });
        }
    };
    if (fast) {
        restart(object);
    } else {
        object.VisitHierarchy(restart);
    }
}

// Ends an object in two steps. At once its components stop, its bodies leave the physics and its
// listeners are told; the engine object goes when a later OnStepUpdate works through
// destroyFastPhysicsObjectList_. Until then, code in the running tick that still holds the object
// finds it in memory.
void TandemManager::SyncedDestroy(engine::GameObject& object) {
    if (instance_ != this || !lockstep_) return;
    SyncedDisableBehaviour(object, false);
    {
        engine::ScratchList<TDCollider2D*> colliders;
        object.VisitHierarchy([&colliders](engine::GameObject& go) { go.AppendComponents(colliders.list); }, true);
        for (TDCollider2D* c : colliders.list) {
            c->MarkDestroyed();
            lockstep_->Destroy(c->BodyIfCreated());
        }
    }
    // A listener may destroy other objects: the list is this call's own.
    engine::ScratchList<ISyncedDestroyListener*> listeners;
    object.VisitHierarchy([&listeners](engine::GameObject& go) { go.AppendComponents(listeners.list); }, true);
    for (auto* listener : listeners.list) {
        // Guarded one by one, so a listener that throws keeps neither the others from hearing of
        // it nor the object from being put on the list below.
        GuardedHook("destroy listener", destroyListenerError_, [listener] { listener->OnSyncedDestroy(); });
    }
    destroyFastPhysicsObjectList_.emplace_back(&object);
}

bool TandemManager::IsInTandem(const engine::GameObject& object) const {
    return std::find(inTandemObjSet_.begin(), inTandemObjSet_.end(), object.InstanceId()) != inTandemObjSet_.end();
}

// Takes the wrappers of the object and its children out of the queue, the general list and the
// player lists. The wrappers themselves stay in objManagedBehaviourDic_ until ReapGoneObjects
// finds the object gone.
void TandemManager::RemoveFromList(engine::GameObject& object) {
    std::lock_guard lock(inputMutex_);
    object.VisitHierarchy([this](const engine::GameObject& go) {
        const auto it = objManagedBehaviourDic_.find(go.InstanceId());
        unlisted_.push_back({go.InstanceId(), it == objManagedBehaviourDic_.end() ? 0 : it->second.size()});
        if (it == objManagedBehaviourDic_.end()) return;
        for (auto& owned : it->second) {
            TandemManagedBehaviour* w = owned.get();
            std::erase(queuedBehaviours_, w);
            // The counters move only if the general list lost something. Player lists have no
            // prebuilt call list, so changes to them need no new version.
            if (std::erase(generalBehaviours_, w) != 0) {
                ++generalVersion_;
                ++generalReshapes_;
            }
            for (auto& p : behaviorsByPlayer_) std::erase(p.list, w);
        }
    });
}

void TandemManager::AddDisactiveObject(engine::GameObject& object) {
    // Keeps an object from being listed twice: SyncedActiveObject erases one entry, and a second
    // would let it be activated again.
    for (auto& o : disactiveObjSet) {
        if (o == &object) return;
    }
    disactiveObjSet.emplace_back(&object);
}

void TandemManager::SyncedActiveObject(engine::GameObject& object, bool changeName) {
    // Works for listed objects alone, and the entry is erased at once, so a second call for the
    // same object does nothing. The activation itself goes through the sync timer and so happens
    // in simulated time.
    const auto it = std::find_if(disactiveObjSet.begin(), disactiveObjSet.end(), [&object](const auto& o) { return o == &object; });
    if (it == disactiveObjSet.end()) return;
    disactiveObjSet.erase(it);
    SyncTimer* timer = Timer();
    TandemManager* manager = Instance();
    if (!timer || !manager) return;
    engine::Ref<engine::GameObject> ref(&object);
    timer->SetTimer(
        [ref, changeName, manager](int) {
            engine::GameObject* o = ref.Get();
            if (!o) return;
            // The number is drawn when the timer runs, unlike in the delayed SyncedInstantiate2D,
            // which draws it at the request.
            if (changeName) NameSynced(*o, manager->createPrefabIndexNum_++);
            o->SetActive(true);
        },
        FP::Zero);
}

void TandemManager::AddObjectOnSafeMap(engine::GameObject& object) {
    if (lockstep_ && lockstep_->IsDebugging()) return;
    // Files the object under the tick after the one that made it: an object made while ticks_ is
    // 40 goes under 41. CheckObjectsSafeMap looks it up with the same offset.
    auto it = gameOjectsSafeMap_.find(ticks_ + 1);
    if (it == gameOjectsSafeMap_.end()) {
        if (spareSafeMapNodes_.empty()) {
            it = gameOjectsSafeMap_.try_emplace(ticks_ + 1).first;
        } else {
            auto node = std::move(spareSafeMapNodes_.back());
            spareSafeMapNodes_.pop_back();
            node.key() = ticks_ + 1;
            it = gameOjectsSafeMap_.insert(std::move(node)).position;
        }
    }
    it->second.emplace_back(&object);
}

void TandemManager::CheckObjectsSafeMap() {
    if (!lockstep_ || lockstep_->IsDebugging()) return;
    // OnStepUpdate has already advanced ticks_ here, so running forward finds no entry. If tick 40
    // is run a second time, key 41 holds the objects its earlier run made; they are destroyed
    // before the tick makes them anew.
    const auto it = gameOjectsSafeMap_.find(ticks_ + 1);
    if (it != gameOjectsSafeMap_.end()) {
        for (auto& o : it->second) {
            if (o) GetWorld().Destroy(*o);
        }
        it->second.clear();
    }
    // The tick's node and list are kept for a later tick.
    if (const auto safe = gameOjectsSafeMap_.find(lockstep_->LastSafeTick()); safe != gameOjectsSafeMap_.end()) {
        auto node = gameOjectsSafeMap_.extract(safe);
        node.mapped().clear();
        spareSafeMapNodes_.push_back(std::move(node));
    }
}

// Walks the lists with iterators, unlike RunPass, so f must not add to or remove from them.
// Creating objects through the queue and ending them with SyncedDestroy leaves these lists alone.
void TandemManager::ForEachWrapper(const char* step, const std::function<void(TandemManagedBehaviour&)>& f) {
    for (TandemManagedBehaviour* w : generalBehaviours_) Guarded(*w, step, [&f, w] { f(*w); });
    for (auto& p : behaviorsByPlayer_) {
        for (TandemManagedBehaviour* w : p.list) Guarded(*w, step, [&f, w] { f(*w); });
    }
}

namespace {

// Objects stopped because a call of the tick threw, since the start (every peer alike).
std::atomic<std::uint64_t> g_passErrors{0};

}  // namespace

// Every peer reads the same data and fails at the same call, so every peer stops the same
// object at the same tick and the rest of the tick runs on as before.
void TandemManager::StopFailedObject(TandemManagedBehaviour& w, const char* step, const char* what) {
    TandemBehaviour* b = w.Get();
    // With the component gone its object cannot be found either, so this one wrapper is stopped.
    if (!b) {
        w.disabled.store(true);
        ++g_passErrors;
        engine::Logger::Exception(std::string("lockstep ") + step + " of a destroyed component: " + what);
        return;
    }
    engine::GameObject& go = b->GetGameObject();
    const auto it = objManagedBehaviourDic_.find(go.InstanceId());
    if (it != objManagedBehaviourDic_.end()) {
        // The other components of the same object stop too, so none of them works on state left
        // half changed. Children have entries of their own and go on.
        for (auto& other : it->second) other->disabled.store(true);
    }
    w.disabled.store(true);
    ++g_passErrors;
    engine::Logger::Exception(std::string("lockstep ") + step + " of " + b->TypeName() + " on " + go.Name() + ": " + what +
                              "; the object's components are stopped");
}

// ---- the tick --------------------------------------------------------------------------------

std::uint64_t TandemManager::PassErrors() { return g_passErrors.load(); }

void TandemManager::RunPass(std::span<InputDataBase* const> inputs, std::uint8_t bit) {
    // Index loops: a callback may register components (they wait in the queue) or take some
    // out of these lists while they are walked; each component is then called as a walk of the
    // list by index calls it. Components whose class leaves the pass empty are not called.
    // The general list's components of this pass, in list order: the walk reads no wrapper of
    // a component that has nothing to do in it. Only this function rebuilds the pass list.
    const std::size_t general = generalBehaviours_.size();
    // Compared after each call: a difference means a callback removed an entry and the stored
    // indexes no longer fit.
    const std::uint64_t reshapes = generalReshapes_;
    const PassList& passList = GeneralPassList(bit);
    const std::size_t count = passList.calls.size();
    // If nothing is removed, the second loop starts at the old size and sees just what was
    // appended. After a removal it starts earlier: with calls at indexes 2, 5 and 7, a removal
    // during the one at 5 lets the walk go on from index 6.
    std::size_t next = general;
    for (std::size_t i = 0; i < count; ++i) {
        const PassCall& call = passList.calls[i];
        if (call.wrapper->Enabled() && call.wrapper->Alive()) {
            Guarded(*call.wrapper, SyncedPassName(bit), [&call] { call.fn(call.object); });
        }
        // A callback took something out of the general list: the pass list no longer matches
        // it, so the pass goes on as a walk of the list itself, from the index after this one.
        if (generalReshapes_ != reshapes) {
            next = passList.at[i] + 1;
            break;
        }
    }
    // Components appended while the pass ran come in it too, as in a walk of the whole list.
    for (std::size_t i = next; i < generalBehaviours_.size(); ++i) {
        TandemManagedBehaviour* w = generalBehaviours_[i];
        Guarded(*w, SyncedPassName(bit), [w, bit] { w->RunPass(bit); });
    }
    // Components of a player run with that player's record as the current input. A player without
    // a record in this tick gets no call, and the order of the records decides the order of the
    // players.
    for (InputDataBase* input : inputs) {
        std::vector<TandemManagedBehaviour*>* list = PlayerListOf(input->ownerID);
        if (!list) continue;
        TandemInput::SetCurrentSimulationData(AsInputData(input));
        for (std::size_t i = 0; i < list->size(); ++i) {
            TandemManagedBehaviour* w = (*list)[i];
            Guarded(*w, SyncedPassName(bit), [w, bit] { w->RunPass(bit); });
        }
        // Reset so that what runs next does not read the last player's input as its own.
        TandemInput::SetCurrentSimulationData(nullptr);
    }
}

// Keeps one call list per pass and rebuilds it when the general list has changed since it was
// built. The vector at runs parallel to calls and holds an entry's index in the general list,
// which RunPass needs to switch to the plain walk.
const TandemManager::PassList& TandemManager::GeneralPassList(std::uint8_t bit) {
    PassList& pass = generalPassLists_[SyncedPassIndex(bit)];
    if (pass.built != generalVersion_) {
        pass.calls.clear();
        pass.at.clear();
        for (std::size_t i = 0; i < generalBehaviours_.size(); ++i) {
            TandemManagedBehaviour* w = generalBehaviours_[i];
            if (!w->Runs(bit)) continue;
            pass.calls.push_back({w, w->PassFn(bit), w->GamePlay()});
            pass.at.push_back(i);
        }
        pass.built = generalVersion_;
    }
    return pass;
}

// The body of one tick. Returns true when a pause keeps the simulation from advancing and false
// when the tick has run. Whatever happens here must come out the same on every peer, so the order
// of the steps is part of the result.
bool TandemManager::OnStepUpdate(std::span<InputDataBase* const> allInputData, int activePlayer) {
    smallestAndActiveId = -1;
    for (const auto& info : PlayerInfos()) {
        if (info->playerType != 0) continue;
        const int bit = info->trueIndex - 1;
        // Bit trueIndex - 1 of the mask tells whether a player takes part: with mask 5, binary
        // 101, trueIndex 1 and 3 are active and 2 is not. The range test comes first because a
        // shift by 32 or more, or by a negative count, is undefined.
        info->isActive = bit >= 0 && bit < 32 && ((static_cast<std::uint32_t>(activePlayer) >> bit) & 1U) != 0;
        // The first active player in list order with playerType 0 becomes the arbitrating one.
        // Peers share the mask, so they settle on the same player when it changes.
        if (info->isActive && smallestAndActiveId == -1) smallestAndActiveId = info->id;
    }
    TDPlayer* local = lockstep_->LocalPlayer();
    isArbitrationPlayer = local != nullptr && local->Id() == smallestAndActiveId;

    const int lockTicks = lockstep_->Ticks();
    // Uses the lockstep's tick number, not ticks_, which stands still during a pause; the clock is
    // thus checked every 100 lockstep ticks in a pause too.
    if (serverTimeManager_ && lockTicks != 0 && lockTicks % 100 == 0) serverTimeManager_->CheckServerTime();

    if (ITandemUISelect* select = uiSelect_.load()) {
        GuardedHook("UI selection step", selectStepError_, [select, allInputData] { select->OnStepUpdate(allInputData); });
    } else if (TimelineItem) {
        bool going = false;
        // A set piece that failed would fail again: it ends as if played out.
        GuardedHook("set piece", timelineError_, [&going] { going = TimelineItem->Tick(); });
        if (!going) {
            if (engine::GameObject* o = TimelineItem->Object()) GetWorld().Destroy(*o);
            TimelineItem = nullptr;
        }
    }
    // The selection and the set piece are read again because the step just run may have ended
    // them. Returning before time_ and ticks_ change is what freezes the timers and passes while
    // the lockstep has its own tick count.
    if (_IsPauseGame || TimelineItem != nullptr || uiSelect_.load() != nullptr) return true;

    // Left until the first tick that is not paused, so components start with the simulated time
    // not yet advanced. Objects created by these starts are started right after, before the first
    // pass.
    if (isFirstOnSyncedStart_) {
        isFirstOnSyncedStart_ = false;
        ForEachWrapper("OnSyncedStart", [](TandemManagedBehaviour& w) { w.OnSyncedStart(); });
        CheckQueuedBehaviours();
    }

    time_ += lockedTimeStep_;
    timeF_ = time_.AsFloat();
    ++ticks_;

    if (!(ReplayLoad() && ReplayRecord::IsDeepLoadRecord)) CheckObjectsSafeMap();

    // Comes before the loop below, so an object unlisted in this tick is first looked at in the
    // next one, when the engine has had time to drop it.
    if (!unlisted_.empty()) ReapGoneObjects();
    if (!destroyFastPhysicsObjectList_.empty()) {
        for (auto& o : destroyFastPhysicsObjectList_) {
            if (!o) continue;
            // Must come before Destroy, since it walks the object's children to find their
            // wrappers.
            RemoveFromList(*o);
            StateTracker::BeforeDestroyObject(o.Get());
            GetWorld().Destroy(*o);
        }
        destroyFastPhysicsObjectList_.clear();
    }

    TandemInput::SetAllInputs(allInputData);
    TandemInput::SetCurrentSimulationData(nullptr);
    {
        StepSectionTimer section(StepSection::kPreUpdate);
        RunPass(allInputData, kPreSyncedUpdate);
    }
    {
        StepSectionTimer section(StepSection::kUpdate);
        RunPass(allInputData, kSyncedUpdate);
    }
    {
        StepSectionTimer section(StepSection::kLateUpdate);
        RunPass(allInputData, kSyncedLateUpdate);
    }
    {
        StepSectionTimer section(StepSection::kTimers);
        // After the three passes, so a timer due now sees their results; anything it creates is
        // still picked up by the CheckQueuedBehaviours below.
        timer_->Update();
    }
    // Objects made in this tick are started now and have their first pass in the next tick.
    CheckQueuedBehaviours();
    if (onStepUpdateEndAction) GuardedHook("tick end action", endActionError_, [] { onStepUpdateEndAction(); });
    // The records go back to the pool after the tick (and may be refilled by the send task).
    TandemInput::Clear();
    return false;
}

void TandemManager::GetLocalData(InputDataBase& record) {
    auto* input = dynamic_cast<InputData*>(&record);
    // Held for the whole collection, so the lists and the UI selection cannot be changed while
    // they are walked. The code that changes them in the tick takes the same lock.
    std::lock_guard lock(inputMutex_);
    TandemInput::SetCurrentInputData(input);
    if (std::vector<TandemManagedBehaviour*>* list = PlayerListOf(record.ownerID)) {
        for (TandemManagedBehaviour* w : *list) {
            if (w->Enabled()) w->OnSyncedInput();
        }
    }
    // The selection gets its turn after the player's components and while the record is still
    // current, so it can write to the same record.
    if (ITandemUISelect* select = uiSelect_.load()) select->OnSyncedInput();
    TandemInput::SetCurrentInputData(nullptr);
}

// ---- game state ------------------------------------------------------------------------------

void TandemManager::OnServerGameStarted() {
    IsServerGameStart = true;
    if (onServerGameStarted) onServerGameStarted();
}

void TandemManager::OnGameStarted() {
    IsGameStart = true;
    if (services.levelManagerInit) services.levelManagerInit();
    const bool wasAsync = lockstep_ ? lockstep_->IsAsyncUpdate() : true;
    // The onGameStarted handlers run with async update off. The mode found before is put back
    // afterwards, so a caller's choice survives.
    if (lockstep_) lockstep_->SetAsyncUpdate(false);
    if (onGameStarted) onGameStarted();
    if (lockstep_) lockstep_->SetAsyncUpdate(wasAsync);
    if (!timer_) return;
    engine::Scene* scene = GetGameObject().GetScene();
    // Runs a tenth of a simulated second after the start. Only marked objects that also have a box
    // collider are switched off.
    timer_->SetTimer(
        [scene](int) {
            if (!scene) return;
            for (IWallAirMarker* marker : scene->GetComponents<IWallAirMarker>(true)) {
                auto* c = dynamic_cast<engine::Component*>(marker);
                if (c && c->GetComponent<TDBoxCollider2D>()) c->GetGameObject().SetActive(false);
            }
        },
        FP::EN1);
}

void TandemManager::OnGamePaused() {
    if (onGamePaused) onGamePaused();
    ForEachWrapper("OnGamePaused", [](TandemManagedBehaviour& w) { w.OnGamePaused(); });
    // In a replay without a server clock the ticks are paced by the play clock, so stopping it
    // holds the replay in place. In a live match the clock goes on.
    if (ReplayLoad()) StopPlayClock();
}

void TandemManager::OnGameUnPaused() {
    if (onGameUnPaused) onGameUnPaused();
    ForEachWrapper("OnGameUnPaused", [](TandemManagedBehaviour& w) { w.OnGameUnPaused(); });
    if (ReplayLoad()) StartPlayClock();
}

void TandemManager::OnGameEnded() {
    // The components hear of the end before the handler does; for pausing and resuming the handler
    // comes first.
    ForEachWrapper("OnGameEnded", [](TandemManagedBehaviour& w) { w.OnGameEnded(); });
    if (onGameEnded) onGameEnded();
}

void TandemManager::OnPlayerDisconnection(std::uint8_t playerId) {
    ForEachWrapper("OnPlayerDisconnection", [playerId](TandemManagedBehaviour& w) { w.OnPlayerDisconnection(playerId); });
}

void TandemManager::Send() { throw std::logic_error("MyTandemManager.Send is not implemented"); }

// ---- per frame -------------------------------------------------------------------------------

double TandemManager::RealTime() const { return GetWorld().RealtimeSinceStartup(); }
double TandemManager::LevelTime() const { return GetWorld().TimeSinceLevelLoad(); }

// The frame's entry point. Activate comes first because the rest reads process-wide state. Until
// MatchStart has got past its player check, a frame does no more than try it again when the
// waiting time is over.
void TandemManager::Update() {
    Activate();
    if (!matchStarted_) {
        if (retryStartAt_ >= 0.0 && RealTime() >= retryStartAt_) MatchStart();
        if (!matchStarted_) return;
    }
    if (services.inputUpdate) services.inputUpdate();
    if (!lockstep_) return;
    // Polled in frames where FramePacing runs no tick as well.
    lockstep_->PollAfterPhysics(RealTime());
    FramePacing();
}

// Steps through the start of the match, moving at most one state per frame: run the opening ticks,
// ask for the server's time, wait for the answer, start the simulation. A return without a change
// of state means the same case is tried again next frame. From STARTED on, ServerPacedCatchUp sets
// the pace.
void TandemManager::FramePacing() {
    IRoomState* room = services.room;
    switch (startState) {
        case StartState::BEHAVIOR_INITIALIZED: {
            if ((customReadyBeforeTandem && !customReadyBeforeTandem()) || (room && room->IsLoadSingleRecord())) return;
            isTempPauseGame_ = IsPauseGame();
            // OnStepUpdate does no work while the flag is set, so it is put aside for the opening
            // ticks; FIRST_UPDATE puts the kept value back.
            _IsPauseGame = false;
            // The opening ticks may take several frames. The state is RUNNING from the first of
            // them on, so OnGameStarted is not called again when the loop is resumed.
            if (lockstep_->State() != SimulationState::RUNNING) {
                lockstep_->ForceSetSimulationStateRunning();
                OnGameStarted();
            }
            while (lockstep_->Ticks() < RunInFirstTick) {
                if (!lockstep_->NewUpdate(true)) return;
            }
            if (predictionManager_) predictionManager_->ForceSetTick(RunInFirstTick);
            lockstep_->ForceSetSimulationState(SimulationState::NOT_STARTED);
            startState = StartState::FIRST_UPDATE_CHECK_SERVER_TIME;
            break;
        }
        case StartState::FIRST_UPDATE_CHECK_SERVER_TIME:
            if (serverTimeManager_) {
                // A frame that took a tenth of a real second would skew the first answer.
                if (!serverTimeManager_->IsConnected() || GetWorld().DeltaTime() >= 0.1f * static_cast<float>(engine::TimeScale::Factor())) return;
                serverTimeManager_->CheckServerTime();
            }
            startState = StartState::FIRST_UPDATE;
            break;
        case StartState::FIRST_UPDATE:
            if (serverTimeManager_ && !serverTimeManager_->IsCheckServerTimeOnce()) {
                // Until the server's time is known the match cannot be paced, so the question is
                // repeated at every 50th connected frame.
                if (serverTimeManager_->IsConnected() && ++framesWaitingServerTime_ % 50 == 0) {
                    serverTimeManager_->CheckServerTime();
                }
                return;
            }
            if (!lockstep_->IsRunAfterUpdateInDriver()) return;
            _IsPauseGame = isTempPauseGame_;
            lockstep_->RunSimulation(true);
            startState = StartState::STARTED;
            break;
        case StartState::CHANGE_SCENE:
            break;
        default:  // STARTED and above
            if (!IsNewServer) return;
            lockstep_->UpdateStart(playClock_.exists, LevelTime());
            // In a replay the clock is started from here. Otherwise no tick is paced until a call
            // of SetPlayTime has made it.
            if (!playClock_.exists) {
                if (ReplayLoad()) SetPlayTime(0);
                return;
            }
            // Takes the place of the send thread when sending goes with the frames; SetPlayTime
            // starts one or the other, not both.
            if (sendEachFrame_) NewSend();
            ServerPacedCatchUp();
            break;
    }
}

// Turns the time since the match began into a tick number, counting the opening ticks: at 20 ms a
// tick, 1000 ms give 50 + 15 = 65. The time comes from the server clock if there is one, else from
// the play clock. A step of 0 is taken as 1 to avoid dividing by zero.
int TandemManager::ServerTick() const {
    std::int64_t t = 0;
    if (serverTimeManager_) {
        t = serverTimeManager_->CurServerTime() - (services.room ? services.room->StartTime() : 0);
    } else {
        t = offsetServerMillisecondsTime_ + PlayClockMs();
    }
    const int ms = DeltaMilliTime();
    return static_cast<int>(t / (ms > 0 ? ms : 1)) + RunInFirstTick;
}

void TandemManager::ServerPacedCatchUp() {
    if (ReplayLoad() && !serverTimeManager_) {
        // Moves the time played since the last frame into the offset, scaled by the replay speed:
        // 16 ms at speed 2 add 32. A change of speed therefore affects the time from now on and
        // does not make the replay jump.
        offsetServerMillisecondsTime_ += static_cast<std::int64_t>(static_cast<float>(PlayClockMs()) * LoadRecordReplaySpeed);
        StopPlayClock();
        // StopPlayClock has just stored the elapsed time here, and it is already in the offset.
        // Without the zero it would be counted again next frame.
        playClock_.accumulated = 0;
        StartPlayClock();
    }
    const int serverTick = ServerTick();
    // The number of ticks still to run. Below 1 nothing runs, 1 to 3 run one tick per frame, and
    // from 4 on the frame tries to run them all. At 50 the peer counts as reconnecting and stays
    // so until 10 or fewer are left; the gap between the limits keeps it from switching back and
    // forth.
    const int d = serverTick - lockstep_->Ticks() - CurSyncWindow();
    bool catchUp = false;
    if (isReconnectState.load()) {
        if (d > 10) {
            catchUp = true;
        } else {
            // One tick short of the value given to Update at the end of this method, so prediction
            // goes on from there and does not work through the whole absence.
            if (predictionManager_) predictionManager_->ForceSetTick(serverTick - CurSyncWindow() - 1);
            isReconnectState.store(false);
        }
    } else if (d >= 50) {
        isReconnectState.store(true);
        catchUp = true;
    }
    if (!catchUp) {
        if (d < 1) {
            // no tick this frame
        } else if (d <= 3) {
            lockstep_->NewUpdate(false);
        } else {
            // Also reached in the frame that ends a reconnection: with 8 ticks left, all 8 are
            // tried now.
            catchUp = true;
        }
    }
    if (catchUp) {
        for (int i = 0; i < d; ++i) {
            // A tick that cannot run yet ends the attempt; the next frame works out the distance
            // afresh.
            if (!lockstep_->NewUpdate(true)) break;
        }
    }
    if (!isReconnectState.load() && predictionManager_) predictionManager_->Update(serverTick - CurSyncWindow());
}

// ---- play clock and send task --------------------------------------------------------------------

std::int64_t TandemManager::PlayClockMs() const {
    // A clock that does not exist reads 0. Otherwise the time of the finished runs is joined by
    // that of the current one, if it is running.
    if (!playClock_.exists) return 0;
    std::int64_t ms = playClock_.accumulated;
    if (playClock_.running) ms += (realTimeMs ? realTimeMs() : SteadyMs()) - playClock_.startedAt;
    return ms;
}

void TandemManager::StartPlayClock() {
    // Starting a running clock again would move startedAt and lose the time since then.
    if (!playClock_.exists || playClock_.running) return;
    playClock_.running = true;
    playClock_.startedAt = realTimeMs ? realTimeMs() : SteadyMs();
}

void TandemManager::StopPlayClock() {
    if (!playClock_.running) return;
    // Must come before running is cleared, because PlayClockMs adds the current run only while the
    // flag is set.
    playClock_.accumulated = PlayClockMs();
    playClock_.running = false;
}

// A positive time means the match is already under way, so the peer starts out as reconnecting and
// catches up. The clock and the sending are set up once: later calls find the clock and leave both
// alone, until BeforeSceneLoad resets it.
void TandemManager::SetPlayTime(int playTime) {
    if (playTime > 0) {
        isReconnectState.store(true);
        if (services.room) services.room->OnReconnectRecording();
    }
    if (IsNewServer && playTime >= 0 && !playClock_.exists) {
        playClock_ = PlayClock{};
        playClock_.exists = true;
        StartPlayClock();
        // Joins a thread left from before, since assigning to a std::thread that is still joinable
        // ends the process.
        StopSendTask();
        sendEachFrame_ = sendWithFrames && localCommunicator_ != nullptr;
        if (sendEachFrame_) return;
        {
            std::lock_guard lock(sendMutex_);
            // StopSendTask has just set the flag; left on, it would make the new thread leave its
            // loop at once.
            sendCancel_ = false;
        }
        // A tick of game time on the wall clock: at a faster test clock the relay's ticks come
        // that much sooner, and every one of them should carry this peer's input.
        sendIntervalMs_ = std::max(1, (DeltaMilliTime() > 0 ? DeltaMilliTime() : 20) / engine::TimeScale::Factor());
        sendThread_ = std::thread([this] { SendLoop(); });
    }
}

void TandemManager::SendLoop() {
    pthread_setname_np(pthread_self(), "lockstep-send");
    std::unique_lock lock(sendMutex_);
    while (!sendCancel_) {
        // The mutex guards the cancel flag and the wait, not the send, so StopSendTask can set the
        // flag while a send is running.
        lock.unlock();
        // An exception leaving a thread's function would end the process, so a failed send is
        // logged and the next one still takes place.
        try {
            NewSend();
        } catch (const std::exception& e) {
            engine::Logger::Exception(std::string("lockstep send task: ") + e.what());
        }
        lock.lock();
        // Wakes early when cancelled. The wait begins after the send is done, so the real period
        // is the interval plus the time the send took.
        sendWake_.wait_for(lock, std::chrono::milliseconds(sendIntervalMs_), [this] { return sendCancel_; });
    }
}

void TandemManager::StopSendTask() {
    {
        // Setting the flag under the mutex closes the gap between the loop's test and its wait,
        // where a notification could otherwise be missed. Calling this with no thread, or twice,
        // does nothing more. It must not be called from the send thread, which cannot join itself.
        std::lock_guard lock(sendMutex_);
        sendCancel_ = true;
    }
    sendWake_.notify_all();
    if (sendThread_.joinable()) sendThread_.join();
}

void TandemManager::NewSend() {
    MyDefaultLockstep* lockstep = lockstep_.get();
    // A replay has its inputs already, and the opening ticks have empty records made in
    // MatchStart. With 15 of those, sending starts at lockstep tick 16.
    if (!lockstep || ReplayLoad() || lockstep->Ticks() < RunInFirstTick + 1) return;
    if (services.applicationState && services.applicationState->IsApplicationPause()) return;
    // With a room's communicator nothing is sent outside the room or while catching up. The local
    // communicator has no room to leave and is exempt.
    if (!dynamic_cast<SimulationServerCommunicator*>(communicator_)) {
        if ((services.room && !services.room->InRoom()) || isReconnectState.load()) return;
    }
    lockstep->UpdateData(0);
}

void TandemManager::ForeceStop() { StopPlayClock(); }

void TandemManager::ForceResume() { StartPlayClock(); }

// Goes straight to STARTED, past the opening ticks and the wait for the server's time that
// FramePacing would go through.
void TandemManager::ForceStart() {
    startState = StartState::STARTED;
    if (lockstep_) lockstep_->ForceSetSimulationStateRunning();
    OnGameStarted();
}

void TandemManager::IsStopInSinglePlayerMode(bool stop) {
    // Meant for a run played alone, whose ticks follow the play clock when there is no server
    // clock. Stopping it holds ServerTick, so ServerPacedCatchUp soon finds nothing left to run.
    if (!playClock_.exists || ReplayRecord::replayMode != ReplayMode::SINGLE_PLAYER) return;
    if (stop) {
        IsSinglePlayerPause = true;
        StopPlayClock();
    } else {
        IsSinglePlayerPause = false;
        StartPlayClock();
    }
}

// Without a lockstep there is nothing to save, and that counts as success.
bool TandemManager::SaveRecord() { return !lockstep_ || lockstep_->SaveRecord(); }

void TandemManager::ForceAddPlayer(const RoomPlayer& player) {
    if (!lockstep_) return;
    // Called before AddPlayer so that the cached list is already built without the newcomer. Built
    // afterwards, it could contain the player already and the push_back below would add a second
    // entry.
    const auto& infos = PlayerInfos();
    // One more than the last player's: after trueIndex 3 comes 4, and the first player gets 1.
    // This fixes the player's bit in the activity mask.
    const auto trueIndex = static_cast<std::uint8_t>(infos.empty() ? 1 : infos.back()->trueIndex + 1);
    int roomIndex = 0;
    if (services.room) {
        const auto list = services.room->PlayerList();
        for (std::size_t i = 0; i < list.size(); ++i) {
            if (list[i].actorNumber == player.actorNumber) roomIndex = static_cast<int>(i);
        }
    }
    MyTDPlayer& p = lockstep_->AddPlayer(static_cast<std::uint8_t>(player.actorNumber), player.nickName, player.isLocal,
                                         trueIndex, roomIndex, 0);
    players_.push_back(p.playerInfo);
}

void TandemManager::ForceDeletePlayer(const TDPlayerInfo& info) {
    std::erase_if(players_, [&info](const auto& p) { return p->id == info.id; });
    if (lockstep_) lockstep_->RemovePlayer(info.id);
}

void TandemManager::ForceSetTicksAndTime(int ticks, FP time) {
    // Sets the manager's tick and the lockstep's to the same number and keeps timeF_ in step with
    // time_. Timers read time_, so a jump in time can make them come due.
    ticks_ = ticks;
    time_ = time;
    timeF_ = time_.AsFloat();
    if (lockstep_) lockstep_->ForceSetTicks(ticks);
}

void TandemManager::ForceResetReceiveData() {
    if (lockstep_) lockstep_->ForceResetReceiveData();
}

// ---- leaving -----------------------------------------------------------------------------------

void TandemManager::BeforeSceneLoad() {
    isReconnectState.store(false);
    // With the clock gone, SetPlayTime can make a new one. CHANGE_SCENE makes FramePacing do
    // nothing in the meantime, and the send thread is joined before the old scene's objects go.
    playClock_ = PlayClock{};
    startState = StartState::CHANGE_SCENE;
    StopSendTask();
}

// Takes the match down. Activate comes first, so the statics cleared below are this manager's and
// not those of another simulation in the process. The send thread ends next, because NewSend works
// with the lockstep through a plain pointer.
void TandemManager::OnDestroy() {
    Activate();
    StopSendTask();
    if (lockstep_) lockstep_->Clean();
    IsServerGameStart = false;
    IsGameStart = false;
    disactiveObjSet.clear();
    disactiveObjSetInit = nullptr;
    if (communicator_) communicator_->Close();
    beforeStepUpdateAction = nullptr;
    uiSelect_.store(nullptr);
    TandemInput::Clear();
    StateTracker::CleanUp();
    ResourcePoolBase::CleanUpAll();
    // Dropped only if it is this manager's own, and compared before physics_ is reset, since
    // afterwards the two could no longer be matched.
    if (PhysicsManager::instance == physics_) PhysicsManager::Drop();
    // Goes before the physics, because the lockstep was given a plain pointer to it.
    lockstep_.reset();
    physics_.reset();
    savedPhysicsInstance_.reset();
    LoadRecordReplaySpeed = 1.0f;
    smallestAndActiveId = -1;
    isArbitrationPlayer = false;
    _IsPauseGame = false;
    if (broadphaseMade_ && services.broadphase) services.broadphase->Destroy();
    broadphaseMade_ = false;
    savedBroadphase_.reset();
    if (JobPathFindManager::Host() == this) JobPathFindManager::SetHost(nullptr);
    // The handler holds a pointer to this manager, so it must not stay connected after the manager
    // is gone.
    if (beforeLoadConnection_ != 0) GetWorld().beforeSceneLoad.Disconnect(beforeLoadConnection_);
    beforeLoadConnection_ = 0;
    serverTimeManager_.reset();
    IsSinglePlayerPause = false;
    // Puts back the default found when this manager was made, so changes during the match do not
    // carry over to the next one.
    AbstractLockstep::IsAsyncUpdateByDefault.store(isAsyncUpdateDefault_);
    if (instance_ == this) instance_ = nullptr;
    // With no active state left, the next Activate loads its own state without first saving this
    // manager's.
    if (activeState_ == this) activeState_ = nullptr;
}

}  // namespace sim
