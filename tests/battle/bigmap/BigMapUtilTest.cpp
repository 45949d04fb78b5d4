// The board's geometry: forward steps and their inverse, world positions and the hexagon walk.
#include <gtest/gtest.h>

#include <vector>

#include "battle/bigmap/BigMapUtil.h"

namespace battle::bigmap {
namespace {

// Each row is read both ways: NodeMove must lead from one cell to the other, and GetMoveDirection
// must recover the direction from the two cells.
struct StepCase {
    Cell from;
    int direction;
    Cell to;
};

// A step towards row 0 stays in its column, the others go one column on. From {31, 2} direction -1
// gives {31, 1} while 0 gives {32, 2}. Below row 0 the sides swap, so {31, -2} keeps its column on
// direction 1.
TEST(BigMapUtilSteps, NodeMoveAndGetMoveDirectionAreInverse) {
    const std::vector<StepCase> cases = {
        {{30, 0}, 0, {31, 0}},   {{30, 0}, 1, {31, 1}},   {{30, 0}, -1, {31, -1}},
        {{31, 2}, 0, {32, 2}},   {{31, 2}, 1, {32, 3}},   {{31, 2}, -1, {31, 1}},
        {{31, -2}, 0, {32, -2}}, {{31, -2}, 1, {31, -1}}, {{31, -2}, -1, {32, -3}},
        {{40, 1}, -1, {40, 0}},  {{40, -1}, 1, {40, 0}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BigMapUtil::NodeMove(c.from, c.direction), c.to) << CellText(c.from) << " " << c.direction;
        EXPECT_EQ(BigMapUtil::GetMoveDirection(c.from, c.to), c.direction) << CellText(c.from) << " -> " << CellText(c.to);
    }
}

// -2 lies outside the directions -1 to 1, so it can't be mistaken for a step. The pairs include
// moves with the wrong column for their row: {31, 2} to {32, 1} goes towards row 0 but changes
// column, {31, 2} to {31, 3} goes away from it but doesn't.
TEST(BigMapUtilSteps, CellsThatAreNotForwardNeighboursGiveMinusTwo) {
    const std::vector<std::pair<Cell, Cell>> cases = {
        {{30, 0}, {30, 0}}, {{30, 0}, {32, 0}}, {{30, 0}, {29, 0}}, {{30, 0}, {30, 1}},
        {{31, 2}, {31, 3}}, {{31, -2}, {31, -3}}, {{31, 2}, {32, 1}}, {{31, -2}, {32, -1}},
        {{30, 0}, {31, 2}},
    };
    for (const auto& [a, b] : cases) EXPECT_EQ(BigMapUtil::GetMoveDirection(a, b), -2) << CellText(a) << " -> " << CellText(b);
}

TEST(BigMapUtilWorld, EveryStepMovesByItsOffset) {
    const engine::Vector3 start = BigMapUtil::HexagonIndexPosToWorldPos({30, 0});
    EXPECT_FLOAT_EQ(start.x, 63.0f);
    EXPECT_FLOAT_EQ(start.y, 9.0f);
    const engine::Vector3 up = BigMapUtil::HexagonIndexPosToWorldPos({31, 1});
    // The (63, 9) above is thirty straight steps of (2.1, 0.3), and one upward step is added to
    // them.
    const engine::Vector3 expected = BigMapUtil::OffsetPos1 + BigMapUtil::OffsetPos2 * 30.0f;
    EXPECT_FLOAT_EQ(up.x, expected.x);
    EXPECT_FLOAT_EQ(up.y, expected.y);
    // Ordered by direction -1, 0, 1, so that d + 1 is the index.
    const engine::Vector3 offsets[3] = {BigMapUtil::OffsetPos3, BigMapUtil::OffsetPos2, BigMapUtil::OffsetPos1};
    // Rows on both sides of row 0 are needed because NodeMove picks the column differently there,
    // yet the world offset must stay the same.
    for (int y = -5; y <= 5; ++y) {
        for (int d = -1; d <= 1; ++d) {
            const Cell c{40, y};
            const engine::Vector3 step = BigMapUtil::HexagonIndexPosToWorldPos(BigMapUtil::NodeMove(c, d)) - BigMapUtil::HexagonIndexPosToWorldPos(c);
            EXPECT_NEAR(step.x, offsets[d + 1].x, 1e-4) << y << " " << d;
            EXPECT_NEAR(step.y, offsets[d + 1].y, 1e-4) << y << " " << d;
        }
    }
    // 36 * 1000 - 4: a negative row is taken off the column's thousands.
    EXPECT_EQ(BigMapUtil::Vector2IntToInt({36, -4}), 35996);
}

// The layer counts the cells along one side: layer 3 has 12 rim cells and 7 inside, 19 together.
// Layer 1 is a single cell that goes to the rim callback, where 6 * layer - 6 would give 0.
TEST(BigMapUtilHexagon, CountsRimAndInteriorCallsPerLayer) {
    for (int layer = 1; layer <= 6; ++layer) {
        int rim = 0, inside = 0;
        std::vector<Cell> seen;
        BigMapUtil::SetHexagonByLeftPos(
            {40, 0}, layer, [&](const Cell& c) { ++inside; seen.push_back(c); return true; },
            [&](const Cell& c) { ++rim; seen.push_back(c); return true; });
        EXPECT_EQ(rim + inside, 3 * layer * layer - 3 * layer + 1) << layer;
        EXPECT_EQ(rim, layer == 1 ? 1 : 6 * layer - 6) << layer;
        // Sorting brings equal cells side by side, where adjacent_find can see them.
        std::sort(seen.begin(), seen.end());
        EXPECT_EQ(std::adjacent_find(seen.begin(), seen.end()), seen.end()) << "a cell visited twice at layer " << layer;
    }
}

// The first callback gets interior cells, the second rim cells, and either one ends the walk by
// returning false.
TEST(BigMapUtilHexagon, TheFirstCallIsTheLeftCellOnTheRimAndFalseStopsAtOnce) {
    int calls = 0;
    Cell first;
    BigMapUtil::SetHexagonByLeftPos({40, 0}, 4, [&](const Cell&) { ++calls; return true; },
                                    [&](const Cell& c) { first = c; ++calls; return false; });
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(first, (Cell{40, 0}));
    calls = 0;
    BigMapUtil::SetHexagonByLeftPos({40, 0}, 3, [&](const Cell&) { ++calls; return false; }, [&](const Cell&) { ++calls; return true; });
    EXPECT_EQ(calls, 3) << "left cell, the lower rim cell, then the first interior cell";
}

TEST(BigMapUtilHexagon, TheCentredHexagonHoldsItsCentreInside) {
    bool centreInside = false;
    BigMapUtil::SetHexagonByCenter({50, 3}, 4, [&](const Cell& c) { centreInside = centreInside || c == Cell{50, 3}; return true; },
                                   [](const Cell&) { return true; });
    EXPECT_TRUE(centreInside);
}

TEST(BigMapUtilText, CellTextRoundTripsAndRefusesOtherText) {
    EXPECT_EQ(CellText({31, -2}), "31_-2");
    EXPECT_EQ(ParseCell("31_-2"), (Cell{31, -2}));
    // A missing part, a part that is no number and a third part each give no value at all, not a
    // half-read cell.
    for (const char* bad : {"", "31", "a_1", "1_", "_1", "1_2_3"}) EXPECT_FALSE(ParseCell(bad).has_value()) << bad;
}

}  // namespace
}  // namespace battle::bigmap
