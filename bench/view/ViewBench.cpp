// The presentation of a battle: 4 heroes (three of them other players' heroes in follow mode)
// and 100 monsters in their demo looks, each with its render controller, animator, sorter and
// height tracker, hit now and then (flash, shake, lift). Measured: the render-controller
// frame (controllers, animators, sorters) and the offscreen drawing at 960x540. After the run
// the frames per second and the share of a 16 ms frame are printed.

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

#include "battle/characters/PropertyHolder.h"
#include "platform/engine/Engine.h"
#include "platform/log/Logger.h"
#include "platform/render/Camera.h"
#include "platform/window/FrameRenderer.h"
#include "sim/lockstep/TDTransform2D.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "common/TreePaths.h"

namespace {

std::string ReadLooks() {
    std::ifstream in(tree_paths::SourceDir() + "/assets/View/Looks.json", std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

struct Battle {
    engine::ManualClock clock;
    engine::World world{clock};
    std::vector<view::AnimatorCharacterRenderController*> controllers;
    std::shared_ptr<engine::Texture> frame = engine::Texture::Solid("frame", 960, 540, engine::Color::Black());
    int frames = 0;

    Battle() {
        engine::Logger::SetConsoleOutput(false);
        view::RegisterSortingClasses();
        view::RegisterRenderClasses();
        view::SpriteSortingLayerUtil::DefineEngineLayers();
        view::CharacterLooks::Load(ReadLooks());
        engine::GameObject& cam = world.CreateObject("Main Camera");
        cam.GetTransform().SetPosition({0, 0, -10});
        cam.AddComponent<engine::Camera>().orthographicSize = 17.5f;
        for (int i = 0; i < 104; ++i) {
            const bool hero = i < 4;
            engine::GameObject& o = world.CreateObject(hero ? "Player" : "Monster");
            o.GetTransform().SetPosition({static_cast<float>(i % 13) * 2.4f - 15, static_cast<float>(i / 13) * 3.5f - 14, 0});
            o.AddComponent<sim::TDTransform2D>();
            auto& h = o.AddComponent<battle::PropertyHolder>();
            h.propertyConfigId = hero ? "BloodMage" : (i % 3 == 0 ? "Wolf" : "Slime");
            view::CharacterLooks::Dress(h);
            auto* c = o.GetComponent<view::AnimatorCharacterRenderController>();
            if (hero && i > 0) c->StartFollow();
            controllers.push_back(c);
        }
        Step();
    }
    // One render frame of 16 ms: every tenth frame a tenth of the characters is hit.
    void Step() {
        if (frames % 10 == 0) {
            battle::DamageParam hit;
            hit.spriteShake = {0.3f, 0.1f, 40};
            hit.spriteYOffset = std::vector<int>{300, 500, 300};
            for (std::size_t i = static_cast<std::size_t>(frames / 10) % 10; i < controllers.size(); i += 10) {
                controllers[i]->OnHurt(hit, 1);
                controllers[i]->SetFlyYOffset(hit);
            }
        }
        ++frames;
        clock.Advance(0.016);
        world.RunFrame();
    }
    void Draw() { engine::FrameRenderer().Render(world, *frame); }
};

Battle& TheBattle() {
    static Battle battle;
    return battle;
}

std::map<std::string, double> seconds;

// Wall time of `f` per iteration, kept for the summary under `name`.
template <class F>
void Timed(benchmark::State& state, const char* name, F&& f) {
    double total = 0;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        f();
        total += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    }
    if (state.iterations() > 0) seconds[name] = total / static_cast<double>(state.iterations());
}

void BM_RenderControllerFrame(benchmark::State& state) { Timed(state, "update", [] { TheBattle().Step(); }); }
BENCHMARK(BM_RenderControllerFrame)->Unit(benchmark::kMicrosecond);

void BM_DrawBattleFrameOffscreen(benchmark::State& state) { Timed(state, "draw", [] { TheBattle().Draw(); }); }
BENCHMARK(BM_DrawBattleFrameOffscreen)->Unit(benchmark::kMicrosecond);

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    const double update = seconds["update"], draw = seconds["draw"];
    if (update > 0 && draw > 0) {
        std::printf("104 characters: update %.3f ms, draw %.3f ms, %.0f frames per second offscreen; "
                    "update %.1f%% and update + draw %.1f%% of a 16 ms frame\n",
                    update * 1e3, draw * 1e3, 1.0 / (update + draw), update / 0.016 * 100, (update + draw) / 0.016 * 100);
    }
    benchmark::Shutdown();
    return 0;
}
