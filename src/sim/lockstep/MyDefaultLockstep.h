#pragma once
// The game's lockstep: the physics world steps on a background task between ticks.
//
// Per step (NewUpdate), on the main thread:
//   1. join the last physics task; if its main-thread work has not run yet, run it now
//      (RunAfterThread); on every 500th tick send the checksum of the world as it is now;
//   2. pending body removals, the bodies scheduled for this tick, players disconnected;
//   3. the manager's tick with the records of every active player in player order;
//   4. unless the tick was paused: schedule the step jobs (broadphase, path finding) and start
//      the physics task: queued queries, then the world step.
// The after-physics work (step jobs' results in registration order, the queued queries'
// callbacks, the contact reports) runs exactly once per step on the main thread: from
// PollAfterPhysics, which the manager calls every frame and which runs it as soon as the task
// and the jobs are complete, or at the latest at step 1 of the next step. Polling replaces a
// per-step closure posted to the main-thread queue, which would allocate every tick.
//
// Threads: the task touches only the physics world and the queued queries; the main thread
// never touches them while it runs (every path that does joins first). Completion is an atomic
// flag of the task (acquire/release), so what the task wrote is visible after the check.

#include <functional>
#include <vector>

#include "sim/lockstep/AbstractLockstep.h"
#include "sim/lockstep/PhysicsTask.h"

namespace sim {

class MyDefaultLockstep final : public DefaultLockstep {
public:
    // Broadphase and path-finding jobs run beside the physics task.
    static inline bool IsUseTwoThread = true;
    // Runs on the physics task before its queries (and once at construction): empties the lists
    // of boxes handed out by the last step's spot searches.
    static inline std::function<void()> clearUsedSpotLists;

    explicit MyDefaultLockstep(Options options);
    ~MyDefaultLockstep() override;

    bool NewUpdate(bool isWaitThread) override;
    [[nodiscard]] bool isThreadFinish() const override;

    // Main thread, every frame: runs the last step's after-physics work once it is complete.
    // pausedRealTime: seconds of real time, for the work of a paused tick (run 0.1 s later).
    void PollAfterPhysics(double realTime);
    // The after-physics work of the last step has run (or there was none).
    [[nodiscard]] bool IsRunAfterUpdateInDriver() const;

    std::vector<ILockstepStepJobs*> stepJobs;

    void Clean() override;
    // Waits for the running physics task (an engine object going away takes its body out).
    void WaitPhysics() { JoinPhysics(); }

    [[nodiscard]] int StepsWithPhysicsTask() const { return physicsSteps_; }
    // Of those, the steps handed to the worker thread (the rest ran on the calling thread).
    [[nodiscard]] std::int64_t StepsHandedOff() const { return physicsTask_.HandedOff(); }
    // Some lockstep's physics task is running (main thread: frame-time readers of bodies wait).
    [[nodiscard]] static bool AnyPhysicsRunning();
    // Waits for every lockstep's physics task (main thread).
    static void WaitAllPhysics();

private:
    void ExecutePhysicsStep(std::span<SyncedData* const> records, int t);
    void RunAfterThread();
    void JoinPhysics();
    [[nodiscard]] bool StepJobsComplete() const;
    static void PhysicsThreadAction(void* self);

    PhysicsTask physicsTask_;
    int executelateUpdateInMainThreadTick_ = 0;
    int curExecutelateUpdateInMainThreadTick_ = -10;
    bool pausedWorkPending_ = false;
    double pausedAt_ = -1.0;
    double lastRealTime_ = 0.0;
    int physicsSteps_ = 0;
};

}  // namespace sim
