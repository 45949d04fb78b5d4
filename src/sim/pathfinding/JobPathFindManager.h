#pragma once
// Grid path requests of the simulation, searched as parallel jobs.
//
// Requests made during a tick fill search slots 0, 1, 2, ... in request order. After the tick
// the lockstep schedules one job over the queued slots (RunJob); at the start of the next step
// it delivers the results (RunAfterJob): each requester's callback runs in request order with
// the points of its path, start first, or with none. So every peer sees the same path on the
// same tick, whatever order the workers ran the slots in. A request made with isSync, or while
// the lockstep does not step asynchronously, is searched at once on the calling thread and its
// callback runs before the request returns; it never touches the queue.
//
// Only requests that a job has searched are delivered. Requests placed while a job is still
// running, or while RunJob had to skip a step because the previous job had not finished, stay
// queued in order and go with the next job.
//
// The only randomness is one Normal-stream draw per request of a randomised type, made when the
// request is placed; ABPath requests draw nothing.
//
// Main thread only, inside the lockstep step.

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "sim/collections/InlineFunction.h"
#include "sim/math/TDVector2.h"
#include "sim/pathfinding/PathFindDataStruct.h"
#include "sim/pathfinding/PathFindHost.h"

namespace engine {
class JobPool;
}

namespace sim {

// The path from start to end, or none when no path was found; valid during the call only (copy
// what you keep). Kept inline: a task's answer holds its tree's life token and a few values.
using PathCallBack = InlineFunction<void(const std::optional<std::vector<TDVector2>>& path), 64>;

// The path finder of a core that a newer core took over: its graph copies, its queued requests
// and the results not yet delivered, kept until the core gets the path finder back or goes.
struct ParkedPathFinder;
struct ParkedPathFinderDelete {
    void operator()(ParkedPathFinder* parked) const noexcept;
};
using ParkedPathFinderPtr = std::unique_ptr<ParkedPathFinder, ParkedPathFinderDelete>;

class JobPathFindManager {
public:
    static constexpr int InitialSlotCapacity = 16;
    static constexpr int BatchSize = 10;

    // Called when the path-finding core starts: copies its graphs. Logs
    // "JobPathFindManager.pathFindList没有正常释放" and does nothing when still initialised.
    static void Init();
    // After the core applied a graph update: copies every node again. Logs
    // "JobGridGraph没有初始化" before Init.
    static void UpdateGridGraph();
    // Called when the core goes away: waits for the job and frees everything; queued requests
    // get no answer.
    static void Destroy();
    // For a newer core taking over: waits for the job and takes everything aside, queue and
    // undelivered results included; the path finder is then not initialised. Null when it was not.
    [[nodiscard]] static ParkedPathFinderPtr Park();
    // Puts a parked path finder back and copies the active core's nodes again (its graphs may
    // have changed meanwhile); its requests go with the next job and are answered as usual. Logs
    // "JobPathFindManager.pathFindList没有正常释放" and drops it when one is initialised.
    static void Resume(ParkedPathFinderPtr parked);

    // graphMask bit 0 selects graph 0, otherwise graph 1 (the boss grid). modifier: PathModifier.
    static void StartPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                          PathCallBack callBack, int modifier = 0);
    static void StartABRandomPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                                  PathCallBack callBack, int modifier = 0);
    // A wander around the start that leans toward end.
    static void StartRandomPath(const TDVector2& start, const TDVector2& end, int graphMask, bool isSync,
                                PathCallBack callBack, int modifier = 0);
    // A path away from `end` over a cost budget of searchLength (1000 per straight step).
    static void FleePath(const TDVector2& start, const TDVector2& end, int searchLength, int graphMask, bool isSync,
                         PathCallBack callBack, int modifier = 0);

    // Schedules the queued searches. Logs "pathFindJobHandle还在运行" and schedules nothing while
    // the previous job runs.
    static void RunJob();
    // Waits for the job and hands its results to the requesters, in request order.
    static void RunAfterJob();
    [[nodiscard]] static bool IsComplete();
    // The three calls above, as the lockstep holds them.
    [[nodiscard]] static IPathFindStepJobs& StepJobs();

    // Wiring. Without a host the lockstep counts as not stepping asynchronously: requests run at once.
    static void SetHost(IPathFindHost* host);
    [[nodiscard]] static IPathFindHost* Host();
    // Null selects the engine's shared pool.
    static void SetJobPool(engine::JobPool* pool);

    [[nodiscard]] static bool IsInitialized();
    // Requests waiting for their answer.
    [[nodiscard]] static int QueuedCount();
    // Slots that exist (reused from tick to tick).
    [[nodiscard]] static int SlotCount();
    // Node expansions of the searches delivered or answered so far (benchmarks).
    [[nodiscard]] static long long ExpandedNodeCount();

private:
    static void PathFind(PathType type, const TDVector2& start, const TDVector2& end, int searchLength, int graphMask,
                         bool isSync, PathCallBack callBack, int modifier);
};

}  // namespace sim
