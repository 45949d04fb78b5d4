#include "platform/engine/JobPool.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace detail {

struct Task {
    std::shared_ptr<JobState> owner;
    std::function<void()> work;
};

// One scheduled job. `remaining` counts the batches still to run (1 for a single job); the
// job is started (its batches queued) once `waitingFor` reaches 0.
struct JobState {
    JobPoolImpl* pool = nullptr;
    std::mutex mutex;
    int remaining = 0;
    int waitingFor = 0;
    bool done = false;
    std::exception_ptr error;
    std::vector<Task> pendingTasks;                          // queued when the dependency completes
    std::vector<std::shared_ptr<JobState>> dependents;       // started when this one completes
};

struct JobPoolImpl;
// Set on a worker while it finishes a job straight from its loop: the tasks that finish makes
// ready find that worker on its way back to the queue, so one of them needs no wake-up.
thread_local const JobPoolImpl* tBackToQueue = nullptr;

struct JobPoolImpl {
    std::mutex mutex;
    std::condition_variable wake;      // workers: a task was queued or the pool stops
    std::condition_variable finished;  // waiters: some job completed or a task was queued
    std::deque<Task> queue;
    std::vector<std::thread> workers;
    std::vector<std::weak_ptr<JobState>> all;  // for CompleteAll
    bool stopping = false;

    void Enqueue(std::vector<Task> tasks) {
        {
            std::lock_guard lock(mutex);
            for (Task& t : tasks) queue.push_back(std::move(t));
        }
        // One worker per task: waking them all for a single job costs every idle worker a
        // context switch for nothing. A worker queuing tasks (a job that others depend on has
        // just finished) takes the first one itself when it goes back to the queue.
        std::size_t wakes = tasks.size();
        if (wakes > 0 && tBackToQueue == this) {
            --wakes;
            tBackToQueue = nullptr;  // one task per trip back
        }
        if (wakes >= workers.size()) {
            wake.notify_all();
        } else {
            for (std::size_t i = 0; i < wakes; ++i) wake.notify_one();
        }
        finished.notify_all();
    }

    // Called when one dependency of `state` has completed.
    void DependencyDone(const std::shared_ptr<JobState>& state) {
        std::vector<Task> tasks;
        bool completeNow = false;
        {
            std::lock_guard lock(state->mutex);
            if (--state->waitingFor > 0) return;
            tasks = std::move(state->pendingTasks);
            completeNow = tasks.empty() && state->remaining == 0;
        }
        if (completeNow) {
            Finish(state);
        } else {
            Enqueue(std::move(tasks));
        }
    }

    void Finish(const std::shared_ptr<JobState>& state) {
        std::vector<std::shared_ptr<JobState>> dependents;
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
            dependents = std::move(state->dependents);
        }
        {
            std::lock_guard lock(mutex);  // pairs with the waiters' predicate check
        }
        finished.notify_all();
        for (const auto& d : dependents) DependencyDone(d);
    }

    void Run(Task& task, bool fromWorkerLoop = false) {
        try {
            task.work();
        } catch (...) {
            std::lock_guard lock(task.owner->mutex);
            if (!task.owner->error) task.owner->error = std::current_exception();
        }
        bool last = false;
        {
            std::lock_guard lock(task.owner->mutex);
            last = --task.owner->remaining == 0;
        }
        if (!last) return;
        if (fromWorkerLoop) tBackToQueue = this;
        Finish(task.owner);
        tBackToQueue = nullptr;
    }

    bool TryRunOne() {
        Task task;
        {
            std::lock_guard lock(mutex);
            if (queue.empty()) return false;
            task = std::move(queue.front());
            queue.pop_front();
        }
        Run(task);
        return true;
    }

    void WorkerLoop() {
        pthread_setname_np(pthread_self(), "job-worker");
        for (;;) {
            Task task;
            {
                std::unique_lock lock(mutex);
                wake.wait(lock, [&] { return stopping || !queue.empty(); });
                if (queue.empty()) return;  // stopping and drained
                task = std::move(queue.front());
                queue.pop_front();
            }
            Run(task, true);
        }
    }

    static bool IsDone(JobState& s) {
        std::lock_guard lock(s.mutex);
        return s.done;
    }

    void Wait(const std::shared_ptr<JobState>& state) {
        while (!IsDone(*state)) {
            if (TryRunOne()) continue;
            std::unique_lock lock(mutex);
            finished.wait(lock, [&] { return !queue.empty() || IsDone(*state); });
        }
    }

    // Registers a new job: its tasks run once `dependsOn` (if any) has completed.
    std::shared_ptr<JobState> Start(std::vector<Task> tasks, const std::vector<std::shared_ptr<JobState>>& deps,
                                    int remaining) {
        auto state = std::make_shared<JobState>();
        state->pool = this;
        state->remaining = remaining;
        for (Task& t : tasks) t.owner = state;
        {
            std::lock_guard lock(mutex);
            std::erase_if(all, [](const std::weak_ptr<JobState>& w) { return w.expired(); });
            all.push_back(state);
        }
        // One extra count held while the dependencies are attached, so that none can start us early.
        state->waitingFor = 1;
        state->pendingTasks = std::move(tasks);
        for (const auto& dep : deps) {
            std::unique_lock depLock(dep->mutex);
            if (dep->done) continue;
            {
                std::lock_guard lock(state->mutex);
                ++state->waitingFor;
            }
            dep->dependents.push_back(state);
        }
        DependencyDone(state);
        return state;
    }
};

}  // namespace detail

