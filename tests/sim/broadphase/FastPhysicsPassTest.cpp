// The asynchronous pass: queued changes before queued casts, delivery in queue order on the
// main thread with the flag off, immediate answers, and the same results whatever the workers.

#include <chrono>
#include <cstdint>
#include <random>
#include <thread>

#include "sim/broadphase/BroadphaseWorld.h"

namespace sim::test {
namespace {

// Drives queued physics work through its stages: the InThread calls and the items' own callbacks
// fill the queues, RunJob starts a pass over them, and UpdateAfterThread delivers the answers on
// the calling thread. With lockstep.async off, or with forceSync, a cast is answered before it
// returns. The order of calls matters, because work queued after RunJob belongs to the next pass.
// The last part runs a seeded scene with several worker counts and compares a digest of the
// delivered answers with one pinned value.
constexpr int Layer8 = 1 << 8;

class Pass : public BroadphaseWorld {};

TEST_F(Pass, ChangesAreAppliedBeforeCastsInOnePass) {
    // Each item would give the opposite result if the cast saw the state before the changes: moved
    // lies outside the 2 by 2 box, disabled lies inside it, and late has not been started.
    auto& moved = Item("moved", 8, V(10, 0), V(1, 1));
    auto& disabled = Item("disabled", 8, V(0, 0), V(1, 1));
    auto& late = Item("late", 8, V(0, 0), V(1, 1), false);

    Names found;
    bool called = false;
    lockstep.async = true;
    // Casts first, changes after them, all in one tick: the pass still runs the changes first.
    FastPhysicsManager::BoxCastAllInThread(
        V(0, 0), V(2, 2),
        [&](FastPhysicsItems items) {
            called = true;
            found = NamesOf(items);
        },
        Layer8);
    late.OnSyncedStart();
    disabled.SetIsDisable(true);
    PoseOf(moved).SetPosition(V(0, 0));
    // The late update is what queues the new position. The pose was set just before it, so the
    // pass sees (0, 0) and not (10, 0).
    moved.OnSyncedLateUpdate();

    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 1);
    // One change each from late's start, disabled's switch and moved's late update.
    EXPECT_EQ(FastPhysicsManager::QueuedChangeCount(), 3);
    EXPECT_FALSE(disabled.isDisable());  // the rectangle changes with the pass
    FastPhysicsManager::RunJob();
    // Running the job never calls back by itself, even if the pass is already done; delivery
    // belongs to UpdateAfterThread.
    EXPECT_FALSE(called);
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_TRUE(called);
    // Sorted because only the set of names matters here, not the order in which the cast finds
    // them.
    std::sort(found.begin(), found.end());
    EXPECT_EQ(found, (Names{"late", "moved"}));
    EXPECT_TRUE(disabled.isDisable());
    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 0);
    EXPECT_EQ(FastPhysicsManager::QueuedChangeCount(), 0);
}

TEST_F(Pass, SynchronousModeCallsBackBeforeReturning) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    struct Case {
        const char* name;
        bool async;
        bool forceSync;
        bool answeredAtOnce;
    };
    // The single cast below is given no forceSync, so it follows the flag alone. In the third case
    // it waits while the all-cast answers at once.
    const Case cases[] = {
        {"flag off", false, false, true},
        {"flag on", true, false, false},
        {"flag on, forceSync", true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        lockstep.async = c.async;
        FastPhysicsItem* single = nullptr;
        int singleCalls = 0;
        int allCalls = 0;
        FastPhysicsManager::BoxCastInThread(
            V(0, 0), V(1, 1),
            [&](FastPhysicsItem* i) {
                ++singleCalls;
                single = i;
            },
            Layer8);
        // The sum adds the number of items, not of calls. With one item in the box, 1 means a
        // single answer holding that item, and a second delivery would make it 2.
        FastPhysicsManager::BoxCastAllInThread(
            V(0, 0), V(1, 1), [&](FastPhysicsItems items) { allCalls += static_cast<int>(items.size()); }, Layer8,
            c.forceSync);
        EXPECT_EQ(singleCalls, c.async ? 0 : 1);
        EXPECT_EQ(allCalls, c.answeredAtOnce ? 1 : 0);
        // Run in the synchronous cases too: a cast that was already answered must not be answered
        // again, so the counts stay at 1.
        FastPhysicsManager::RunJob();
        FastPhysicsManager::UpdateAfterThread();
        EXPECT_EQ(singleCalls, 1);
        EXPECT_EQ(single, &a);
        EXPECT_EQ(allCalls, 1);
    }
}

