// Offscreen frames of the window backend: 2,000 sprites through a camera, and a UI of 200
// widgets (panels, images, buttons, texts in a grid), at 960x540; and the layout pass of that
// UI alone. The peer of the sprite frame is SDL2's own software blitter doing the same work
// (clear, then 2,000 alpha-blended scaled blits of the same 16x16 image at the same places),
// measured in the same run. After the run the frames per second and the time ratio ours/peer
// are printed.

#include <SDL.h>
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "platform/engine/Engine.h"
#include "platform/render/Camera.h"
#include "platform/render/SpriteRenderer.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/LayoutGroup.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Selectable.h"
#include "platform/ui/Text.h"
#include "platform/window/FrameRenderer.h"

namespace {

using namespace engine;

constexpr int kWidth = 960;
constexpr int kHeight = 540;
// The counts are repeated as literal text in the benchmark names and in the lines main prints, so
// a change here has to be carried there by hand. kWidgets should stay a multiple of 4, since
// UiScene divides it by 4 and drops the remainder.
constexpr int kSprites = 2000;
constexpr int kWidgets = 200;

// Where sprite i goes, in pixels (top left), the same for ours and the peer.
void SpotOf(int i, int& x, int& y) {
    // Unsigned arithmetic wraps, so the spots are scattered yet identical on every run. Taking the
    // remainder by 944 and 524 keeps a 16x16 sprite wholly inside the frame. Sprite 0 hashes to 0,
    // so x is 0; the second step gives 3266489917, shifted right by 8 is 12759726, and y is 326.
    std::uint32_t h = static_cast<std::uint32_t>(i) * 2654435761U;
    x = static_cast<int>(h % (kWidth - 16));
    h = h * 2246822519U + 3266489917U;
    y = static_cast<int>((h >> 8) % (kHeight - 16));
}

std::shared_ptr<Texture> SpriteTexture() {
    // Built on the first call and kept by the static, so both sprite benchmarks read the same
    // pixels and a reference to the texture outlives the returned pointer.
    static auto t = [] {
        auto tex = Texture::Placeholder("s", 16, 16, Color{0.9f, 0.5f, 0.2f, 0.8f});
        return tex;
    }();
    return t;
}

struct SpriteScene {
    // Members are built in declaration order, so the clock has to stay above the world that is
    // constructed from it.
    ManualClock clock;
    World world{clock};
    SpriteScene() {
        auto& cam = world.CreateObject("cam").AddComponent<Camera>();
        cam.GetTransform().SetPosition({0, 0, -10});
        // Half the view height in world units: 540 / 2 / 16 = 16.875. At that size one texel of
        // the 16-pixels-per-unit sprite covers one pixel of the target, as in the peer's blits.
        cam.orthographicSize = static_cast<float>(kHeight) / 2.0f / 16.0f;  // 16 pixels per unit
        auto sprite = Sprite::Create(SpriteTexture(), {0, 0, 16, 16}, {0, 0}, 16.0f);
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpotOf(i, x, y);
            GameObject& g = world.CreateObject("s");
            // Pixel (x, y) from the top left, as world units with the pivot at the bottom left.
            g.GetTransform().SetPosition({(static_cast<float>(x) - kWidth / 2.0f) / 16.0f,
                                          (kHeight / 2.0f - static_cast<float>(y) - 16.0f) / 16.0f, 0});
            auto& r = g.AddComponent<SpriteRenderer>();
            r.sprite = sprite;
            // Neighbours in creation order get different sorting orders, 0 to 6, so the sprites do
            // not arrive already sorted.
            r.sortingOrder = i % 7;
        }
    }
};

