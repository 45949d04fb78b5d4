// Box casts over 5,000 items against Box2D 2.4's dynamic tree query on the same boxes, in the
// same run. Box2D's callback does what a caller of its tree must do to match ours: it tests the
// item's own box against the query box and keeps the hit. Ours goes through the public casts:
// every tree key of the match (ten of them empty here), the disabled and layer checks, and the
// data index turned back into the item.
//
// Cases: all hits and the first hit, one cast per iteration on the main thread (the lockstep not
// stepping asynchronously); and whole passes of 1,000 queued casts (queue, change and cast jobs,
// delivery), on one thread and on the engine's shared pool. The summary gives each of
// ours as a ratio of Box2D's time per cast (lower is better; target: at most 1), from the medians when run with
// --benchmark_repetitions (the machine is shared: use a few).

#include <benchmark/benchmark.h>
#include <box2d/b2_dynamic_tree.h>

#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "common/RatioRuns.h"
#include "platform/engine/Engine.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/physics/IPhysicsManager.h"

namespace {

using namespace sim;

constexpr int ItemCount = 5000;
constexpr int QueryCount = 1000;
constexpr int PassCasts = 1000;
constexpr int Layer = 8;

FP Hundredths(int v) { return FP(v) / FP(100); }
float F(FP v) { return static_cast<float>(v.AsDouble()); }

class Flag final : public IPhysicsLockstep {
public:
    bool async = false;
    bool IsAsyncUpdate() const override { return async; }
    void SetAsyncUpdate(bool value) override { async = value; }
};

struct Query {
    TDVector2 center, size;
    b2AABB box;
};

// Both broadphases, built once from the same whole hundredths.
struct Scene {
    engine::ManualClock clock;
    std::unique_ptr<engine::World> world;
    Flag flag;
    b2DynamicTree box2d;
    std::vector<b2AABB> tight;  // Box2D side: the items' own boxes by user index
    std::vector<Query> queries;

