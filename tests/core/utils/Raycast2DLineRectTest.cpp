#include "core/utils/Raycast2DLineRect.h"

#include <gtest/gtest.h>

#include <string>

namespace core::Raycast2DUtils {
namespace {
using Sector = Raycast2DLineRect::Sector;
constexpr float kInf = std::numeric_limits<float>::infinity();

std::string Name(Sector s) {
    if (s == Sector::None) return "__";
    std::string name = "S";
    name += std::to_string(static_cast<int>(s) - 1);
    return name;
}

// The entry/exit sectors by start region (row) and end region (column), written out as the
// game's table reads.
const char* const kTable[9] = {
    "__/__ __/__ __/__ __/__ S0/S4 S0/S5 __/__ S0/S7 S0/S8",
    "__/__ __/__ __/__ S1/S3 S1/S4 S1/S5 S1/S6 S1/S7 S1/S8",
    "__/__ __/__ __/__ S2/S3 S2/S4 __/__ S2/S6 S2/S7 __/__",
    "__/__ S3/S1 S3/S2 __/__ S3/S4 S3/S5 __/__ S3/S7 S3/S8",
    "S4/S0 S4/S1 S4/S2 S4/S3 S4/S4 S4/S5 S4/S6 S4/S7 S4/S8",
    "S5/S0 S5/S1 __/__ S5/S3 S5/S4 __/__ S5/S6 S5/S7 __/__",
    "__/__ S6/S1 S6/S2 __/__ S6/S4 S6/S5 __/__ __/__ __/__",
    "S7/S0 S7/S1 S7/S2 S7/S3 S7/S4 S7/S5 __/__ __/__ __/__",
    "S8/S0 S8/S1 __/__ S8/S3 S8/S4 __/__ __/__ __/__ __/__",
};

TEST(Raycast2DLineRect, LookupTableIsTheGamesTable) {
    for (std::size_t a = 0; a < 9; ++a) {
        std::string row;
        for (std::size_t b = 0; b < 9; ++b) {
            if (b) row += " ";
            row += Name(Raycast2DLineRect::RaycastLookup[a][b][0]) + "/" + Name(Raycast2DLineRect::RaycastLookup[a][b][1]);
        }
        EXPECT_EQ(row, kTable[a]) << "start region " << a;
    }
}

TEST(Raycast2DLineRect, RegionsAreNumberedRowByRowFromTheTop) {
    const Rect r{0, 0, 10, 10};
    const struct {
        float x, y;
        int region;
    } cases[] = {{-1, 11, 0}, {5, 11, 1}, {11, 11, 2}, {-1, 5, 3}, {5, 5, 4}, {11, 5, 5},
                 {-1, -1, 6}, {5, -1, 7}, {11, -1, 8}, {0, 10, 4}, {10, 0, 4},  // edges are inside
                 {-1, 10, 3}, {-1, 0, 3}};
    for (const auto& c : cases) EXPECT_EQ(Raycast2DLineRect::GetRectPointSector(r, {c.x, c.y}), c.region) << c.x << "," << c.y;
}

TEST(Raycast2DLineRect, EntryAndExitParameters) {
    const Rect r{0, 0, 10, 10};
    const struct {
        engine::Vector2 begin, end;
        float entry, exit;
    } cases[] = {
        {{2, 2}, {8, 8}, 0, 1},                     // wholly inside
        {{5, 5}, {5, 15}, 0, 0.5f},                 // inside to above: leaves through the top
        {{-10, 5}, {20, 5}, 1.0f / 3, 2.0f / 3},    // left to right
        {{5, 20}, {5, -10}, 1.0f / 3, 2.0f / 3},    // above to below
        {{-1, 30}, {12, 9}, kInf, kInf},            // above-left to right, over the top-right corner
        {{-5, 20}, {5, 15}, kInf, kInf},            // both above: no edge is tried
    };
    for (const auto& c : cases) {
        LineRectResult res;
        Raycast2DLineRect::RaycastLineRect(c.begin, c.end, r, res);
        EXPECT_FLOAT_EQ(res.t_entry, c.entry) << res.ToString();
        EXPECT_FLOAT_EQ(res.t_exit, c.exit) << res.ToString();
        EXPECT_EQ(res.HaveHit(), c.entry != kInf);
    }
    LineRectResult res;
    EXPECT_EQ(LineRectResult{}.ToString(), "t_entry=Infinity, t_exit=Infinity");
    res.t_entry = 0;
    res.t_exit = 0.5f;
    EXPECT_EQ(res.ToString(), "t_entry=0, t_exit=0.5");
}

TEST(Raycast2DLineRect, TwoEdgeSectorsFallBackToTheSecondEdge) {
    const Rect r{0, 0, 10, 10};
    // From above-left, entering through the left edge because the top edge is missed.
    const float t = Raycast2DLineRect::GetRayToRectSide({-10, 15}, {20, -10}, Sector::S0, r, 0);
    EXPECT_FLOAT_EQ(t, 0.5f);  // at (0, 10): the corner, on the top edge already
    EXPECT_FLOAT_EQ(Raycast2DLineRect::GetRayToRectSide({-10, 12}, {20, -10}, Sector::S0, r, 0), 0.5f);  // (0, 7)
    EXPECT_EQ(Raycast2DLineRect::GetRayToRectSide({-10, 12}, {20, -10}, Sector::S4, r, 0.25f), 0.25f);
    EXPECT_EQ(Raycast2DLineRect::GetRayToRectSide({-10, 12}, {20, -10}, Sector::None, r, 0.25f), kInf);
}

TEST(Raycast2DLineRect, SegmentCrossings) {
    EXPECT_FLOAT_EQ(Raycast2DLineRect::RayToRay({0, 0}, {10, 10}, {0, 10}, {10, -10}), 0.5f);
    EXPECT_EQ(Raycast2DLineRect::RayToRay({0, 0}, {1, 1}, {0, 10}, {10, -10}), kInf);  // t beyond 1
    EXPECT_EQ(Raycast2DLineRect::RayToHoriz({0, 0}, {10, 10}, 20, 5, 10), kInf);     // misses the edge
    EXPECT_FLOAT_EQ(Raycast2DLineRect::RayToVert({0, 0}, {10, 10}, 5, 0, 10), 0.5f);
}

}  // namespace
}  // namespace core::Raycast2DUtils
