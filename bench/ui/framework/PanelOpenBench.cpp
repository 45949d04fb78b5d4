// Opening a panel of 200 widgets (100 buttons with an image, each with a text) from its
// template and laying it out, beside building the same widget tree by hand and laying it out,
// in the same run. Both report the allocations of one opening (allocs); after the run the time
// ratio template/by-hand is printed.

#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "common/CountingNew.h"
#include "common/RatioRuns.h"
#include "platform/engine/Clock.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/World.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "ui/framework/Registration.h"

namespace {

// Times two ways of opening the same 200-widget panel and compares them. Each benchmark sets up
// its own Stage, a world with one canvas, and hands TimeOpenings a callable that makes the panel
// under that canvas, either by instantiating a parsed template or by calling BuildByHand.
// TimeOpenings adds the layout pass, counts allocations and destroys the panel again.
// RatioReporter stores each side's time in the map behind Times(), and main reads it once the runs
// are over to print the ratio.
constexpr int kButtons = 100;  // two widgets each: the button and its text

std::map<std::string, double>& Times() {
    static std::map<std::string, double> times;
    return times;
}

// Must describe the same tree as BuildByHand, field for field; a change to only one of them makes
// the ratio compare different panels.
std::string PanelTemplate() {
    std::string s = R"({"name": "BigPanel", "components": [
        {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
        {"type": "Image", "fields": {"color": "#202020FF"}}, {"type": "GridLayoutGroup"}], "children": [)";
    for (int i = 0; i < kButtons; ++i) {
        // The comma goes before every item but the first, since JSON allows none after the last.
        if (i > 0) s += ",";
        // The raw string is closed after Item and reopened at the closing quote so that the index
        // lands inside the JSON string: i = 7 gives "name": "Item7" and the text "按钮7".
        s += R"({"name": "Item)" + std::to_string(i) + R"(", "components": [{"type": "RectTransform"}, {"type": "Image"}, {"type": "Button"}],
            "children": [{"name": "Label", "components": [
              {"type": "RectTransform", "fields": {"anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]}},
              {"type": "Text", "fields": {"text": "按钮)" + std::to_string(i) + R"(", "fontSize": 20, "raycastTarget": false}}]}]})";
    }
    return s + "]}";
}

engine::GameObject& BuildByHand(engine::World& world, engine::GameObject& parent) {
    engine::GameObject& panel = world.CreateObject("BigPanel");
    panel.SetParent(&parent, false);
    auto& rect = panel.AddComponent<engine::RectTransform>();
    rect.anchorMin = {0, 0};
    rect.anchorMax = {1, 1};
    rect.sizeDelta = {0, 0};
    panel.AddComponent<engine::Image>().color = engine::Color::FromRgba8(0x202020FFU);
    panel.AddComponent<engine::GridLayoutGroup>();
    for (int i = 0; i < kButtons; ++i) {
        engine::GameObject& item = world.CreateObject("Item" + std::to_string(i));
        item.SetParent(&panel, false);
        item.AddComponent<engine::RectTransform>();
        item.AddComponent<engine::Image>();
        item.AddComponent<engine::Button>();
        engine::GameObject& label = world.CreateObject("Label");
        label.SetParent(&item, false);
        auto& r = label.AddComponent<engine::RectTransform>();
        r.anchorMin = {0, 0};
        r.anchorMax = {1, 1};
        r.sizeDelta = {0, 0};
        auto& text = label.AddComponent<engine::Text>();
        text.text = "按钮" + std::to_string(i);
        text.fontSize = 20;
        text.raycastTarget = false;
    }
    return panel;
}

struct Stage {
    engine::ManualClock clock;
    // Built from clock, so it is declared after it; members are destroyed in reverse order, which
    // ends the world before its clock.
    engine::World world{clock};
    engine::GameObject* canvasObject = nullptr;
    engine::Canvas* canvas = nullptr;
    Stage() {
        // Runs before BuildTemplate, whose text names the component types by string.
        ui::RegisterUIComponents();
        canvasObject = &world.CreateObject("Canvas");
        canvasObject->AddComponent<engine::RectTransform>();
        canvas = &canvasObject->AddComponent<engine::Canvas>();
        canvas->pixelWidth = 1280;
        canvas->pixelHeight = 720;
    }
};

void Report(benchmark::State& state, std::uint64_t allocations) {
    // Averages over the iterations, so it is called after the timing loop has ended.
    state.counters["allocs"] = static_cast<double>(allocations) / static_cast<double>(state.iterations());
    state.counters["widgets"] = 2 * kButtons;
}

// Times one opening (make the panel, lay the canvas out) per iteration; the clean-up is not timed.
template <class Make>
void TimeOpenings(benchmark::State& state, Stage& stage, Make make) {
    std::uint64_t allocations = 0;
    for (auto _ : state) {
        const std::uint64_t before = bench::g_allocations.load();
        engine::GameObject& panel = make();
        stage.canvas->RebuildLayout();
        // Added up before the panel is destroyed, so the count covers making and layout only.
        allocations += bench::g_allocations.load() - before;
        benchmark::DoNotOptimize(&panel);
        state.PauseTiming();
        // Each iteration starts with no earlier panel under the canvas; otherwise the second
        // layout would cover two panels, the third three.
        stage.world.DestroyImmediate(panel);
        state.ResumeTiming();
    }
    Report(state, allocations);
}

void BM_OpenPanelFromTemplate(benchmark::State& state) {
    Stage stage;
    // The template is parsed once, outside the timed loop, so an opening costs the Instantiate
    // call and the layout but no JSON reading.
    engine::GameObject& panelTemplate = engine::BuildTemplate(stage.world, PanelTemplate(), "BigPanel.prefab");
    // The return type is spelled out because a lambda would otherwise deduce a plain GameObject
    // and return by value.
    TimeOpenings(state, stage, [&]() -> engine::GameObject& { return stage.world.Instantiate(panelTemplate, stage.canvasObject); });
}

void BM_BuildPanelByHand(benchmark::State& state) {
    Stage stage;
    TimeOpenings(state, stage, [&]() -> engine::GameObject& { return BuildByHand(stage.world, *stage.canvasObject); });
}

// Both benchmarks use the same unit, because the adjusted times divided in main are expressed in
// it.
BENCHMARK(BM_OpenPanelFromTemplate)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_BuildPanelByHand)->Unit(benchmark::kMicrosecond);

// Keeps the per-iteration real time of each run for the ratio line.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& r : runs) {
            const auto ratioName = bench::RatioName(r);
            if (!ratioName) continue;
            const std::string& name = *ratioName;
            const double t = r.GetAdjustedRealTime();
            // Matched on part of the benchmark function's name, so renaming the function loses its
            // time. A later run with the same match overwrites the earlier one.
            if (name.find("FromTemplate") != std::string::npos) Times()["template"] = t;
            if (name.find("ByHand") != std::string::npos) Times()["by hand"] = t;
        }
        // The base class still prints the usual result table.
        ConsoleReporter::ReportRuns(runs);
    }
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    const double byHand = Times()["by hand"];
    // A missing key reads as 0, so nothing is printed when the by-hand benchmark was filtered out.
    // Times of 300 and 200 print 1.50.
    if (byHand > 0) std::printf("template/by-hand time ratio: %.2f\n", Times()["template"] / byHand);
    benchmark::Shutdown();
    return 0;
}
