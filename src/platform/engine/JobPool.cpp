#include "platform/engine/JobPool.h"

#include <pthread.h>

#include <algorithm>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace engine {
namespace detail {

struct Task {
    std::shared_ptr<JobState> owner;
    std::function<void()> work;  // a single job; empty for a batch of the owner's parallel-for
    int begin = 0;
    int end = 0;
};

// One scheduled job. `remaining` counts the batches still to run (1 for a single job); the
// job is started (its batches queued) once `waitingFor` reaches 0. States are kept by the pool
// and reused once nothing else holds them, with the capacity of their lists: scheduling a job
// every tick allocates nothing once the pool has seen as many jobs at once.
struct JobState {
    JobPoolImpl* pool = nullptr;
    std::mutex mutex;
    int remaining = 0;
    int waitingFor = 0;
    bool done = false;
    std::exception_ptr error;
    std::function<void(int)> body;                           // a parallel-for's body
    std::vector<Task> pendingTasks;                          // queued when the dependency completes
    std::vector<std::shared_ptr<JobState>> dependents;       // started when this one completes
};

// First in, first out, in one block that only grows.
class TaskQueue {
public:
    [[nodiscard]] bool empty() const { return count_ == 0; }
    void push_back(Task&& task) {
        if (count_ == slots_.size()) Grow();
        slots_[(head_ + count_) % slots_.size()] = std::move(task);
        ++count_;
    }
    Task pop_front() {
        Task task = std::move(slots_[head_]);
        slots_[head_] = Task{};
        head_ = (head_ + 1) % slots_.size();
        --count_;
        return task;
    }

private:
    void Grow() {
        std::vector<Task> bigger(std::max<std::size_t>(16, slots_.size() * 2));
        for (std::size_t i = 0; i < count_; ++i) bigger[i] = std::move(slots_[(head_ + i) % slots_.size()]);
        slots_.swap(bigger);
        head_ = 0;
    }
    std::vector<Task> slots_;
    std::size_t head_ = 0;
    std::size_t count_ = 0;
};

struct JobPoolImpl;
// Set on a worker while it finishes a job straight from its loop: the tasks that finish makes
// ready find that worker on its way back to the queue, so one of them needs no wake-up.
thread_local const JobPoolImpl* tBackToQueue = nullptr;

struct JobPoolImpl {
    std::mutex mutex;
    std::condition_variable wake;      // workers: a task was queued or the pool stops
    std::condition_variable finished;  // waiters: some job completed or a task was queued
    TaskQueue queue;
    std::vector<std::thread> workers;
    std::vector<std::shared_ptr<JobState>> all;  // every state: live jobs, and done ones to reuse
    bool stopping = false;

    // A state for a new job: a kept one nothing else holds any more (its job is done and no
    // handle, task or dependent refers to it), else a new one.
    std::shared_ptr<JobState> NewState() {
        std::lock_guard lock(mutex);
        for (const std::shared_ptr<JobState>& s : all) {
            if (s.use_count() != 1) continue;
            s->remaining = 0;
            s->waitingFor = 0;
            s->done = false;
            s->error = nullptr;
            s->pendingTasks.clear();
            s->dependents.clear();
            return s;
        }
        all.push_back(std::make_shared<JobState>());
        all.back()->pool = this;
        return all.back();
    }

    // Moves the tasks to the queue; `tasks` is left empty with its capacity.
    void Enqueue(std::vector<Task>& tasks) {
        const std::size_t count = tasks.size();
        {
            std::lock_guard lock(mutex);
            for (Task& t : tasks) queue.push_back(std::move(t));
            tasks.clear();
        }
        // One worker per task: waking them all for a single job costs every idle worker a
        // context switch for nothing. A worker queuing tasks (a job that others depend on has
        // just finished) takes the first one itself when it goes back to the queue.
        std::size_t wakes = count;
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
        bool completeNow = false;
        {
            std::lock_guard lock(state->mutex);
            if (--state->waitingFor > 0) return;
            completeNow = state->pendingTasks.empty() && state->remaining == 0;
        }
        // Nothing else touches the tasks of a job that has not started.
        if (completeNow) {
            Finish(state);
        } else {
            Enqueue(state->pendingTasks);
        }
    }