TEST_F(Pass, ResultsComeInQueueOrderWithTheFlagOffAndCallbacksCastAtOnce) {
    Item("a", 8, V(0, 0), V(1, 1));
    Item("b", 8, V(5, 0), V(1, 1));
    lockstep.async = true;
    std::vector<std::string> order;
    // Hits only b. The nested box is 20 wide around the origin and so covers both items, which
    // gives "nested:2". Had that cast been queued, its entry could not stand between "1:b" and
    // "2:a".
    FastPhysicsManager::BoxCastInThread(
        V(5, 0), V(1, 1),
        [&](FastPhysicsItem* i) {
            order.push_back("1:" + i->GetGameObject().Name());
            EXPECT_FALSE(lockstep.async);
            // A cast from a callback is answered before it returns, into its own array.
            FastPhysicsManager::BoxCastAllInThread(
                V(0, 0), V(20, 20), [&](FastPhysicsItems all) { order.push_back("nested:" + std::to_string(all.size())); },
                Layer8);
        },
        Layer8);
    FastPhysicsManager::BoxCastAllInThread(
        V(0, 0), V(1, 1), [&](FastPhysicsItems items) { order.push_back("2:" + NamesOf(items).at(0)); }, Layer8);
    // Nothing lies at 50, yet both casts there must call back: the single one with null, the
    // all-cast with no items.
    FastPhysicsManager::BoxCastInThread(
        V(50, 0), V(1, 1), [&](FastPhysicsItem* i) { order.push_back(i ? "3:hit" : "3:none"); }, Layer8);
    FastPhysicsManager::BoxCastAllInThread(
        V(50, 0), V(1, 1), [&](FastPhysicsItems items) { order.push_back("4:" + std::to_string(items.size())); },
        Layer8);
    // Drops earlier flag writes, so that the list below holds those of this pass alone.
    lockstep.writes.clear();
    FastPhysicsManager::RunJob();
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_EQ(order, (std::vector<std::string>{"1:b", "nested:2", "2:a", "3:none", "4:0"}));
    // The flag goes down once before the first callback and up once after the last, not around
    // each callback.
    EXPECT_EQ(lockstep.writes, (std::vector<bool>{false, true}));
    EXPECT_TRUE(lockstep.async);
}

class PassOnWorkers : public BroadphaseWorld {
protected:
    PassOnWorkers() : BroadphaseWorld(2) {}
};

TEST_F(PassOnWorkers, TheLockstepDrivesThePassThroughItsStepJobs) {
    Item("a", 8, V(0, 0), V(1, 1));
    ILockstepStepJobs& jobs = FastPhysicsManager::StepJobs();
    lockstep.async = true;
    FastPhysicsItem* found = nullptr;
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { found = i; }, Layer8);
    jobs.Schedule();
    // The wait is bounded, so a pass that never finishes fails the next check instead of hanging
    // the run.
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (!jobs.IsComplete() && std::chrono::steady_clock::now() < giveUp) std::this_thread::yield();
    EXPECT_TRUE(jobs.IsComplete());
    EXPECT_EQ(found, nullptr);  // results wait for RunAfter, on this thread
    jobs.RunAfter();
    ASSERT_NE(found, nullptr);
    EXPECT_EQ(found->GetGameObject().Name(), "a");
}

TEST_F(Pass, WorkQueuedAfterRunJobGoesWithTheNextPass) {
    Item("a", 8, V(0, 0), V(1, 1));
    lockstep.async = true;
    int first = 0;
    int second = 0;
    // A null answer adds 100, so a total of 1 proves both that the callback ran once and that it
    // was given an item.
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { first += i ? 1 : 100; }, Layer8);
    FastPhysicsManager::RunJob();
    // Queued between RunJob and delivery, so the running pass must neither answer it nor drop it:
    // second stays 0 and one cast remains queued.
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { second += i ? 1 : 100; }, Layer8);
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 0);
    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 1);
    // A step that never called RunJob still gets its answers, from a pass run here.
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_EQ(second, 1);
    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 0);
}

TEST_F(Pass, AnItemDestroyedBeforeDeliveryIsLeftOut) {
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    Item("b", 8, V(0, 0), V(1, 1));
    lockstep.async = true;
    // Both results start with values that the final checks reject, so a callback that never runs
    // cannot pass unnoticed.
    Names found{"not called"};
    FastPhysicsItem* single = &a;
    FastPhysicsManager::BoxCastAllInThread(V(0, 0), V(1, 1), [&](FastPhysicsItems items) { found = NamesOf(items); },
                                           Layer8);
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { single = i; }, Layer8);
    FastPhysicsManager::RunJob();
    (void)FastPhysicsManager::IsJobComplete();  // done or not, the answer is the same
    // The pass has already been started with a in its trees, so its results may hold a. Delivery
    // must leave a out of the list and must give the single cast b, not null.
    world.DestroyImmediate(a.GetGameObject());
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_EQ(found, (Names{"b"}));
    ASSERT_NE(single, nullptr);
    EXPECT_EQ(single->GetGameObject().Name(), "b");
}