struct UiScene {
    ManualClock clock;
    World world{clock};
    Canvas* canvas = nullptr;
    UiScene() {
        // References to the root, the grid and the cells are held while more objects are created,
        // so this setup relies on the world not moving its objects.
        GameObject& root = world.CreateObject("Canvas");
        canvas = &root.AddComponent<Canvas>();
        canvas->pixelWidth = kWidth;
        canvas->pixelHeight = kHeight;
        GameObject& gridObject = world.CreateObject("Grid");
        gridObject.SetParent(&root, false);
        auto& grid = gridObject.AddComponent<RectTransform>();
        grid.Stretch();
        auto& layout = gridObject.AddComponent<GridLayoutGroup>();
        // Eight columns take 8 * 110 + 7 * 8 = 936 of the 944 units between the paddings, and the
        // seven rows that 50 cells then need take 468 of 524, so the whole grid fits the frame.
        layout.cellSize = {110, 60};
        layout.spacing = {8, 8};
        layout.padding = {8, 8, 8, 8};
        auto frame = Sprite::Create(Texture::Placeholder("frame", 12, 12, Color{0.2f, 0.25f, 0.3f, 1}), {0, 0, 12, 12},
                                    {0.5f, 0.5f}, 100.0f, {3, 3, 3, 3});
        // 50 cells of 4 widgets: a sliced panel, an icon, a button and its label.
        for (int i = 0; i < kWidgets / 4; ++i) {
            GameObject& cell = world.CreateObject("Cell");
            cell.SetParent(&gridObject, false);
            cell.AddComponent<RectTransform>();
            auto& panel = cell.AddComponent<Image>();
            panel.sprite = frame;
            panel.type = Image::Type::Sliced;
            // The return type is spelled out because a deduced one would drop the reference and
            // return a copy. The anchors split the cell at 40% of its width, icon to the left and
            // button to the right.
            const auto child = [&](const char* name, Vector2 aMin, Vector2 aMax) -> GameObject& {
                GameObject& g = world.CreateObject(name);
                g.SetParent(&cell, false);
                auto& rt = g.AddComponent<RectTransform>();
                rt.anchorMin = aMin;
                rt.anchorMax = aMax;
                rt.sizeDelta = {-8, -8};
                return g;
            };
            child("Icon", {0, 0}, {0.4f, 1}).AddComponent<Image>().color = Color{0.3f, 0.7f, 0.9f, 1};
            GameObject& button = child("Button", {0.4f, 0}, {1, 1});
            button.AddComponent<Image>().color = Color{0.2f, 0.6f, 0.3f, 1};
            button.AddComponent<Button>();
            // The label hangs under the button, not the cell, so it cannot go through the child
            // helper, which parents to the cell.
            GameObject& label = world.CreateObject("Label");
            label.SetParent(&button, false);
            label.AddComponent<RectTransform>().Stretch();
            auto& text = label.AddComponent<Text>();
            // Even cells share one text that mixes Latin and Chinese characters; odd cells each
            // have their own, from Lv 1 to Lv 49.
            text.text = i % 2 == 0 ? "Buy 购买" : "Lv " + std::to_string(i);
            text.fontSize = 14;
            text.alignment = TextAnchor::MiddleCenter;
        }
    }
};

// Scene, target and renderer are built before the loop, so the time covers rendering alone and
// whatever the renderer keeps between frames is reused.
void BM_Sprites2000Frame(benchmark::State& state) {
    SpriteScene scene;
    auto target = Texture::Solid("frame", kWidth, kHeight, Color::Black());
    FrameRenderer renderer;
    for (auto _ : state) {
        renderer.Render(scene.world, *target);
        benchmark::DoNotOptimize(target->Pixels().data());
    }
    // This flag multiplies the 1 by the iteration count and divides by the run's time, CPU time by
    // default: 100 frames in 0.5 s show as 200. The summary printed by main uses wall time, so the
    // two can differ.
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    state.counters["sprites"] = renderer.SpritesDrawn();
}
BENCHMARK(BM_Sprites2000Frame)->Unit(benchmark::kMillisecond);

