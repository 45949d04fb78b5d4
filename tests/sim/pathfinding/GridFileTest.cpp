/*
 * Parses whole grid files held as string literals and checks both outcomes: an AuthoredGrid filled
 * with origin, mini map and graphs, or a GridFileError whose text names the line. The first test
 * follows one valid file through to its fields, the second runs a table of broken texts, and the
 * last fixes the asset path built from a scene name. Each parse takes nothing but its text, so the
 * cases need no order.
 */
#include "sim/pathfinding/GridFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace sim {
namespace {

// The text also carries input the parser must tolerate: a comment and a blank line, indented rows,
// one row ending in \r\n and a final "end" without a newline.
TEST(GridFile, ReadsGraphsRowsTopFirstAndSettings) {
    const AuthoredGrid grid = ParseGridFile(
        "// a small level\n"
        "pathgrid 1\n"
        "origin 0.5 -2.25\n"
        "minimap UI.MiniMap.Level_1 -3.5 4\n"
        "\n"
        "graph 0 width=4 depth=3\n"
        "  ....\n"
        "  .##.\n"
        "  #...\r\n"
        "end\n"
        "graph 1 width=2 depth=2 nodeSize=2 costs=uniform corners=keep\n"
        "..\n"
        "#.\n"
        "end");
    // Positions become whole thousandths, so -2.25 is kept exactly as -2250.
    EXPECT_EQ(grid.originThousandths, (Int2{500, -2250}));
    EXPECT_EQ(grid.miniMapSprite, "UI.MiniMap.Level_1");
    EXPECT_EQ(grid.miniMapMinX, -3.5f);
    EXPECT_EQ(grid.miniMapMinY, 4.0f);
    ASSERT_EQ(grid.graphs.size(), 2u);
    const AuthoredGraph& g0 = grid.graphs[0];
    EXPECT_EQ(g0.width, 4);
    EXPECT_EQ(g0.depth, 3);
    // Graph 0 gives no nodeSize, costs or corners, so these three checks pin the defaults.
    EXPECT_EQ(g0.nodeSize, 1);
    EXPECT_FALSE(g0.uniformEdgeCosts);
    EXPECT_TRUE(g0.cutCorners);
    // Bottom row (z = 0) is the last drawn.
    const std::vector<std::uint8_t> cells{0, 1, 1, 1, /* z=1 */ 1, 0, 0, 1, /* z=2 */ 1, 1, 1, 1};
    // The cell index is z * width + x: the drawn "#..." fills indices 0 to 3 as 0, 1, 1, 1 and
    // ".##." fills 4 to 7.
    EXPECT_EQ(g0.walkable, cells);
    const AuthoredGraph& g1 = grid.graphs[1];
    EXPECT_EQ(g1.nodeSize, 2);
    EXPECT_TRUE(g1.uniformEdgeCosts);
    EXPECT_FALSE(g1.cutCorners);
    EXPECT_EQ(g1.walkable, (std::vector<std::uint8_t>{0, 1, 1, 1}));
}

TEST(GridFile, RejectsMalformedFilesNamingTheLine) {
    const std::string head = "pathgrid 1\norigin 0.5 0.5\n";
    const std::vector<std::pair<std::string, std::string>> cases{
        {"", "grid file line 0: empty grid file"},
        {"grid 1\n", "grid file line 1: expected \"pathgrid 1\" first"},
        {"pathgrid 2\n", "grid file line 1: unsupported grid file version 2"},
        {"pathgrid 1\norigin 0.5 0.5\n", "grid file line 2: no graph"},
        {"pathgrid 1\ngraph 0 width=1 depth=1\n.\nend\n", "grid file line 2: origin must come before the first graph"},
        {"pathgrid 1\norigin 0.1234 0\n", "grid file line 2: \"0.1234\" is not a position with at most three decimals"},
        {"pathgrid 1\norigin 1e3 0\n", "grid file line 2: \"1e3\" is not a position with at most three decimals"},
        {head + "graph 1 width=1 depth=1\n.\nend\n", "grid file line 3: graphs must be numbered 0, 1 in order; expected graph 0"},
        {head + "graph 0 width=2\n", "grid file line 3: graph needs width= and depth="},
        {head + "graph 0 width=0 depth=1\n", "grid file line 3: width must be a whole number from 1 to 4096, not \"0\""},
        {head + "graph 0 width=5000 depth=1\n", "grid file line 3: width must be a whole number from 1 to 4096, not \"5000\""},
        {head + "graph 0 width=4096 depth=4096\n", "grid file line 3: graph has more than 1048576 cells"},
        {head + "graph 0 width=2 depth=1 costs=cheap\n", "grid file line 3: costs is \"diagonal\" or \"uniform\""},
        {head + "graph 0 width=2 depth=1 colour=red\n", "grid file line 3: unknown graph setting \"colour\""},
        {head + "graph 0 width=3 depth=2\n...\n..\nend\n", "grid file line 5: row has 2 cells, the graph is 3 wide"},
        {head + "graph 0 width=3 depth=1\n.x.\nend\n", "grid file line 4: cell 'x' is neither '.' nor '#'"},
        {head + "graph 0 width=3 depth=2\n...\n", "grid file line 4: graph 0 ends after 1 rows"},
        {head + "graph 0 width=1 depth=1\n.\n.\n", "grid file line 5: expected \"end\" after the rows of graph 0"},
        {head + "graph 0 width=1 depth=1\n.\nend\ngraph 2 width=1 depth=1\n", "grid file line 6: graph index must be a whole number from 0 to 1, not \"2\""},
        {head + "walls 3\n", "grid file line 3: unknown line \"walls\""},
    };
    for (const auto& [text, message] : cases) {
        try {
            (void)ParseGridFile(text);
            // A nonfatal failure lets the remaining cases run when one text is accepted.
            ADD_FAILURE() << "accepted: " << text;
        } catch (const GridFileError& e) {
            EXPECT_EQ(std::string(e.what()), message) << text;
        }
    }
}

TEST(GridFile, SceneGridAssetPath) { EXPECT_EQ(GridAssetPath("Level_1_1"), "Assets.Scenes.Level_1_1.grid.txt"); }

}  // namespace
}  // namespace sim