// While the scene changes, the first item that goes takes the whole broadphase with it; the
// items after it leave nothing to remove, and no error is logged. Outside a scene change an item
// leaves alone.
TEST_F(Pass, AnItemDestroyedWhileTheSceneChangesTakesTheManagerFirst) {
    bool changing = false;
    // The query reads the local by reference, so setting changing below takes effect at the next
    // destroy.
    FastPhysicsManager::SetSceneChangeQuery([&changing] { return changing; });
    auto& a = Item("a", 8, V(0, 0), V(1, 1));
    auto& b = Item("b", 8, V(0, 0), V(1, 1));
    auto& c = Item("c", 8, V(3, 0), V(1, 1));
    // No scene change yet: a leaves alone, the manager stays, and b can still be found.
    world.DestroyImmediate(a.GetGameObject());
    ASSERT_TRUE(FastPhysicsManager::IsInitialized());
    Names found;
    FastPhysicsManager::BoxCastAllInThread(V(0, 0), V(1, 1), [&](FastPhysicsItems items) { found = NamesOf(items); }, Layer8);
    EXPECT_EQ(found, (Names{"b"}));
    changing = true;
    world.DestroyImmediate(b.GetGameObject());
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());
    // The manager went with b, so c has no broadphase to leave. It must neither bring the manager
    // back nor log an error.
    world.DestroyImmediate(c.GetGameObject());
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());
    // The streamed front() is evaluated only when the check fails, that is, when there is an error
    // to show.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(Pass, AnUnimplementedColliderTypeFailsThePassAndTheQueuesStartOver) {
    RectStruct rect;
    rect.layer = 8;
    rect.size = V(1, 1);
    // With the flag off the change is applied inside the call, so the exception reaches the caller
    // directly. The inner catch checks the message and rethrows for the outer check of the type.
    EXPECT_THROW(
        {
            try {
                FastPhysicsManager::AddProxyInThread(ColliderType::Circle, &rect);
            } catch (const std::logic_error& e) {
                EXPECT_STREQ(e.what(), "没有实现 Circle");
                throw;
            }
        },
        std::logic_error);
    lockstep.async = true;
    FastPhysicsManager::AddProxyInThread(ColliderType::Circle, &rect);
    bool called = false;
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem*) { called = true; }, Layer8);
    // The same change now fails inside the pass. RunJob returns normally, and the exception is
    // kept until UpdateAfterThread raises it on this thread.
    FastPhysicsManager::RunJob();
    EXPECT_THROW(FastPhysicsManager::UpdateAfterThread(), std::logic_error);
    EXPECT_FALSE(called);
    // Both queues are emptied by the failure. If the bad change stayed queued, every later pass
    // would fail on it again.
    EXPECT_EQ(FastPhysicsManager::QueuedChangeCount(), 0);
    EXPECT_EQ(FastPhysicsManager::QueuedCastCount(), 0);
    Tick();  // the next pass is sound
}

TEST_F(Pass, DestroyDuringDeliveryWaitsForTheDeliveryToEnd) {
    Item("a", 8, V(0, 0), V(1, 1));
    lockstep.async = true;
    int calls = 0;
    FastPhysicsManager::BoxCastInThread(
        V(0, 0), V(1, 1),
        [&](FastPhysicsItem*) {
            // Adds 1, and the second callback adds 10 for an item or 100 for null. The total of 11
            // shows that the second answer still came, with its item, after Destroy was called.
            ++calls;
            FastPhysicsManager::Destroy();
        },
        Layer8);
    FastPhysicsManager::BoxCastInThread(V(0, 0), V(1, 1), [&](FastPhysicsItem* i) { calls += i ? 10 : 100; }, Layer8);
    FastPhysicsManager::RunJob();
    FastPhysicsManager::UpdateAfterThread();
    EXPECT_EQ(calls, 11);
    EXPECT_FALSE(FastPhysicsManager::IsInitialized());
}