void BM_SdlBlit2000Peer(benchmark::State& state) {
    SDL_Surface* frame = SDL_CreateRGBSurfaceWithFormat(0, kWidth, kHeight, 32, SDL_PIXELFORMAT_RGBA8888);
    const auto& tex = *SpriteTexture();
    SDL_Surface* sprite = SDL_CreateRGBSurfaceWithFormat(0, 16, 16, 32, SDL_PIXELFORMAT_RGBA8888);
    // One block copy is enough because the rows have no padding: 256 pixels of 4 bytes fill 16
    // rows of 64 bytes.
    SDL_memcpy(sprite->pixels, tex.Pixels().data(), tex.Pixels().size() * 4);
    SDL_SetSurfaceBlendMode(sprite, SDL_BLENDMODE_BLEND);
    for (auto _ : state) {
        // Clearing belongs to the timed frame, and without it the translucent sprites would pile
        // up over those of earlier iterations.
        SDL_FillRect(frame, nullptr, SDL_MapRGBA(frame->format, 0, 0, 0, 255));
        for (int i = 0; i < kSprites; ++i) {
            int x, y;
            SpotOf(i, x, y);
            // Rebuilt for each blit, since SDL writes the clipped rectangle back into it. Sprites
            // are painted in index order here, without the sorting orders the scene sets.
            SDL_Rect dst{x, y, 16, 16};
            SDL_BlitScaled(sprite, nullptr, frame, &dst);
        }
        benchmark::DoNotOptimize(frame->pixels);
    }
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
    SDL_FreeSurface(sprite);
    SDL_FreeSurface(frame);
}
BENCHMARK(BM_SdlBlit2000Peer)->Unit(benchmark::kMillisecond);

void BM_Ui200Frame(benchmark::State& state) {
    UiScene scene;
    auto target = Texture::Solid("frame", kWidth, kHeight, Color::Black());
    FrameRenderer renderer;
    for (auto _ : state) {
        renderer.RenderCanvas(*scene.canvas, *target);
        benchmark::DoNotOptimize(target->Pixels().data());
    }
    state.counters["fps"] = benchmark::Counter(1.0, benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(BM_Ui200Frame)->Unit(benchmark::kMillisecond);

void BM_Ui200Layout(benchmark::State& state) {
    UiScene scene;
    for (auto _ : state) {
        scene.canvas->RebuildLayout();
        // The pass yields no value to keep, so this makes the compiler treat its memory writes as
        // observed. Nothing in the tree is changed between iterations.
        benchmark::ClobberMemory();
    }
}
BENCHMARK(BM_Ui200Layout)->Unit(benchmark::kMicrosecond);

// Keeps each run's real time per iteration, for the ratio.
class TimeReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        // The accumulated time is the total over all iterations, so 0.5 s over 100 iterations is
        // stored as 0.005. A later run of the same name overwrites the earlier one.
        for (const Run& run : runs) seconds_[run.benchmark_name()] = run.real_accumulated_time / static_cast<double>(run.iterations);
        ConsoleReporter::ReportRuns(runs);
    }
    // Returns 0 for a name that did not run, for example one excluded by a benchmark filter; main
    // takes that as a sign to skip the line.
    double Seconds(const std::string& name) const {
        auto it = seconds_.find(name);
        return it == seconds_.end() ? 0.0 : it->second;
    }

private:
    std::map<std::string, double> seconds_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    TimeReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    // Names must match the reported ones exactly. Adding an argument or UseRealTime to a
    // registration appends a suffix to its name, and the lookup would then give 0 and drop the
    // line without an error.
    const double ours = reporter.Seconds("BM_Sprites2000Frame");
    const double peer = reporter.Seconds("BM_SdlBlit2000Peer");
    // Both times must be present before dividing: 0.008 s against 0.004 s prints 125 fps, 250 fps
    // and a ratio of 2.00, where lower is better for ours.
    if (ours > 0 && peer > 0) {
        std::printf("2,000 sprites: %.0f fps; SDL blitter %.0f fps; time ours/peer %.2f\n", 1.0 / ours, 1.0 / peer, ours / peer);
    }
    if (const double ui = reporter.Seconds("BM_Ui200Frame"); ui > 0) std::printf("200-widget UI: %.0f fps\n", 1.0 / ui);
    if (const double layout = reporter.Seconds("BM_Ui200Layout"); layout > 0) {
        std::printf("200-widget UI layout: %.1f us\n", layout * 1e6);
    }
    benchmark::Shutdown();
    return 0;
}