    void Finish(const std::shared_ptr<JobState>& state) {
        std::vector<std::shared_ptr<JobState>> dependents;
        {
            std::lock_guard lock(state->mutex);
            state->done = true;
            dependents.swap(state->dependents);
            state->body = nullptr;  // every batch has run: what it holds goes now
        }
        {
            std::lock_guard lock(mutex);  // pairs with the waiters' predicate check
        }
        finished.notify_all();
        for (const auto& d : dependents) DependencyDone(d);
        // A done job takes no dependents: its list keeps the capacity for its next use.
        dependents.clear();
        std::lock_guard lock(state->mutex);
        if (state->dependents.empty()) state->dependents.swap(dependents);
    }

    void Run(Task& task, bool fromWorkerLoop = false) {
        try {
            if (task.work) {
                task.work();
            } else {
                const std::function<void(int)>& body = task.owner->body;
                for (int i = task.begin; i < task.end; ++i) body(i);
            }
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
            task = queue.pop_front();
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
                task = queue.pop_front();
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

    // Starts a job whose tasks are in its state: they run once the dependencies (if any) have
    // completed.
    void Start(const std::shared_ptr<JobState>& state, std::span<const std::shared_ptr<JobState>> deps, int remaining) {
        state->remaining = remaining;
        // One extra count held while the dependencies are attached, so that none can start us early.
        state->waitingFor = 1;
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
    // States made with the pool, with room for their batches: a tick whose jobs outnumber any
    // tick's before (a worker still letting go of the last one's) takes a kept one.
    constexpr std::size_t kStockedStates = 16;
    constexpr std::size_t kStockedTasks = 64;
    constexpr std::size_t kStockedDependents = 4;
    impl_->all.reserve(4 * kStockedStates);
    for (std::size_t i = 0; i < kStockedStates; ++i) {
        auto state = std::make_shared<detail::JobState>();
        state->pool = impl_.get();
        state->done = true;  // as a finished job's: waiting for every kept state passes it
        state->pendingTasks.reserve(kStockedTasks);
        state->dependents.reserve(kStockedDependents);
        impl_->all.push_back(std::move(state));
    }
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
std::span<const std::shared_ptr<JobState>> DepsOf(const std::shared_ptr<JobState>& s) {
    if (!s) return {};
    return {&s, 1};
}
}  // namespace

JobHandle JobPool::Schedule(std::function<void()> job, JobHandle dependsOn) {
    std::shared_ptr<JobState> state = impl_->NewState();
    state->pendingTasks.push_back({state, std::move(job)});
    impl_->Start(state, DepsOf(dependsOn.state_), 1);
    return JobHandle(std::move(state));
}

JobHandle JobPool::ScheduleParallelFor(int count, int batchSize, std::function<void(int)> body, JobHandle dependsOn) {
    if (batchSize < 1) batchSize = 1;
    std::shared_ptr<JobState> state = impl_->NewState();
    state->body = std::move(body);
    // A reused state's list grows at most once, to a new largest batch count.
    if (count > 0) state->pendingTasks.reserve(static_cast<std::size_t>((count + batchSize - 1) / batchSize));
    for (int begin = 0; begin < count; begin += batchSize) {
        state->pendingTasks.push_back({state, nullptr, begin, std::min(count, begin + batchSize)});
    }
    const int n = static_cast<int>(state->pendingTasks.size());
    impl_->Start(state, DepsOf(dependsOn.state_), n);
    return JobHandle(std::move(state));
}

JobHandle JobPool::Combine(std::span<const JobHandle> handles) {
    std::vector<std::shared_ptr<JobState>> deps;
    for (const JobHandle& h : handles) {
        if (h.state_) deps.push_back(h.state_);
    }
    std::shared_ptr<JobState> state = impl_->NewState();
    impl_->Start(state, deps, 0);
    return JobHandle(std::move(state));
}

void JobPool::CompleteAll() {
    // The states kept so far, one at a time: the list only grows, and a copy of it would be an
    // allocation on every call (the physics step calls this every tick).
    std::size_t count = 0;
    {
        std::lock_guard lock(impl_->mutex);
        count = impl_->all.size();
    }
    for (std::size_t i = 0; i < count; ++i) {
        std::shared_ptr<JobState> state;
        {
            std::lock_guard lock(impl_->mutex);
            state = impl_->all[i];
        }
        impl_->Wait(state);
    }
}

}  // namespace engine
