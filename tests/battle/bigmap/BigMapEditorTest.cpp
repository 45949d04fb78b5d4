// The path editor's grid, colours and camera, and the layouts it saves.
#include <gtest/gtest.h>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapPathEditor.h"

namespace battle::bigmap {
namespace {

using E = BigMapPathEditorManager;

TEST(BigMapPathEditor, GridCellsRoundTripThroughTheWorld) {
    // Each row is shifted half a cell: both values fit x + y / 2 + 0.5 and y + 0.5, so 3_-2 gives
    // 3 - 1 + 0.5 = 2.5 and -1.5.
    EXPECT_EQ(E::V2IntToWorldPos({3, 0}), (engine::Vector2{3.5f, 0.5f}));
    EXPECT_EQ(E::V2IntToWorldPos({3, -2}), (engine::Vector2{2.5f, -1.5f}));
    // Negative cells are included because rounding toward zero instead of down would land them one
    // cell off.
    for (int x = -3; x <= 40; ++x) {
        for (int y = -12; y <= 12; ++y) EXPECT_EQ(E::WorldPosToV2Int(E::V2IntToWorldPos({x, y})), (Cell{x, y}));
    }
    EXPECT_EQ(E::GetBaseColor(Cell{3, 0}), (EditorColor{255, 124, 124, 255}));
    EXPECT_EQ(E::GetBaseColor(Cell{-3, 0}), (EditorColor{255, 124, 124, 255}));
    EXPECT_EQ(E::GetBaseColor(Cell{4, 1}), EditorColor{});
    // The point lies inside cell 3_0, whose own position is 3.5, 0.5, so it takes that cell's
    // colour.
    EXPECT_EQ(E::GetBaseColor(engine::Vector2{3.2f, 0.1f}), (EditorColor{255, 124, 124, 255}));
}

TEST(BigMapPathEditor, TheMiddleButtonDragsTheCamera) {
    BigMapPathEditorCamerMove m;
    const engine::Vector3 cam{10.0f, 5.0f, -1.0f};
    EXPECT_EQ(m.Frame(false, false, {0, 0}, cam, 5.0f), cam);
    // The frame of the press only stores the mouse position as the start of the drag. Without
    // that, the next frame would measure from 0, 0 and the camera would jump.
    EXPECT_EQ(m.Frame(true, true, {100.0f, 100.0f}, cam, 5.0f), cam);
    // The camera moves against the mouse: 100 - 50 = 50 and 100 - 120 = -20, which gives x = 11
    // and y = 4.6. The depth stays.
    const engine::Vector3 moved = m.Frame(false, true, {50.0f, 120.0f}, cam, 10.0f);
    EXPECT_FLOAT_EQ(moved.x, 10.0f + 50.0f * 2.0f * 0.01f);
    EXPECT_FLOAT_EQ(moved.y, 5.0f - 20.0f * 2.0f * 0.01f);
    EXPECT_FLOAT_EQ(moved.z, -1.0f);
}

TEST(BigMapPathEditor, DrawnPathsSaveAsALayoutTheMapReads) {
    E e;
    const PathLayout sample = test::SampleLayout();
    for (std::size_t i = 0; i < sample.paths.size(); ++i) {
        // Adding to the index just past the last path opens a new one, which is how this loop
        // draws all the paths. Index 5 below would leave a gap after three paths and is refused.
        for (const Cell& c : sample.paths[i]) ASSERT_TRUE(e.AddPathCell(i, c));
    }
    EXPECT_FALSE(e.AddPathCell(0, {40, 0})) << "not a forward neighbour";
    EXPECT_FALSE(e.AddPathCell(5, {0, 0}));
    // Nodes are derived from the drawn paths, so this runs after the last cell is added and before
    // Save.
    e.GenerateNodes();
    // Where the third path crosses the first one's level cell, the two part again.
    ASSERT_EQ(e.nodeDic.Count(), 3u);
    EXPECT_EQ(*e.nodeDic.Find(sample.paths[0][6]), (std::vector<int>{0, 2}));
    EXPECT_EQ(*e.nodeDic.Find(sample.paths[0][3]), (std::vector<int>{0, 1, 2}));
    EXPECT_EQ(*e.nodeDic.Find(sample.paths[1][6]), (std::vector<int>{1, 2}));
    // Levels do not come from drawing, so the sample's are copied in before saving.
    e.levelDic = sample.levels;
    const auto bytes = e.Save();
    ASSERT_TRUE(bytes);
    E loaded;
    ASSERT_TRUE(loaded.Load(*bytes));
    EXPECT_EQ(loaded.pathList, e.pathList);
    EXPECT_EQ(loaded.nodeDic, e.nodeDic);
}

TEST(BigMapPathEditor, LayoutsThatBreakTheRulesAreNotSaved) {
    E e;
    e.AddPathCell(0, {0, 0});
    EXPECT_FALSE(e.Problems().empty()) << "one cell";
    e.AddPathCell(0, {1, 0});
    // Two neighbouring cells from 0_0 are enough; a layout needs neither nodes nor levels.
    EXPECT_TRUE(e.Problems().empty());
    e.AddPathCell(1, {1, 1});
    e.AddPathCell(1, {2, 2});
    EXPECT_FALSE(e.Save()) << "a path that does not start at 0_0";
    e.Clear();
    // Set directly, without AddPathCell, so that Save itself has to refuse it: thirteen steps of
    // one row up end at row 13.
    e.pathList = {test::Walk({0, 0}, std::vector<int>(13, 1))};
    EXPECT_FALSE(e.Save()) << "too near the board's edge";
}

}  // namespace
}  // namespace battle::bigmap
