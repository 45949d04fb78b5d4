/*
 * Draws into a small in-memory texture with Raster and reads single pixels back, so each
 * expectation is an exact packed 0xRRGGBBAA value. The cases cover blending, pixel coverage and
 * clipping, texture stretching and flipping, and nine-slice drawing. Draws within one test build
 * up on the same target.
 */
#include <gtest/gtest.h>

#include "platform/window/Raster.h"

namespace engine {
namespace {

class RasterFixture : public ::testing::Test {
protected:
    // Must be declared before raster, which is constructed from it; members initialise in
    // declaration order.
    std::shared_ptr<Texture> target = Texture::Solid("t", 8, 4, Color::Black());
    Raster raster{*target};
};

TEST_F(RasterFixture, SourceOverBlendingInIntegers) {
    struct Case {
        std::uint32_t dst, src, expected;
    };
    // For quarter blue, alpha 0x40 is 64, so green keeps 255 - 64 = 191 (0xBF) and blue gets 64.
    const Case cases[] = {
        {0x000000FFu, 0xFFFFFFFFu, 0xFFFFFFFFu},  // opaque source replaces
        {0x000000FFu, 0xFFFFFF00u, 0x000000FFu},  // transparent source leaves it
        {0x000000FFu, 0xFF000080u, 0x800000FFu},  // half red over black: (255*128+127)/255 = 128
        {0x00FF00FFu, 0x0000FF40u, 0x00BF40FFu},  // quarter blue over green
        {0x00000000u, 0xFFFFFF80u, 0x80808080u},  // over transparent: alpha adds
    };
    for (const Case& c : cases) {
        // Resets the pixel, or each case would blend over the previous result.
        target->SetPixel(0, 0, c.dst);
        raster.FillRect({0, 0, 1, 1}, Color::FromRgba8(c.src));
        EXPECT_EQ(target->Pixel(0, 0), c.expected) << std::hex << c.dst << " " << c.src;
    }
}

TEST_F(RasterFixture, RectanglesCoverPixelsWhoseCentreIsInsideAndRespectTheClip) {
    raster.FillRect({0.6f, 0.6f, 2.0f, 1.0f}, Color::White());  // centres x 1.5, 2.5; y 1.5
    std::string rows;
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 8; ++x) rows += target->Pixel(x, y) == 0xFFFFFFFFu ? '#' : '.';
        rows += '|';
    }
    EXPECT_EQ(rows, "........|.##.....|........|........|");
    // The clip admits columns 4 and 5 only, so 3 and 6 are its nearest outside neighbours. Row 0
    // is still black because the first fill touched only row 1.
    raster.SetClip({4, 0, 2, 4});
    raster.FillRect({0, 0, 8, 4}, Color{1, 0, 0, 1});
    EXPECT_EQ(target->Pixel(3, 0), 0x000000FFu);
    EXPECT_EQ(target->Pixel(4, 0), 0xFF0000FFu);
    EXPECT_EQ(target->Pixel(6, 0), 0x000000FFu);
}

TEST_F(RasterFixture, TexturesSampleNearestTintAndFlip) {
    // 2x1 texture: red, green; stretched to 4x2, then mirrored.
    Texture tex("rg", 2, 1, {0xFF0000FFu, 0x00FF00FFu});
    raster.DrawTexture(tex, {0, 0, 2, 1}, {0, 0, 4, 2}, Color::White());
    EXPECT_EQ(target->Pixel(1, 1), 0xFF0000FFu);
    EXPECT_EQ(target->Pixel(2, 0), 0x00FF00FFu);
    // Goes to columns 4 to 7, still black, so half alpha gives 128 (0x80).
    raster.DrawTexture(tex, {0, 0, 2, 1}, {4, 0, 4, 2}, Color{1, 1, 1, 0.5f}, true);
    EXPECT_EQ(target->Pixel(4, 0), 0x008000FFu);  // green first, half transparent over black
    EXPECT_EQ(target->Pixel(7, 0), 0x800000FFu);
}

TEST_F(RasterFixture, SlicedKeepsCornersAndStretchesTheMiddle) {
    // 3x3 texture with a one-pixel border: corners white, the rest grey.
    std::vector<std::uint32_t> px(9, 0x808080FFu);
    for (int i : {0, 2, 6, 8}) px[static_cast<std::size_t>(i)] = 0xFFFFFFFFu;
    Texture tex("nine", 3, 3, px);
    // Corners stay one pixel, so the middle column stretches over x 1 to 6 and the middle row over
    // y 1 to 2.
    raster.DrawSliced(tex, {0, 0, 3, 3}, {1, 1, 1, 1}, {0, 0, 8, 4}, Color::White());
    EXPECT_EQ(target->Pixel(0, 0), 0xFFFFFFFFu);
    EXPECT_EQ(target->Pixel(7, 3), 0xFFFFFFFFu);
    EXPECT_EQ(target->Pixel(1, 0), 0x808080FFu);
    EXPECT_EQ(target->Pixel(4, 2), 0x808080FFu);
    EXPECT_EQ(target->Pixel(6, 3), 0x808080FFu);
}

}  // namespace
}  // namespace engine
