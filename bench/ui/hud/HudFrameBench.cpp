// One rendered frame of the battle HUD, offscreen at 960 x 540: 100 floating numbers in flight
// (as many markers as the emitter limit of six needs, four of them the party's), the control
// pad with its four skill fills, and the frame's update and draw; beside the same frame without
// the HUD in the same run. The crowd cases put a battle's worth of objects in the world (a
// hundred characters of a dozen parts each), every one followed by a head-up widget as the
// markers do, beside the crowd's frame without the HUD.

#include <benchmark/benchmark.h>

#include <unistd.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "config/ConfigManager.h"
#include "config/ILoadConfig.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "platform/log/Logger.h"
#include "platform/render/Camera.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/RectTransform.h"
#include "platform/window/Screenshot.h"
#include "startup/bundles/AssetBundleManager.h"
#include "ui/hud/BattleHud.h"
#include "ui/hud/UIFollowObj.h"
#include "ui/hud/UIMobileControl.h"
#include "common/TreePaths.h"

namespace {

constexpr int kNumbers = 100;
constexpr int kPerEmitter = 6;  // maxText 5, plus the one that may still start
constexpr int kMarkers = (kNumbers + kPerEmitter - 1) / kPerEmitter;
constexpr int kCrowd = 100;
constexpr int kPartsPerCharacter = 12;

// The source tree's tables, "<name>.txt", as the client reads them.
class TableFolder final : public config::ILoadConfig {
public:
    std::optional<std::string> LoadConfig(std::string_view name) override {
        std::ifstream in(std::filesystem::path(tree_paths::AssetsDir()) / "Config" / (std::string(name) + ".txt"), std::ios::binary);
        if (!in) return std::nullopt;
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
};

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
        bundles.SetPathResolver(BundleWorks::AssetBundlePathResolver(data, tree_paths::ContentDir()));
        bundles.Init(nullptr);
        // The panels read the settings and texts tables from their first frame: the client's
        // start-up loads every table before any HUD.
        if (!config::ConfigManager::isInit()) {
            TableFolder tables;
            config::ConfigManager::Init(tables, false);
        }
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

// A hundred characters of a dozen parts each; with follow, a widget over each one.
void AddCrowd(engine::World& world, bool follow) {
    engine::GameObject* canvas = nullptr;
    if (follow) {
        canvas = &world.CreateObject("FollowCanvas");
        auto& c = canvas->AddComponent<engine::Canvas>();
        c.pixelWidth = 960;
        c.pixelHeight = 540;
        canvas->AddComponent<engine::RectTransform>().Stretch();
    }
    for (int i = 0; i < kCrowd; ++i) {
        engine::GameObject& character = world.CreateObject("Monster");
        character.GetTransform().SetPosition({static_cast<float>(i % 20) - 10.0f, static_cast<float>(i / 20) - 2.5f, 0.0f});
        for (int p = 0; p < kPartsPerCharacter; ++p) world.CreateObject("Part").GetTransform().SetParent(&character.GetTransform(), false);
        if (!follow) continue;
        engine::GameObject& widget = world.CreateObject("Follow");
        widget.AddComponent<engine::RectTransform>();
        widget.GetTransform().SetParent(&canvas->GetTransform(), false);
        widget.AddComponent<ui::UIFollow>().target = &character;
    }
}

// The first exception a component reports while it lives: a frame with a panel that threw
// measures a HUD that is not all there.
class FirstException {
public:
    FirstException()
        : hook_(engine::Logger::AddHook([this](const std::string& message, const std::string&, engine::LogType type) {
              if (type == engine::LogType::Exception && first_.empty()) first_ = message;
          })) {}
    ~FirstException() { engine::Logger::RemoveHook(hook_); }
    FirstException(const FirstException&) = delete;
    FirstException& operator=(const FirstException&) = delete;
    [[nodiscard]] const std::string& Message() const { return first_; }

private:
    std::string first_;
    std::uint64_t hook_;
};

void BM_HudFrame(benchmark::State& state) {
    FirstException thrown;
    Scene s;
    if (state.range(0) != 0) AddCrowd(s.world, true);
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
    if (!thrown.Message().empty()) state.SkipWithError(thrown.Message().c_str());
}

void BM_BareFrame(benchmark::State& state) {
    Scene s;
    if (state.range(0) != 0) AddCrowd(s.world, false);
    for (auto _ : state) {
        s.Frame();
        benchmark::DoNotOptimize(engine::RenderOffscreen(s.world, 960, 540));
    }
}

// Argument: 0 the HUD alone, 1 with the followed crowd.
BENCHMARK(BM_HudFrame)->ArgName("crowd")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BareFrame)->ArgName("crowd")->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