    Scene() {
        engine::Logger::SetConsoleOutput(false);
        world = std::make_unique<engine::World>(clock);
        FastPhysicsManager::SetLockstep(&flag);
        FastPhysicsManager::Init();
        const std::vector<int> keys{256, 1024, 4096, 0x4000, 0x40D0000, 0x20000, 0x8000, 2048, 0x10000000, 0x3300001,
                                    0x400000};
        FastPhysicsManager::SetDynamicTreeDic(keys);

        std::mt19937 rng(20240605);
        auto h = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
        for (int i = 0; i < ItemCount; ++i) {
            const TDVector2 at(Hundredths(h(-10000, 10000)), Hundredths(h(-10000, 10000)));
            const TDVector2 size(Hundredths(h(30, 200)), Hundredths(h(30, 200)));
            engine::GameObject& go = world->CreateObject("item");
            go.SetLayer(Layer);
            auto& item = go.AddComponent<FastPhysicsItem>();
            go.AddComponent<TDTransform2D>().SetPosition(at);
            item.SetSize(size);
            item.OnSyncedStart();

            const AABB ours = item.aabb();
            b2AABB b;
            b.lowerBound.Set(F(ours.LowerBound.x), F(ours.LowerBound.y));
            b.upperBound.Set(F(ours.UpperBound.x), F(ours.UpperBound.y));
            tight.push_back(b);
            box2d.CreateProxy(b, reinterpret_cast<void*>(static_cast<std::intptr_t>(i)));
        }
        for (int i = 0; i < QueryCount; ++i) {
            Query q;
            q.center = TDVector2(Hundredths(h(-10000, 10000)), Hundredths(h(-10000, 10000)));
            q.size = TDVector2(Hundredths(h(100, 600)), Hundredths(h(100, 600)));
            const float cx = F(q.center.x);
            const float cy = F(q.center.y);
            const float hx = F(q.size.x) / 2;
            const float hy = F(q.size.y) / 2;
            q.box.lowerBound.Set(cx - hx, cy - hy);
            q.box.upperBound.Set(cx + hx, cy + hy);
            queries.push_back(q);
        }
    }
    ~Scene() {
        FastPhysicsManager::Destroy();
        FastPhysicsManager::SetLockstep(nullptr);
    }
};

Scene& Shared() {
    static Scene scene;
    return scene;
}

// Box2D's side of a cast: the tree's candidates, checked against the item's own box.
struct Box2DCast {
    const b2DynamicTree* tree;
    const std::vector<b2AABB>* tight;
    b2AABB query;
    bool first = false;
    std::vector<int> hits;
    bool QueryCallback(int32 proxyId) {
        const int index = static_cast<int>(reinterpret_cast<std::intptr_t>(tree->GetUserData(proxyId)));
        if (!b2TestOverlap((*tight)[static_cast<std::size_t>(index)], query)) return true;
        hits.push_back(index);
        return !first;
    }
};

void RunBox2D(benchmark::State& state, bool first) {
    Scene& s = Shared();
    Box2DCast cast{&s.box2d, &s.tight, {}, first, {}};
    cast.hits.reserve(64);
    std::size_t i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const Query& q = s.queries[i++ % s.queries.size()];
        cast.hits.clear();
        cast.query = q.box;
        s.box2d.Query(&cast, q.box);
        hits += static_cast<std::int64_t>(cast.hits.size());
        benchmark::DoNotOptimize(cast.hits.data());
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_CastAll_Box2D(benchmark::State& state) { RunBox2D(state, false); }
void BM_Cast_Box2D(benchmark::State& state) { RunBox2D(state, true); }

void BM_CastAll_Ours(benchmark::State& state) {
    Scene& s = Shared();
    s.flag.async = false;
    std::size_t i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const Query& q = s.queries[i++ % s.queries.size()];
        FastPhysicsManager::BoxCastAllInThread(
            q.center, q.size,
            [&hits](FastPhysicsItems items) {
                hits += static_cast<std::int64_t>(items.size());
                benchmark::DoNotOptimize(items.data());
            },
            -1);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

void BM_Cast_Ours(benchmark::State& state) {
    Scene& s = Shared();
    s.flag.async = false;
    std::size_t i = 0;
    std::int64_t hits = 0;
    for (auto _ : state) {
        const Query& q = s.queries[i++ % s.queries.size()];
        FastPhysicsItem* item = FastPhysicsManager::BoxCast(q.center, q.size, -1);
        hits += item ? 1 : 0;
        benchmark::DoNotOptimize(item);
    }
    state.SetItemsProcessed(state.iterations());
    state.counters["hits_per_cast"] = static_cast<double>(hits) / static_cast<double>(state.iterations());
}

// A pass of queued casts: queued in a tick, run by the cast job, delivered in queue order. With
// the pool of no workers everything runs on the calling thread, so this is the whole cost of the
// asynchronous path per cast; on the shared pool it is the wall time a tick waits, which depends
// on how many cores are free.
void RunPass(benchmark::State& state, engine::JobPool* pool) {
    Scene& s = Shared();
    FastPhysicsManager::SetJobPool(pool);
    std::int64_t hits = 0;
    for (auto _ : state) {
        s.flag.async = true;
        for (int c = 0; c < PassCasts; ++c) {
            const Query& q = s.queries[static_cast<std::size_t>(c) % s.queries.size()];
            FastPhysicsManager::BoxCastAllInThread(
                q.center, q.size, [&hits](FastPhysicsItems items) { hits += static_cast<std::int64_t>(items.size()); },
                -1);
        }
        FastPhysicsManager::RunJob();
        FastPhysicsManager::UpdateAfterThread();
    }
    s.flag.async = false;
    FastPhysicsManager::SetJobPool(nullptr);
    state.SetItemsProcessed(state.iterations() * PassCasts);
    state.counters["hits_per_cast"] =
        static_cast<double>(hits) / static_cast<double>(state.iterations() * PassCasts);
}

void BM_CastAllPass_Ours(benchmark::State& state) {
    static engine::JobPool inline0(0);
    RunPass(state, &inline0);
}
void BM_CastAllPassOnPool_Ours(benchmark::State& state) { RunPass(state, nullptr); }

// For reference only (Box2D's tree has no turned query): casts that need the exact test.
void BM_CastAllRotated_Ours(benchmark::State& state) {
    Scene& s = Shared();
    s.flag.async = false;
    std::size_t i = 0;
    for (auto _ : state) {
        const Query& q = s.queries[i++ % s.queries.size()];
        FastPhysicsManager::BoxCastAllInThread(
            q.center, q.size, FP(30), [](FastPhysicsItems items) { benchmark::DoNotOptimize(items.data()); }, -1);
    }
    state.SetItemsProcessed(state.iterations());
}

BENCHMARK(BM_CastAll_Ours);
BENCHMARK(BM_CastAll_Box2D);
BENCHMARK(BM_Cast_Ours);
BENCHMARK(BM_Cast_Box2D);
BENCHMARK(BM_CastAllPass_Ours)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_CastAllPassOnPool_Ours)->Unit(benchmark::kMicrosecond)->UseRealTime();
BENCHMARK(BM_CastAllRotated_Ours);

// Prints casts per second of ours as a ratio of Box2D's after the runs.
class RatioReporter final : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto name = bench::RatioName(run);
            if (!name) continue;
            const auto items = run.counters.find("items_per_second");
            if (items != run.counters.end() && items->second.value > 0) perCast_[*name] = 1.0 / items->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        std::printf("\ntime per cast, ours / Box2D (lower is better; target: <= 1)\n");
        auto ratio = [&](const char* label, const std::string& ours, const std::string& theirs) {
            auto o = perCast_.find(ours);
            auto t = perCast_.find(theirs);
            if (o == perCast_.end() || t == perCast_.end()) return;
            std::printf("  %-28s %.2f\n", label, o->second / t->second);
        };
        ratio("all hits", "BM_CastAll_Ours", "BM_CastAll_Box2D");
        ratio("first hit", "BM_Cast_Ours", "BM_Cast_Box2D");
        ratio("all hits, whole pass", "BM_CastAllPass_Ours", "BM_CastAll_Box2D");
        std::printf("  for reference (wall time, depends on free cores):\n");
        ratio("all hits, pass on the pool", "BM_CastAllPassOnPool_Ours/real_time", "BM_CastAll_Box2D");
#ifndef NDEBUG
        std::printf("\nnote: built without NDEBUG; the target applies to the release preset\n");
#endif
    }

private:
    std::map<std::string, double> perCast_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
