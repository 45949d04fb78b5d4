/*
 * Exercises a job pool through the handles it returns: loops over indices, dependencies, failures,
 * reuse of job states, and progress without anyone waiting. The parameterised cases run with no
 * worker, one worker and four, so the same result must come out whether jobs run inside the
 * waiting call or on other threads. Job bodies capture locals by reference, so each case waits for
 * its jobs before those locals go away.
 */
#include "platform/engine/JobPool.h"

#include <atomic>
#include <chrono>
#include <gtest/gtest.h>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace engine {
namespace {

class JobPoolTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(JobPoolTest, ParallelForVisitsEveryIndexOnce) {
    JobPool pool(GetParam());
    std::vector<std::atomic<int>> hits(1000);
    // 1000 is no multiple of 7 (142 * 7 = 994, 6 left over), so the uneven tail must be visited
    // exactly once too.
    const JobHandle h = pool.ScheduleParallelFor(1000, 7, [&](int i) { hits[static_cast<std::size_t>(i)]++; });
    h.Complete();
    EXPECT_TRUE(h.IsCompleted());
    for (const auto& n : hits) ASSERT_EQ(n.load(), 1);
}

TEST_P(JobPoolTest, DependenciesRunFirstAndCombineWaitsForAll) {
    JobPool pool(GetParam());
    std::mutex m;
    std::vector<int> order;
    auto record = [&](int v) {
        // Bodies may run on several workers at once, and push_back on a shared vector needs the
        // lock.
        std::lock_guard lock(m);
        order.push_back(v);
    };
    const JobHandle a = pool.Schedule([&] { record(1); });
    const JobHandle b = pool.ScheduleParallelFor(4, 1, [&](int) { record(2); }, a);
    const JobHandle c = pool.Schedule([&] { record(3); });
    const JobHandle both[] = {b, c};
    const JobHandle all = pool.Combine(both);
    const JobHandle d = pool.Schedule([&] { record(4); }, all);
    d.Complete();
    // One entry from a, four from b, one each from c and d. Job c depends on nothing, so its 3 may
    // land anywhere before the 4; just the 1 before the first 2 and the 4 at the end are fixed.
    ASSERT_EQ(order.size(), 7u);
    EXPECT_EQ(order.back(), 4);
    const auto first2 = std::find(order.begin(), order.end(), 2);
    const auto at1 = std::find(order.begin(), order.end(), 1);
    EXPECT_LT(at1, first2);
    EXPECT_TRUE(a.IsCompleted() && b.IsCompleted() && c.IsCompleted() && all.IsCompleted());
}

TEST_P(JobPoolTest, ExceptionReachesCompleteAndDependentsStillRun) {
    JobPool pool(GetParam());
    const JobHandle bad = pool.ScheduleParallelFor(10, 3, [](int i) {
        if (i == 4) throw std::runtime_error("index 4");
    });
    std::atomic<bool> ran{false};
    const JobHandle after = pool.Schedule([&] { ran = true; }, bad);
    // A failed dependency counts as finished: the dependent runs and its own Complete() stays
    // quiet. The exception belongs to the handle of the job that threw.
    EXPECT_NO_THROW(after.Complete());
    EXPECT_TRUE(ran);
    EXPECT_THROW(bad.Complete(), std::runtime_error);
}

TEST_P(JobPoolTest, CompleteAllAndEmptyHandles) {
    JobPool pool(GetParam());
    std::atomic<int> n{0};
    for (int i = 0; i < 50; ++i) pool.Schedule([&] { n++; });
    pool.CompleteAll();
    EXPECT_EQ(n.load(), 50);
    const JobHandle none;
    // A handle that refers to no job reads as completed, and so does a loop over zero indices,
    // without any wait.
    EXPECT_TRUE(none.IsCompleted());
    EXPECT_NO_THROW(none.Complete());
    EXPECT_TRUE(pool.ScheduleParallelFor(0, 8, [](int) {}).IsCompleted());
}

// The pool reuses the state of a job nobody refers to any more: a kept handle keeps its job's
// outcome, and a reused state starts clean (no failure, dependents or body of its last job).
TEST_P(JobPoolTest, JobsOnReusedStatesKeepTheirOwnOutcome) {
    JobPool pool(GetParam());
    const JobHandle failed = pool.Schedule([] { throw std::runtime_error("kept"); });
    EXPECT_THROW(failed.Complete(), std::runtime_error);
    for (int round = 0; round < 20; ++round) {
        std::atomic<int> sum{0};
        JobHandle first = pool.Schedule([&] { sum += 1; });
        JobHandle all = pool.ScheduleParallelFor(10, 3, [&](int i) { sum += i; }, first);
        if (round % 2 == 0) pool.Schedule([] { throw std::logic_error("dropped"); });  // nobody looks at it
        EXPECT_NO_THROW(all.Complete());
        EXPECT_TRUE(first.IsCompleted());
        // 1 from the first job plus 0 + 1 + ... + 9 = 45 from the loop.
        EXPECT_EQ(sum.load(), 46);
        // Waits for the dropped job as well, and must not rethrow its exception here.
        pool.CompleteAll();
    }
    EXPECT_TRUE(failed.IsCompleted());
    // The outcome is not used up by the first Complete(): it throws again after 20 rounds of other
    // jobs.
    EXPECT_THROW(failed.Complete(), std::runtime_error);
}

INSTANTIATE_TEST_SUITE_P(Workers, JobPoolTest, ::testing::Values(0u, 1u, 4u));

// Nobody waits in Complete(): the workers alone must run what a finished job makes ready (a
// worker finishing a job takes the first such task itself and wakes others for the rest),
// through chains and fan-outs, while the queue also holds independent jobs.
TEST(JobPool, WorkersAloneFinishChainsAndFanOutsThatNobodyWaitsFor) {
    // Zero workers is left out, since then nothing would run until somebody waited.
    for (const unsigned workers : {1u, 2u, 4u}) {
        SCOPED_TRACE(workers);
        JobPool pool(workers);
        std::atomic<int> ran{0};
        std::vector<JobHandle> ends;
        for (int round = 0; round < 50; ++round) {
            JobHandle h = pool.Schedule([&] { ran++; });
            for (int link = 0; link < 3; ++link) h = pool.Schedule([&] { ran++; }, h);
            h = pool.ScheduleParallelFor(9, 1, [&](int) { ran++; }, h);
            ends.push_back(pool.Schedule([&] { ran++; }, h));
            pool.Schedule([&] { ran++; });
        }
        // Polling IsCompleted() instead of calling Complete() keeps this thread from helping with
        // the work; the deadline turns a lost wake-up into a failure instead of a hang.
        const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (const JobHandle& h : ends) {
            while (!h.IsCompleted() && std::chrono::steady_clock::now() < until) std::this_thread::yield();
            ASSERT_TRUE(h.IsCompleted()) << "a ready task waited for a worker nobody woke";
        }
        // The independent job of each round has no handle in ends, so the count is final just
        // after this wait.
        pool.CompleteAll();
        // Per round: a chain of 1 + 3 jobs, 9 loop indices, the end job and the independent one,
        // 15 in all, so 750 over 50 rounds.
        EXPECT_EQ(ran.load(), 50 * (4 + 9 + 1 + 1));
    }
}

TEST(JobPool, WithoutWorkersJobsRunInsideCompleteInOrder) {
    JobPool pool(0);
    std::vector<int> order;
    pool.Schedule([&] { order.push_back(1); });
    const JobHandle h = pool.Schedule([&] { order.push_back(2); });
    EXPECT_TRUE(order.empty());
    // Waiting for the second job also runs the first, which was queued earlier, although there is
    // no dependency between them.
    h.Complete();
    EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

}  // namespace
}  // namespace engine
