#pragma once
// The two seams between the job path finder and the lockstep that drives it.
//
// IPathFindHost is what the path finder asks of the lockstep: whether the step runs
// asynchronously (requests are then queued and answered at the start of the next step).
//
// IPathFindStepJobs is what the lockstep drives each step: after the tick's simulation it
// schedules the queued searches (RunJob), its background step asks whether they are done
// (IsComplete), and at the latest at the start of the next step, before that tick's updates, it
// hands the results to the requesters in request order (RunAfterJob).

namespace sim {

class IPathFindHost {
public:
    virtual ~IPathFindHost() = default;
    // The lockstep steps asynchronously (AbstractLockstep.IsAsyncUpdate).
    [[nodiscard]] virtual bool IsAsyncUpdate() const = 0;
};

class IPathFindStepJobs {
public:
    virtual ~IPathFindStepJobs() = default;
    virtual void RunJob() = 0;
    virtual void RunAfterJob() = 0;
    [[nodiscard]] virtual bool IsComplete() const = 0;
};

}  // namespace sim
