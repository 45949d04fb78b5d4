// One rendered frame of the battle HUD, offscreen at 960 x 540: 100 floating numbers in flight
// (as many markers as the emitter limit of six needs, four of them the party's), the control
// pad with its four skill fills, and the frame's update and draw; beside the same frame without
// the HUD in the same run.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/World.h"
#include "platform/render/Camera.h"
#include "platform/window/Screenshot.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIMobileControl.h"

namespace {

constexpr int kNumbers = 100;
constexpr int kPerEmitter = 6;  // maxText 5, plus the one that may still start
constexpr int kMarkers = (kNumbers + kPerEmitter - 1) / kPerEmitter;

struct Scene {
    engine::ManualClock clock;
    std::filesystem::path data = std::filesystem::temp_directory_path() / ("hud_bench_" + std::to_string(::getpid()));
    std::unique_ptr<engine::AssetStore> store;
    engine::World world{clock};
    Scene() {
        std::filesystem::create_directories(data / "Assets" / "Scenes");
        std::ofstream(data / "Assets" / "Scenes" / "Bench.scene") << R"({"objects": []})";
        store = std::make_unique<engine::AssetStore>(data.string());
        world.SetAssetStore(store.get());
        world.LoadScene("Bench", engine::LoadMode::Single);
        engine::GameObject& holder = world.CreateObject("Bundles");
        world.KeepAcrossLoads(holder);
        auto& bundles = holder.AddComponent<BundleWorks::AssetBundleManager>();
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(data, GAME_CONTENT_DIR));
        bundles.Init(nullptr);
        Frame();
        Frame();
        engine::GameObject& cam = world.CreateObject("Main Camera");
        cam.SetTag("MainCamera");
        cam.AddComponent<engine::Camera>().orthographicSize = 17.5f;
    }
    ~Scene() {
        world.SetAssetStore(nullptr);
        std::error_code ec;
        std::filesystem::remove_all(data, ec);
    }
    void Frame() {
        clock.Advance(1.0 / 60.0);
        world.RunFrame();
    }
};

void BM_HudFrame(benchmark::State& state) {
    Scene s;
    ui::BattleHud hud(s.world, 960, 540);
    float t = 0.0f;
    for (int i = 0; i < 4; ++i) {
        if (ui::UIButtonMask* mask = hud.Pad().SkillMask(i)) {
            mask->getMaskFillAmount = [&t, i] { return 0.25f * static_cast<float>(i) + t - static_cast<float>(static_cast<int>(t)); };
            mask->getnewMaskFillAmount = [] { return 0.5f; };
        }
    }
    for (int m = 0; m < kMarkers; ++m) hud.PlaceMarker(m, {40.0f + 50.0f * static_cast<float>(m), 300.0f});
    // Keeps every emitter full: landed numbers are sent again.
    const auto topUp = [&hud] {
        for (int m = 0, n = 0; m < kMarkers && n < kNumbers; ++m) {
            for (int k = 0; k < kPerEmitter && n < kNumbers; ++k, ++n) hud.Hit(m, ui::BattleHud::HitKind::Damage, 100 + n, true);
        }
    };
    topUp();
    for (auto _ : state) {
        t += 1.0f / 60.0f;
        topUp();
        s.Frame();
        benchmark::DoNotOptimize(engine::RenderOffscreen(s.world, 960, 540));
    }
}

void BM_BareFrame(benchmark::State& state) {
    Scene s;
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(engine::RenderOffscreen(s.world, 960, 540));
    }
}

BENCHMARK(BM_HudFrame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
