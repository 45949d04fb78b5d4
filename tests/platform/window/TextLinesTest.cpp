// Text drawn is as tall as text measured: the renderer steps its lines by the layout's line
// height scaled, so a box sized from Measure holds every line at any canvas scale.

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/engine/Engine.h"
#include "platform/ui/Canvas.h"
#include "platform/ui/Graphic.h"
#include "platform/ui/RectTransform.h"
#include "platform/ui/Text.h"
#include "platform/window/FrameRenderer.h"
#include "platform/window/Screenshot.h"

namespace engine {
namespace {

class TextLines : public ::testing::Test {
protected:
    void SetUp() override {
        if (!std::filesystem::exists(FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }
    FontLibrary& fonts = FontLibrary::Default();
    int W(std::string_view s, int size) { return fonts.Width("Default", size, s); }
};

TEST_F(TextLines, DrawnLinesReachExactlyTheMeasuredHeightUnderEveryBreakingRule) {
    const int em = W("中", 20);
    const struct {
        std::string text;
        int fontSize;
        int width;
        float scale;
    } cases[] = {
        {"alpha beta gamma delta epsilon zeta eta theta", 20, W("alpha beta gamma", 20), 0.75f},
        {"supercalifragilisticexpialidocious", 16, W("supercal", 16), 0.75f},
        {"one\ntwo  three\n\nfive", 24, 0, 0.75f},
        {"今天天气很好我们去公园散步吧", 20, 4 * em, 0.75f},
        {"你好世界，再见朋友，明天见", 20, 4 * em + W("，", 20) - 1, 1.5f},
        {"获得Gold奖励和更多的Silver奖励", 20, W("获得Gold", 20), 2.0f},
        {"<color=#F7C323>传说</color>的武器 and more words to wrap", 22, 3 * em, 0.75f},
        {"a b c d e f g h i j k l m n o p q r s t", 16, 1, 0.75f},
        {"x", 24, 0, 0.5f},
    };
    const TextAnchor anchors[] = {TextAnchor::UpperLeft, TextAnchor::MiddleCenter, TextAnchor::LowerRight};
    for (const auto& c : cases) {
        const TextExtent measured = fonts.Measure("Default", c.fontSize, c.text, c.width);
        ASSERT_GT(measured.lines, 0) << c.text;
        const int tall = static_cast<int>(std::lround(static_cast<double>(measured.height) * c.scale));
        const float perLine = static_cast<float>(measured.lineHeight) * c.scale;
        for (const TextAnchor anchor : anchors) {
            // A box as tall as the measured height, scaled, holds the lines exactly whatever the alignment.
            const PixelRect box{7.0f, 30.0f, 200.0f, static_cast<float>(tall)};
            const TextLinePlacement placed = PlaceTextLines(measured.lines, measured.lineHeight, anchor, box, c.scale);
            EXPECT_EQ(placed.top, 30) << c.text << " anchor " << static_cast<int>(anchor);
            EXPECT_EQ(placed.bottom - placed.top, tall) << c.text << " at scale " << c.scale;
            EXPECT_EQ(placed.LineTop(0), placed.top) << c.text;
            EXPECT_EQ(placed.LineTop(measured.lines), placed.bottom) << c.text;
            for (int i = 0; i + 1 < measured.lines; ++i) {
                const int step = placed.LineTop(i + 1) - placed.LineTop(i);
                EXPECT_TRUE(step == static_cast<int>(std::floor(perLine)) || step == static_cast<int>(std::ceil(perLine)))
                    << c.text << " line " << i << " steps " << step;
            }
        }
    }
}

// A long wrapped text at the window's scale (a 1280x720 design drawn at 960x540) in a box of its
// measured height that clips its own text, as a scroll view's content does: every line's ink lies in
// its own slot, the last one too. The face opened at the scaled size has a taller line skip (15
// pixels at 12 against 19 x 0.75), which would push the later lines down and the last out of the box.
TEST_F(TextLines, EveryLineOfALongTextShowsInsideItsMeasuredBoxAtTheWindowScale) {
    ManualClock clock;
    World world{clock};
    GameObject& canvasObject = world.CreateObject("Canvas");
    Canvas& canvas = canvasObject.AddComponent<Canvas>();
    canvasObject.AddComponent<CanvasScaler>();
    GameObject& label = world.CreateObject("Body");
    label.SetParent(&canvasObject, false);
    auto& rt = label.AddComponent<RectTransform>();
    rt.SetAnchorsAndPivot({0, 1}, {0, 1});
    auto& text = label.AddComponent<Text>();
    label.AddComponent<RectMask>();
    text.fontSize = 16;
    text.color = Color::White();
    std::string words;
    for (int i = 0; i < 60; ++i) words += i ? " xxx" : "xxx";
    text.text = words;
    const int width = W("xxx xxx xxx", 16);
    const TextExtent measured = fonts.Measure("Default", 16, text.text, width);
    ASSERT_GE(measured.lines, 20);
    rt.sizeDelta = {static_cast<float>(width), static_cast<float>(measured.height)};
    rt.anchoredPosition = {20, -20};

    const auto image = RenderPanel(canvas, 960, 540);
    ASSERT_EQ(canvas.scaleFactor, 0.75f);
    // Rows with ink, gathered into runs: one run a line.
    std::vector<std::pair<int, int>> runs;
    for (int y = 0; y < image->Height(); ++y) {
        bool ink = false;
        for (int x = 0; x < image->Width() && !ink; ++x) ink = image->Pixel(x, y) != Color::Black().ToRgba8();
        if (!ink) continue;
        if (!runs.empty() && runs.back().second == y) runs.back().second = y + 1;
        else runs.emplace_back(y, y + 1);
    }
    ASSERT_EQ(static_cast<int>(runs.size()), measured.lines);
    const int top = 15;  // 20 canvas units down
    for (int i = 0; i < measured.lines; ++i) {
        EXPECT_GE(runs[static_cast<std::size_t>(i)].first, top + LinePixelOffset(measured.lineHeight, i, 0.75f)) << "line " << i;
        EXPECT_LE(runs[static_cast<std::size_t>(i)].second, top + LinePixelOffset(measured.lineHeight, i + 1, 0.75f)) << "line " << i;
    }
}

}  // namespace
}  // namespace engine