// A scene of moving items and casts, run tick by tick; every delivered result goes into a digest.
std::uint64_t RunScenario(BroadphaseWorld& w, const std::function<FastPhysicsItem&(int)>& make,
                          const std::function<void(const std::function<void()>&)>& tick,
                          std::vector<TDTransform2D*>& poses, int& hits) {
    // The fixed seed makes each run draw the same numbers. All later draws share this generator,
    // so adding, removing or moving one changes everything after it and the digest too.
    std::mt19937 rng(77);
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    // One draw a statement, y before x: the order of a call's arguments is the compiler's own,
    // and the digest was pinned with y drawn first.
    auto pickVector = [&](int lo, int hi) {
        const int y = pick(lo, hi);
        return VQ(pick(lo, hi), y, 100);
    };
    for (int i = 0; i < 300; ++i) poses.push_back(make(i).GetGameObject().GetComponent<TDTransform2D>());
    std::uint64_t digest = 1469598103934665603ull;
    // Xor followed by a multiplication makes the result depend on the order of the values as well
    // as on the values. The unsigned product wraps on overflow, which is well defined.
    auto mix = [&](std::uint64_t v) {
        digest ^= v;
        digest *= 1099511628211ull;
    };
    (void)w;
    for (int t = 0; t < 20; ++t) {
        // The draws happen inside this callback, so tick has to run it exactly once per tick for
        // the sequence to hold.
        tick([&] {
            for (TDTransform2D* p : poses) p->SetPosition(p->position() + pickVector(-50, 50));
            for (int c = 0; c < 120; ++c) {
                const TDVector2 at = pickVector(-3000, 3000);
                const TDVector2 size = pickVector(50, 800);
                // Either every layer or just 8 and 20. With the layers used below, the narrow mask
                // leaves out the items on 0 and 28, half of the scene.
                const int mask = pick(0, 1) ? -1 : (1 << 8) | (1 << 20);
                // Takes c by value, since a queued answer arrives after the loop has moved on. The
                // references to mix and hits need every answer delivered before RunScenario
                // returns.
                auto all = [&mix, &hits, c](FastPhysicsItems items) {
                    // Mixing the cast's number first lets an empty answer count as well, and shows
                    // answers that come out of order.
                    mix(static_cast<std::uint64_t>(c));
                    hits += static_cast<int>(items.size());
                    for (FastPhysicsItem* i : items) mix(static_cast<std::uint64_t>(i->index));
                };
                auto one = [&mix, &hits](FastPhysicsItem* i) {
                    hits += i ? 1 : 0;
                    // A miss needs a value of its own, or a lost answer would look the same as a
                    // null one.
                    mix(i ? static_cast<std::uint64_t>(i->index) : 0xFFFFu);
                };
                // Thirty casts of each kind per tick. The angle is drawn for kinds 1 and 3 only,
                // as the last draw of that cast.
                switch (c % 4) {
                    case 0: FastPhysicsManager::BoxCastAllInThread(at, size, all, mask); break;
                    case 1: FastPhysicsManager::BoxCastAllInThread(at, size, FP(pick(0, 359)), all, mask); break;
                    case 2: FastPhysicsManager::BoxCastInThread(at, size, one, mask); break;
                    default: FastPhysicsManager::BoxCast2InThread(at, size, FP(pick(0, 359)), one, mask); break;
                }
            }
        });
    }
    return digest;
}

class PassWorkers : public BroadphaseWorld, public ::testing::WithParamInterface<unsigned> {
protected:
    PassWorkers() : BroadphaseWorld(GetParam()) {}
};

// Pinned so that a change of tree, cast or ordering shows up in every build.
constexpr std::uint64_t ScenarioDigest = 10847307260104757494ull;

TEST_P(PassWorkers, ParallelCastsGiveTheSameResultsInTheSameOrder) {
    std::vector<TDTransform2D*> poses;
    int hits = 0;
    const int layers[] = {8, 20, 0, 28};
    const std::uint64_t digest = RunScenario(
        *this,
        [&](int i) -> FastPhysicsItem& {
            // Seeded with the item's own number, so an item's size and place do not depend on how
            // many items were made before it.
            std::mt19937 rng(static_cast<unsigned>(i));
            auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
            // As in the scenario: one draw a statement, the later argument and y first.
            auto pickVector = [&](int lo, int hi) {
                const int y = pick(lo, hi);
                return VQ(pick(lo, hi), y, 100);
            };
            // Drawn in its own statement ahead of the position, which leaves only one draw among
            // the arguments of Item.
            const TDVector2 size = pickVector(20, 300);
            return Item("i" + std::to_string(i), layers[i % 4], pickVector(-3000, 3000), size);
        },
        [&](const std::function<void()>& synced) { Tick(synced); }, poses, hits);
    // Guards against a digest that agrees merely because the casts found nothing.
    EXPECT_GT(hits, 2000);  // the casts do find things
    EXPECT_EQ(digest, ScenarioDigest) << std::hex << digest;
    // The digest covers the answers only, so the structure of each tree is checked separately
    // after the twenty ticks of moves.
    for (int key : FastPhysicsManager::TreeKeys()) EXPECT_EQ(FastPhysicsManager::Tree(key)->Validate(), "");
}

// Each count runs the whole scenario against the same pinned digest, so a result that depends on
// the number of workers fails at least one of them.
INSTANTIATE_TEST_SUITE_P(Workers, PassWorkers, ::testing::Values(0u, 1u, 4u));

}  // namespace
}  // namespace sim::test