using detail::JobState;
using detail::Task;

bool JobHandle::IsCompleted() const {
    if (!state_) return true;
    std::lock_guard lock(state_->mutex);
    return state_->done;
}

void JobHandle::Complete() const {
    if (!state_ || IsCompleted()) {
        if (!state_) return;
    } else {
        state_->pool->Wait(state_);
    }
    std::exception_ptr error;
    {
        std::lock_guard lock(state_->mutex);
        error = state_->error;
    }
    if (error) std::rethrow_exception(error);
}

JobPool::JobPool(unsigned workers) : impl_(std::make_unique<detail::JobPoolImpl>()) {
    for (unsigned i = 0; i < workers; ++i) impl_->workers.emplace_back([this] { impl_->WorkerLoop(); });
}

JobPool::~JobPool() {
    CompleteAll();
    {
        std::lock_guard lock(impl_->mutex);
        impl_->stopping = true;
    }
    impl_->wake.notify_all();
    for (std::thread& t : impl_->workers) t.join();
}

JobPool& JobPool::Shared() {
    // The core count is read once: hardware_concurrency opens a system file on every call, and
    // callers ask for the pool every frame.
    static JobPool pool([] {
        const unsigned hw = std::thread::hardware_concurrency();
        return hw > 2 ? hw - 1 : 1u;
    }());
    return pool;
}

unsigned JobPool::WorkerCount() const { return static_cast<unsigned>(impl_->workers.size()); }

namespace {
std::vector<std::shared_ptr<JobState>> DepsOf(const std::shared_ptr<JobState>& s) {
    if (!s) return {};
    return {s};
}
}  // namespace

JobHandle JobPool::Schedule(std::function<void()> job, JobHandle dependsOn) {
    std::vector<Task> tasks;
    tasks.push_back({nullptr, std::move(job)});
    return JobHandle(impl_->Start(std::move(tasks), DepsOf(dependsOn.state_), 1));
}

JobHandle JobPool::ScheduleParallelFor(int count, int batchSize, std::function<void(int)> body, JobHandle dependsOn) {
    if (batchSize < 1) batchSize = 1;
    auto shared = std::make_shared<std::function<void(int)>>(std::move(body));
    std::vector<Task> tasks;
    for (int begin = 0; begin < count; begin += batchSize) {
        const int end = std::min(count, begin + batchSize);
        tasks.push_back({nullptr, [shared, begin, end] {
                             for (int i = begin; i < end; ++i) (*shared)(i);
                         }});
    }
    const int n = static_cast<int>(tasks.size());
    return JobHandle(impl_->Start(std::move(tasks), DepsOf(dependsOn.state_), n));
}

JobHandle JobPool::Combine(std::span<const JobHandle> handles) {
    std::vector<std::shared_ptr<JobState>> deps;
    for (const JobHandle& h : handles) {
        if (h.state_) deps.push_back(h.state_);
    }
    return JobHandle(impl_->Start({}, deps, 0));
}

void JobPool::CompleteAll() {
    std::vector<std::shared_ptr<JobState>> states;
    {
        std::lock_guard lock(impl_->mutex);
        for (const auto& w : impl_->all) {
            if (auto s = w.lock()) states.push_back(std::move(s));
        }
    }
    for (const auto& s : states) impl_->Wait(s);
}

}  // namespace engine
