/*
 * Runs one lockstep tick at a time and keeps the physics step beside the main thread. NewUpdate
 * checks that the tick's input is there and ExecutePhysicsStep runs the tick, then either steps
 * physics at once or starts the task. Two tick numbers tell whether the after-physics work is
 * still owed: equal means owed, current one lower means done. PollAfterPhysics or the next step,
 * whichever comes first, lowers the current one and calls RunAfterThread.
 */
#include "sim/lockstep/MyDefaultLockstep.h"

#include "platform/engine/Logger.h"
#include "sim/lockstep/StepProfile.h"

#include <algorithm>

namespace sim {
namespace {
// Main thread only.
std::vector<MyDefaultLockstep*>& Running() {
    static std::vector<MyDefaultLockstep*> list;
    return list;
}
}  // namespace

MyDefaultLockstep::MyDefaultLockstep(Options options) : DefaultLockstep(std::move(options)) {
    if (clearUsedSpotLists) clearUsedSpotLists();
    Running().push_back(this);
}

MyDefaultLockstep::~MyDefaultLockstep() {
    // Joins first, so the task no longer uses this object when it leaves the list and its members
    // go.
    Clean();
    std::erase(Running(), this);
}

void MyDefaultLockstep::WaitAllPhysics() {
    for (MyDefaultLockstep* l : Running()) l->JoinPhysics();
}

bool MyDefaultLockstep::AnyPhysicsRunning() {
    return std::any_of(Running().begin(), Running().end(), [](const MyDefaultLockstep* l) { return !l->isThreadFinish(); });
}

bool MyDefaultLockstep::isThreadFinish() const { return !physicsTask_.EverStarted() || physicsTask_.IsCompleted(); }

bool MyDefaultLockstep::IsRunAfterUpdateInDriver() const {
    return !asyncUpdate_.load() || curExecutelateUpdateInMainThreadTick_ == executelateUpdateInMainThreadTick_ - 1 ||
           curExecutelateUpdateInMainThreadTick_ == -10;
}

bool MyDefaultLockstep::NewUpdate(bool isWaitThread) {
    if (simulationState_ != SimulationState::RUNNING) return false;
    // Without isWaitThread a running task makes the caller try again later instead of blocking in
    // the join.
    if (!isWaitThread && !isThreadFinish()) return false;
    const int t = Ticks() - syncWindow_;
    if (CheckGameIsReady() && IsStepReady(t)) {
        const int ref = GetRefTick(t);
        // Only the synchronous mode sends here, where the last step is already complete. In
        // asynchronous mode ExecutePhysicsStep sends it, once the owed after-physics work has run.
        if (ref > 1 && !asyncUpdate_.load() && ref % kChecksumInterval == 0 && replayMode_ != ReplayMode::LOAD_REPLAY) {
            SendInfoChecksum(ref);
        }
        lastSafeTick_ = ref;
        ExecutePhysicsStep(GetTickData(t), t);
        if (replayMode_ == ReplayMode::RECORD_REPLAY) AddTickToReplay(ref);
        AfterStepUpdate(t, ref);
        // Raised last: ExecutePhysicsStep stores Ticks() as the number of the tick still being
        // run.
        ticks_.fetch_add(1);
        return true;
    }
    // A loaded replay ends at the first tick that cannot be run.
    if (replayMode_ == ReplayMode::LOAD_REPLAY) End();
    return false;
}

void MyDefaultLockstep::JoinPhysics() {
    if (!physicsTask_.EverStarted()) return;
    try {
        // Join rethrows what the work threw; logging it here lets the tick go on.
        physicsTask_.Join();
    } catch (const std::exception& e) {
        engine::Logger::Exception(std::string("lockstep: the physics task failed: ") + e.what());
    }
}

void MyDefaultLockstep::ExecutePhysicsStep(std::span<SyncedData* const> records, int t) {
    JoinPhysics();
    const int ref = GetRefTick(t);
    if (asyncUpdate_.load()) {
        if (curExecutelateUpdateInMainThreadTick_ == executelateUpdateInMainThreadTick_) {
            // Lowered before the work runs, so a later poll finds the numbers unequal and cannot
            // run it twice: 120/120 becomes 120/119.
            --curExecutelateUpdateInMainThreadTick_;
            pausedWorkPending_ = false;
            RunAfterThread();
        }
        if (ref > 1 && ref % kChecksumInterval == 0 && replayMode_ != ReplayMode::LOAD_REPLAY) SendInfoChecksum(ref);
    }
    BeforeStepUpdate(t, ref);
    ExecuteDelegates(t);

    auxPlayersInputData_.clear();
    for (SyncedData* r : records) auxPlayersInputData_.push_back(&r->inputData);
    // The mask is read from the first record; -1 stands for a tick without records.
    const int mask = records.empty() ? -1 : records.front()->activePlayer;
    const bool paused = callbacks_ ? callbacks_->OnStepUpdate(auxPlayersInputData_, mask) : false;

    if (!paused) {
        if (!asyncUpdate_.load()) {
            if (physicsManager_) {
                StepSectionTimer section(StepSection::kPhysics);
                physicsManager_->UpdateStep();
            }
            RunAfterThread();
        } else {
            executelateUpdateInMainThreadTick_ = curExecutelateUpdateInMainThreadTick_ = Ticks();
            if (IsUseTwoThread) {
                for (ILockstepStepJobs* jobs : stepJobs) jobs->Schedule();
            }
            ++physicsSteps_;
            physicsTask_.Start(&PhysicsThreadAction, this);
        }
    } else {
        executelateUpdateInMainThreadTick_ = curExecutelateUpdateInMainThreadTick_ = Ticks();
        if (asyncUpdate_.load()) {
            pausedWorkPending_ = true;
            // Counts from the last poll, not from this moment: polled at 12.0, the work runs at
            // the first poll from 12.1 on, unless the next step runs it earlier.
            pausedAt_ = lastRealTime_;
        }
    }
}

void MyDefaultLockstep::PhysicsThreadAction(void* self) {
    auto& lockstep = *static_cast<MyDefaultLockstep*>(self);
    // Must precede the queries, whose spot searches add to these lists.
    if (clearUsedSpotLists) clearUsedSpotLists();
    if (IPhysicsManagerBase* physics = lockstep.physicsManager_) {
        StepSectionTimer section(StepSection::kPhysics);
        physics->ExecuteQueriesInThread();
        physics->UpdateStep();
    }
}

bool MyDefaultLockstep::StepJobsComplete() const {
    for (const ILockstepStepJobs* jobs : stepJobs) {
        if (!jobs->IsComplete()) return false;
    }
    return true;
}

void MyDefaultLockstep::PollAfterPhysics(double realTime) {
    lastRealTime_ = realTime;
    if (curExecutelateUpdateInMainThreadTick_ != executelateUpdateInMainThreadTick_) return;
    if (pausedWorkPending_) {
        if (realTime - pausedAt_ < 0.1) return;
    } else if (!physicsTask_.EverStarted() || !physicsTask_.IsCompleted() || !StepJobsComplete()) {
        return;
    }
    JoinPhysics();  // complete already: collects a failure of the task
    pausedWorkPending_ = false;
    --curExecutelateUpdateInMainThreadTick_;
    RunAfterThread();
}

void MyDefaultLockstep::RunAfterThread() {
    StepSectionTimer section(StepSection::kAfterPhysics);
    for (ILockstepStepJobs* jobs : stepJobs) jobs->RunAfter();
    if (!physicsManager_) return;
    // The flag is off during both calls, so code they reach sees synchronous stepping; the
    // previous value is put back afterwards.
    const bool wasAsync = asyncUpdate_.exchange(false);
    physicsManager_->ExecuteQueriesInMainThread();
    physicsManager_->LateUpdateInMainThread();
    asyncUpdate_.store(wasAsync);
}

void MyDefaultLockstep::Clean() {
    if (physicsTask_.EverStarted() && !physicsTask_.IsCompleted()) {
        engine::Logger::Error("physicsTask 还在进行中");
    }
    JoinPhysics();
    // A tick number left in the current counter no longer matches, so work still owed is dropped.
    executelateUpdateInMainThreadTick_ = -10;
}

}  // namespace sim
