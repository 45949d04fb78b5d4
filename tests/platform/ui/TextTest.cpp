/*
 * Checks text measuring, line breaking and rich text parsing. The TextMetrics tests need the
 * default font file and compare against widths measured from that same font, so few pixel numbers
 * are written down. The Fonts tests use no fixture: they parse markup or work with a font library
 * of their own, and so run without the installed font.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "platform/ui/Text.h"
#include "UiFixture.h"

namespace engine::test {
namespace {

class TextMetrics : public UiFixture {
protected:
    void SetUp() override {
        // Skipping in SetUp() keeps the test body from running, so a machine without the font
        // reports a skip and not a failure.
        if (!std::filesystem::exists(FontLibrary::kDefaultFontPath)) GTEST_SKIP() << "fonts-wqy-microhei is not installed";
    }
    FontLibrary& fonts = FontLibrary::Default();
    int W(std::string_view s, int size = 20) { return fonts.Width("Default", size, s); }
};

TEST_F(TextMetrics, WidthsAreAdditiveEnoughAndChineseIsFullWidth) {
    EXPECT_GT(W("Hello"), 0);
    EXPECT_GT(W("Hello world"), W("Hello"));
    EXPECT_EQ(W(""), 0);
    // CJK ideographs of this face are square: one em each.
    EXPECT_EQ(W("中"), W("文"));
    // Equality with three single widths means that nothing is added or lost between the
    // characters.
    EXPECT_EQ(W("中文字"), 3 * W("中"));
    EXPECT_GE(W("中"), 18);
    EXPECT_GT(fonts.LineHeight("Default", 20), 20);
    EXPECT_EQ(fonts.LineHeight("Default", 40) > fonts.LineHeight("Default", 20), true);
    // Tags take no width.
    EXPECT_EQ(W("<color=#F7C323>传说</color>"), W("传说"));
    // Known tags vanish, but <c> is not a tag the parser knows and stays as text.
    EXPECT_EQ(StripRichText("<b>a</b><size=3>b</size> <c>"), "ab <c>");
}

TEST_F(TextMetrics, LatinBreaksAtSpacesAndLongWordsBetweenLetters) {
    // The width is exactly that of the first three words, so a line that fits to the pixel must
    // not break. The space at the break belongs to neither line.
    const int width = W("alpha beta gamma");
    TextLayout l = fonts.Layout("Default", 20, "alpha beta gamma delta", width);
    EXPECT_EQ(l.lines, (std::vector<std::string>{"alpha beta gamma", "delta"}));
    EXPECT_EQ(l.height, 2 * l.lineHeight);
    EXPECT_LE(l.width, width);

    l = fonts.Layout("Default", 20, "supercalifragilistic", W("supercal"));
    ASSERT_GE(l.lines.size(), 2u);
    EXPECT_EQ(l.lines[0], "supercal");
    std::string joined;
    for (const auto& line : l.lines) joined += line;
    // Joining the pieces gives the word back, so a forced break neither drops a letter nor adds a
    // hyphen.
    EXPECT_EQ(joined, "supercalifragilistic");

    // A width of 0 means no wrapping. Only the newline breaks, and the double space inside the
    // line is kept.
    l = fonts.Layout("Default", 20, "one\ntwo  three", 0);
    EXPECT_EQ(l.lines, (std::vector<std::string>{"one", "two  three"}));
}

TEST_F(TextMetrics, ChineseBreaksBetweenAnyCharactersButNotBeforeClosingPunctuation) {
    const int w4 = 4 * W("中");
    TextLayout l = fonts.Layout("Default", 20, "今天天气很好我们去公园", w4);
    EXPECT_EQ(l.lines, (std::vector<std::string>{"今天天气", "很好我们", "去公园"}));
    // "，" may not start a line: it stays with the character before it.
    l = fonts.Layout("Default", 20, "你好世界，再见", w4 + W("，") - 1);
    EXPECT_EQ(l.lines[0], "你好世");
    EXPECT_EQ(l.lines[1], "界，再见");
    // Mixed: the Latin word stays whole.
    l = fonts.Layout("Default", 20, "获得Gold奖励", W("获得Gold"));
    EXPECT_EQ(l.lines, (std::vector<std::string>{"获得Gold", "奖励"}));
}

TEST_F(TextMetrics, MeasureGivesTheSizeLayoutGivesUnderEveryBreakingRule) {
    const int em = W("中");
    // Beyond the texts used above, the cases take in an empty line between two newlines, trailing
    // spaces, empty text, and a width of 1 that is narrower than a letter.
    const struct {
        std::string_view text;
        int width;
    } cases[] = {
        {"alpha beta gamma delta", W("alpha beta gamma")},
        {"supercalifragilistic", W("supercal")},
        {"one\ntwo  three", 0},
        {"one\n\nthree  ", W("one")},
        {"今天天气很好我们去公园", 4 * em},
        {"你好世界，再见", 4 * em + W("，") - 1},
        {"获得Gold奖励", W("获得Gold")},
        {"<color=#F7C323>传说</color>的武器 and more words", 3 * em},
        {"<noparse><b></noparse> bold", W("<b>")},
        {"", 0},
        {"   ", 1},
        {"a b c d e f g", 1},
    };
    for (const auto& c : cases) {
        const TextLayout layout = fonts.Layout("Default", 20, c.text, c.width);
        const TextExtent extent = fonts.Measure("Default", 20, c.text, c.width);
        // Measure() reports only the extent, so it has to follow the same breaking rules as
        // Layout(); any difference would give a text a size that its lines do not have.
        EXPECT_EQ(extent.width, layout.width) << c.text << " at " << c.width;
        EXPECT_EQ(extent.height, layout.height) << c.text << " at " << c.width;
        EXPECT_EQ(extent.lineHeight, layout.lineHeight) << c.text;
        EXPECT_EQ(extent.lines, static_cast<int>(layout.lines.size())) << c.text << " at " << c.width;
    }
}

TEST_F(TextMetrics, TextElementWrapsToItsRectangle) {
    RectTransform& rt = Add("label");
    rt.sizeDelta = {static_cast<float>(W("alpha beta")), 100};
    auto& text = rt.GetGameObject().AddComponent<Text>();
    // Has to match the default size of W(), which gave the rectangle its width.
    text.fontSize = 20;
    text.text = "alpha beta gamma";
    Layout();
    EXPECT_EQ(text.Layout().lines.size(), 2u);
    // Takes effect on the next call of Layout() on the text, with no new layout of the canvas.
    text.wrap = false;
    EXPECT_EQ(text.Layout().lines.size(), 1u);
    EXPECT_EQ(text.PreferredWidth(), W("alpha beta gamma"));
}

TEST(Fonts, RichTextColoursNestAndBadValuesKeepTheOuterColour) {
    const RichText r = ParseRichText("a<color=#FF0000>b<color=#00FF00>c</color><color=bad>d</color></color>e<x>");
    EXPECT_EQ(r.plain, "abcde<x>");
    // There is one colour entry for each byte of the plain text, and the unknown tag <x> counts as
    // three of them.
    ASSERT_EQ(r.colors.size(), 8u);
    EXPECT_FALSE(r.colors[0]);
    EXPECT_EQ(r.colors[1]->ToRgba8(), 0xFF0000FFu);
    EXPECT_EQ(r.colors[2]->ToRgba8(), 0x00FF00FFu);
    // The bad value keeps the red around it, yet its closing tag is still paired with it.
    // Otherwise that tag would end the red, and the one after it would be left over.
    EXPECT_EQ(r.colors[3]->ToRgba8(), 0xFF0000FFu);
    EXPECT_FALSE(r.colors[4]);
}

TEST(Fonts, TextMadeLiteralShowsAsItStandsInsideColours) {
    // The texts include the closing tag of the literal section itself, alone and twice, since that
    // is what could end the section early.
    const std::vector<std::string> cases = {"plain", "<color=red>x</color>", "<b>", "a</noparse>b<i>c",
                                            "</noparse></noparse>", "<noparse>", "<", ""};
    for (const std::string& outside : cases) {
        const RichText r = ParseRichText("<color=#FF0000>" + NoParse(outside) + "</color>!");
        EXPECT_EQ(r.plain, outside + "!") << outside;
        ASSERT_EQ(r.colors.size(), outside.size() + 1) << outside;
        for (std::size_t i = 0; i < outside.size(); ++i) EXPECT_EQ(r.colors[i]->ToRgba8(), 0xFF0000FFu) << outside;
        // The "!" after the colour has no colour, which shows that the outer closing tag was still
        // read as a tag.
        EXPECT_FALSE(r.colors.back()) << outside;
    }
}

TEST(Fonts, AMissingFontFileIsAClearError) {
    // A library of its own keeps the broken entry out of the shared default one.
    FontLibrary library;
    library.Register("Broken", "/nonexistent/font.ttf");
    try {
        library.Face("Broken", 12);
        // Reached only if opening the face did not throw. Registering the path stands outside the
        // try block, so the error has to come from Face().
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_NE(std::string(e.what()).find("/nonexistent/font.ttf"), std::string::npos);
    }
}

}  // namespace
}  // namespace engine::test
