// Cold start to the login scene with the demo content: the bundle manager's start-up (dependency
// file, start-up sequence reading every table, template and the scene from bundles) against
// reading the same files loose from the asset store, in the same run. Prints bundle loads per
// second and the time ratio ours / loose.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <iostream>
#include <map>

#include "ContentBuilder.h"
#include "config/AssetStoreConfigSource.h"
#include "config/ConfigManager.h"
#include "core/appstate/SceneLoaderEvents.h"
#include "platform/engine/Clock.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Logger.h"
#include "platform/engine/World.h"
#include "startup/boot/GameStart.h"
#include "startup/boot/SceneLoader.h"
#include "startup/bundles/AssetBundleManager.h"
#include "common/TreePaths.h"

namespace {

namespace fs = std::filesystem;

// Two benchmarks bring up a new world as far as the Login scene, one through AssetBundleManager
// and one through an AssetStore over loose files. Both read content that is prepared once in a
// temporary directory, and both reset ConfigManager at the start of each iteration, so the tables
// are loaded again every time. TimeReporter keeps the times by benchmark name, and main divides
// them once both have run.
fs::path SourceDir() {
    return tree_paths::SourceDir();
}

struct Content {
    // The process id keeps two runs at the same time out of each other's files. Members are
    // initialised in the order declared, so root must stay first: the other paths are built from
    // it.
    fs::path root = fs::temp_directory_path() / ("startup_bench_" + std::to_string(::getpid()));
    fs::path package = root / "package";
    fs::path data = root / "data";
    fs::path loose = root / "loose";
    Content() {
        contentbuild::BuildContent(SourceDir() / "assets", package, false);
        fs::create_directories(data);
        fs::create_directories(loose / "Assets");
        // The links give the source assets the Assets/Resources layout without copying them. Their
        // parent directory has to exist first.
        fs::create_directory_symlink(SourceDir() / "assets", loose / "Assets" / "Resources");
        fs::create_directory_symlink(SourceDir() / "assets" / "Scenes", loose / "Assets" / "Scenes");
    }
    // remove_all deletes the symlinks themselves and does not follow them, so the source assets
    // stay.
    ~Content() { fs::remove_all(root); }
};

Content& TheContent() {
    static Content c;
    return c;
}

// Only this library's own steps run; the other services are not part of the measure.
class BenchHooks final : public boot::StartupHooks {
public:
    void DeviceInfoManagerInit() override {}
    void SystemStateManagerInit() override {}
};

void BM_ColdStartFromBundles(benchmark::State& state) {
    Content& c = TheContent();
    engine::Logger::SetConsoleOutput(false);
    boot::GameStart::SetHooks(std::make_shared<BenchHooks>());
    // Needed because the loop below adds the component by its name, not by its type.
    engine::ComponentRegistry::Global().Register<boot::GameStart>("GameStart");
    std::int64_t loads = 0;
    for (auto _ : state) {
        config::ConfigManager::ResetForTesting();
        engine::ManualClock clock;
        engine::World world(clock);
        engine::GameObject& keep = world.CreateObject("Managers");
        // The bundle manager and the scene loader sit on this object, which has to outlive the
        // change to the Login scene.
        world.KeepAcrossLoads(keep);
        auto& manager = keep.AddComponent<BundleWorks::AssetBundleManager>();
        keep.AddComponent<boot::SceneLoader>();
        manager.SetPathResolver(BundleWorks::AssetBundlePathResolver(c.data, c.package));
        bool ready = false;
        manager.Init([&] { ready = true; });
        // Runs at most 8 frames, 0.16 s on the manual clock, and stops as soon as the manager is
        // ready and Login is active.
        for (int i = 0; i < 8 && (!ready || world.ActiveScene().Name() != "Login"); ++i) {
            // GameStart waits until the bundles are ready, and the Find keeps later frames from
            // adding a second one.
            if (ready && !world.Find("GameStart")) world.CreateObject("GameStart").AddComponent("GameStart");
            clock.Advance(0.02);
            world.RunFrame();
        }
        // Reaching the scene is not enough: the tables must be loaded too, or the time would cover
        // only part of a start.
        if (world.ActiveScene().Name() != "Login" || !config::ConfigManager::isInit()) {
            state.SkipWithError("cold start did not reach the login scene");
            break;
        }
        // The manager is new in each iteration, so its count is added to a running total.
        loads += manager.FilesOpened();
        engine::Logger::SetFilter(engine::LogType::Log);
    }
    // kIsRate makes the library divide the total by the measured time.
    state.counters["bundle_loads_per_second"] = benchmark::Counter(static_cast<double>(loads), benchmark::Counter::kIsRate);
    // The hooks were set through a static call, so they are cleared to keep them from outlasting
    // this benchmark.
    boot::GameStart::SetHooks(nullptr);
}
BENCHMARK(BM_ColdStartFromBundles)->Unit(benchmark::kMillisecond);

void BM_ColdStartLoosePeer(benchmark::State& state) {
    Content& c = TheContent();
    engine::Logger::SetConsoleOutput(false);
    // One store serves all iterations. It is declared outside the loop, so it outlives each world
    // that holds its raw pointer.
    auto store = std::make_shared<engine::AssetStore>(c.loose);
    config::AssetStoreConfigSource source(store);
    for (auto _ : state) {
        config::ConfigManager::ResetForTesting();
        engine::ManualClock clock;
        engine::World world(clock);
        world.SetAssetStore(store.get());
        world.Instantiate(world.LoadTemplate("Assets.Resources.Prefab.Common.GlobalSerializeData.prefab"));
        world.Instantiate(world.LoadTemplate("Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab"));
        config::ConfigManager::Init(source, false);
        // Nothing uses this text; it is read so that the cost of the file counts.
        benchmark::DoNotOptimize(store->LoadText("Assets.Resources.MyScriptableObject.asset"));
        world.LoadScene("Login");
        if (!config::ConfigManager::isInit()) {
            state.SkipWithError("loose tables did not load");
            break;
        }
    }
}
BENCHMARK(BM_ColdStartLoosePeer)->Unit(benchmark::kMillisecond);

class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // GetAdjustedRealTime is in the unit of the benchmark, milliseconds for both here, so the
        // two can be divided directly.
        for (const Run& run : runs) times_[run.benchmark_name()] = run.GetAdjustedRealTime();
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const auto a = reporter.times_.find("BM_ColdStartFromBundles");
    const auto b = reporter.times_.find("BM_ColdStartLoosePeer");
    // Prints nothing if a filter left out either benchmark, and avoids dividing by a zero time.
    // For example, 30 ms against 20 ms gives 1.5, so bundles took half as long again.
    if (a != reporter.times_.end() && b != reporter.times_.end() && b->second > 0) {
        std::cout << "cold start to login, bundles / loose files: time ratio " << a->second / b->second << "\n";
    }
    benchmark::Shutdown();
    return 0;
}
