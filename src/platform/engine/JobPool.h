#pragma once
// Parallel jobs with handles.
//
// A job runs once on a worker thread; a parallel-for runs its body for every index in
// [0, count), split into batches of batchSize indices, spread over the workers. A job scheduled
// with a dependency starts only after the dependency has completed. Complete() blocks until the
// job is done; the waiting thread runs queued jobs meanwhile, so a pool with no workers runs
// everything inside Complete() on the caller, in scheduling order (handy for tests).
//
// An exception thrown by a job is kept and rethrown by Complete() of its handle (the first one
// for a parallel-for); jobs that depend on a failed job still run.

#include <cstddef>
#include <functional>
#include <memory>
#include <span>

namespace engine {

class JobPool;
namespace detail {
struct JobState;
struct JobPoolImpl;
}

class JobHandle {
public:
    JobHandle() = default;

    // An empty handle counts as completed.
    bool IsCompleted() const;
    // Waits for the job (and everything it depends on) and rethrows its exception, if any.
    void Complete() const;
    bool IsValid() const { return state_ != nullptr; }

private:
    friend class JobPool;
    explicit JobHandle(std::shared_ptr<detail::JobState> state) : state_(std::move(state)) {}
    std::shared_ptr<detail::JobState> state_;
};

class JobPool {
public:
    // workers == 0: jobs run only on threads that wait in Complete().
    explicit JobPool(unsigned workers);
    ~JobPool();  // waits for every scheduled job
    JobPool(const JobPool&) = delete;
    JobPool& operator=(const JobPool&) = delete;

    // Process-wide pool with one worker per hardware thread beyond the main thread (at least 1).
    static JobPool& Shared();

    unsigned WorkerCount() const;

    JobHandle Schedule(std::function<void()> job, JobHandle dependsOn = {});
    JobHandle ScheduleParallelFor(int count, int batchSize, std::function<void(int index)> body,
                                  JobHandle dependsOn = {});
    // A handle that completes when all given handles have completed.
    JobHandle Combine(std::span<const JobHandle> handles);
    // Waits for everything scheduled so far.
    void CompleteAll();

private:
    std::unique_ptr<detail::JobPoolImpl> impl_;
};

}  // namespace engine
