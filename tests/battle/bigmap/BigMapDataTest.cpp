// The path asset's layouts: read from the asset file and its text form, written back unchanged,
// and refused whole when a count, a cell, a node index or the bytes do not hold.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapCodec.h"
#include "battle/bigmap/BigMapData.h"
#include "common/TreePaths.h"

namespace battle::bigmap {
namespace {

// The stream is not checked here: a file that cannot be opened gives an empty string, not an error
// of its own.
std::string SampleAssetText() {
    std::ifstream in(tree_paths::SourceDir() + "/tests/battle/bigmap/data/BigMapPathSample.asset");
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(BigMapPathAsset, TheSampleAssetReadsAsItsLayouts) {
    std::string error;
    const auto asset = BigMapPathScriptableObject::FromJson(SampleAssetText(), &error);
    ASSERT_TRUE(asset) << error;
    // The count is asserted, not only expected, because the next step indexes the list and must
    // not run on an empty one.
    ASSERT_EQ(asset->pathDataList.size(), 2u);
    const auto first = DecodePathData(asset->pathDataList[0], &error);
    ASSERT_TRUE(first) << error;
    ASSERT_EQ(first->paths.size(), 2u);
    EXPECT_EQ(first->paths[0].size(), 13u);
    EXPECT_EQ(first->paths[1][3], (Cell{3, -1}));
    ASSERT_EQ(first->nodes.Count(), 1u);
    // The node's value lists the indices of the paths that run through it. Both paths share 2_0,
    // and path 1 leaves the row at its next cell, 3_-1, as checked above.
    EXPECT_EQ(first->nodes.Entries()[0], (std::pair<Cell, std::vector<int>>{{2, 0}, {0, 1}}));
    EXPECT_EQ(first->levels.Count(), 4u);
    EXPECT_EQ(*first->levels.Find({12, 0}), 4);
    // Written back, the asset is the same text.
    EXPECT_EQ(BigMapPathScriptableObject::DataToString(EncodePathData(*first)),
              BigMapPathScriptableObject::DataToString(asset->pathDataList[0]));
}

TEST(BigMapPathAsset, TextFormEndsWithTheSeparatorAndRoundTrips) {
    const std::vector<std::uint8_t> bytes = {0, 7, 255, 128};
    EXPECT_EQ(BigMapPathScriptableObject::DataToString(bytes), "0$7$255$128$");
    // The result is an optional, so this comparison also fails when the text is refused.
    EXPECT_EQ(BigMapPathScriptableObject::StringToData("0$7$255$128$"), bytes);
    EXPECT_EQ(BigMapPathScriptableObject::StringToData("0$7$255$128$junk"), bytes) << "the last piece is dropped";
    // One rule per text: 256 does not fit a byte, a letter is no number, a lone separator closes
    // an empty piece, and a sign is not accepted.
    for (const char* bad : {"256$", "a$", "$", "-1$"}) EXPECT_FALSE(BigMapPathScriptableObject::StringToData(bad)) << bad;
    // One bad entry refuses the whole asset; no list with the entry left out comes back.
    EXPECT_FALSE(BigMapPathScriptableObject::FromJson("{\"pathDataList\": [\"1$x$\"]}"));
    EXPECT_FALSE(BigMapPathScriptableObject::FromJson("not json"));
}

TEST(BigMapPathAsset, ALayoutRoundTripsInOrder) {
    const PathLayout l = test::SampleLayout();
    const auto back = DecodePathData(EncodePathData(l));
    ASSERT_TRUE(back);
    EXPECT_EQ(*back, l);
}

// Bytes of a layout, edited by the case.
struct RefusedCase {
    const char* name;
    // A function, so that each buffer is built only when its case runs.
    std::function<std::vector<std::uint8_t>()> bytes;
    // A part of the expected message, not all of it.
    const char* reason;
};

// Writes the integers with no layout around them, so a case can hold counts and cells that no
// PathLayout would give. The order is the path count, then each path's cell count and its x, y
// pairs, then the nodes, then the levels. {1, 2, -1, 0, 0, 0, 0, 0} is thus one path of the two
// cells -1_0 and 0_0, with no nodes and no levels.
std::vector<std::uint8_t> Raw(const std::vector<int32_t>& ints) {
    CodecWriter w;
    for (int32_t v : ints) w.Int32(v);
    return w.Take();
}

TEST(BigMapPathAsset, BrokenLayoutsAreRefusedWithTheirReason) {
    // Cases that start from SampleLayout break one thing in a layout that otherwise holds. The
    // huge counts have only a few integers behind them, so they must be refused by the count
    // itself. Dropping 3 bytes leaves the last 4-byte integer with a single byte.
    const std::vector<RefusedCase> cases = {
        {"CellOffTheBand", [] { auto l = test::SampleLayout(); l.paths[0].back() = {47, 0}; return EncodePathData(l); }, "off the fog band"},
        {"CellBelowTheBand", [] { auto l = test::SampleLayout(); l.paths[2].back().y = -13; return EncodePathData(l); }, "off the fog band"},
        {"CellLeftOfTheStart", [] { return Raw({1, 2, -1, 0, 0, 0, 0, 0}); }, "off the fog band"},
        {"BadNodeIndex", [] { auto l = test::SampleLayout(); l.nodes[l.paths[0][3]] = {0, 3}; return EncodePathData(l); }, "names path 3"},
        {"NegativeNodeIndex", [] { auto l = test::SampleLayout(); l.nodes[l.paths[0][3]] = {-1}; return EncodePathData(l); }, "names path -1"},
        {"NodeOffItsPath", [] { auto l = test::SampleLayout(); l.nodes[l.paths[1][6]] = {0, 1}; return EncodePathData(l); }, "not on path 0"},
        {"NodeAtAPathsEnd", [] { auto l = test::SampleLayout(); l.nodes[l.paths[0].back()] = {0}; return EncodePathData(l); }, "before its end"},
        {"OneCellPath", [] { return Raw({1, 1, 0, 0, 0, 0}); }, "two at least"},
        {"HugePathCount", [] { return Raw({0x7fffffff, 2, 0, 0, 1, 0}); }, "path count"},
        {"NegativeCount", [] { return Raw({-1}); }, "path count"},
        {"HugeCellCount", [] { return Raw({1, 100000000, 0, 0, 1, 0, 0, 0}); }, "cell count"},
        {"CutInTheLevels", [] { auto b = EncodePathData(test::SampleLayout()); b.resize(b.size() - 3); return b; }, "level"},
        {"CutInTheNodes", [] { return Raw({1, 2, 0, 0, 1, 0, 1, 1, 0}); }, "node count"},
        {"Empty", [] { return std::vector<std::uint8_t>{}; }, "path count"},
    };
    for (const auto& c : cases) {
        // Declared inside the loop, so a message left by one case cannot satisfy the next.
        std::string error;
        EXPECT_FALSE(DecodePathData(c.bytes(), &error)) << c.name;
        // Matching the reason shows that the intended rule refused the bytes and not some other
        // check.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
    }
}

// Each half of a name is the row change into or out of the cell: 31_1 to 31_0 to 32_-1 gives -1
// and -1. A side without a neighbouring cell gives 2. The case from 0_5 to 30_0 shows that this is
// no plain subtraction, which would give -5.
TEST(BigMapPathNames, NameByTheRowChangeOnEachSide) {
    struct Case {
        Cell last, node, next;
        const char* name;
    };
    const std::vector<Case> cases = {
        {{30, 0}, {31, 0}, {32, 0}, "0to0"},   {{30, 0}, {31, 1}, {32, 2}, "1to1"},  {{31, 1}, {31, 0}, {32, -1}, "-1to-1"},
        {{}, {30, 0}, {31, 1}, "2to1"},        {{31, 0}, {32, -1}, {}, "-1to2"},      {{}, {30, 0}, {}, "2to0"},
        {{0, 5}, {30, 0}, {31, -1}, "2to-1"},
    };
    for (const auto& c : cases) EXPECT_EQ(GetPathName(c.last, c.node, c.next), c.name) << c.name;
}

TEST(BigMapCellMap, KeepsInsertionOrderThroughRemovals) {
    CellMap<int> m;
    m[{3, 0}] = 1;
    m[{1, 0}] = 2;
    m[{2, 0}] = 3;
    // Writing to a key that is already there changes its value and keeps its place, so 1_0 still
    // comes before 2_0.
    m[{1, 0}] = 4;
    EXPECT_TRUE(m.Remove({3, 0}));
    EXPECT_FALSE(m.Remove({3, 0}));
    ASSERT_EQ(m.Count(), 2u);
    EXPECT_EQ(m.Entries()[0], (std::pair<Cell, int>{{1, 0}, 4}));
    EXPECT_EQ(m.Entries()[1], (std::pair<Cell, int>{{2, 0}, 3}));
    // Removing the first entry moved 2_0 from place 2 to place 1; the lookup by cell must follow
    // it.
    EXPECT_EQ(*m.Find({2, 0}), 3);
}

}  // namespace
}  // namespace battle::bigmap
