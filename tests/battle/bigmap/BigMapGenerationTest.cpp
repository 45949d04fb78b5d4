// The map's generation: two peers with the same room build the same map, field by field, and
// the map of each seed matches its golden digest in every build; the rules of the draws (one
// player, lakes, passed levels, reward rows) and the maps that are refused.
#include <gtest/gtest.h>

#include <algorithm>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapGeneration.h"
#include "config/tables/LongBigMapConfig.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {
namespace {

// Tables and log filter are shared by the whole process, so they are set up around each test and
// not once for the suite.
class BigMapGeneration : public ::testing::Test {
protected:
    void SetUp() override {
        test::LoadSampleTables();
        // Several tests provoke refusals on purpose; this filter keeps their ordinary log lines
        // out of the output.
        engine::Logger::SetFilter(engine::LogType::Exception);
    }
    // The filter would otherwise stay in force for tests outside this fixture.
    void TearDown() override { engine::Logger::SetFilter(engine::LogType::Log); }
};

struct SeedCase {
    int32_t seed;
    // Part of the case because the number of players can change level types, and with them the
    // rewards and the digest.
    int players;
    // The expected Digest() of the finished map, compared as text.
    const char* digest;
};

// The golden digests of the sample layouts: a change here changes every peer's map.
const std::vector<SeedCase> kSeeds = {
    {1, 1, "3f4599347d87f962"},  {1, 2, "44a7ecfd5b567a42"},          {42, 2, "33e3a7ab00bddffd"},
    {12345, 2, "5256bfbffb2ca8fe"}, {-7, 1, "5c5fcf6492f154e0"}, {2147483647, 2, "bab9cdaac3b24092"},
    {0, 3, "ccee19a3b9a6b2d3"},
};

TEST_F(BigMapGeneration, TwoPeersBuildTheSameMapForEverySeedAndItsGoldenDigest) {
    // Two copies of one layout make the layout pick a draw between two entries, while either
    // result gives the same paths.
    const BigMapSerializeData settings = test::SampleSettings({test::SampleLayout(), test::SampleLayout()});
    for (const auto& c : kSeeds) {
        BigMapData a, b;
        engine::Random ra, rb(99);  // the peers' generators start anywhere: the seed decides
        ASSERT_FALSE(GenerateMap(a, settings, test::SampleRoom(c.seed, c.players), ra)) << c.seed;
        ASSERT_FALSE(GenerateMap(b, settings, test::SampleRoom(c.seed, c.players), rb)) << c.seed;
        EXPECT_EQ(a.pathList, b.pathList);
        EXPECT_EQ(a.nodeDic, b.nodeDic);
        EXPECT_EQ(a.pathObjNameDic, b.pathObjNameDic);
        EXPECT_EQ(a.levelDic, b.levelDic);
        EXPECT_EQ(a.levelNameDic, b.levelNameDic);
        EXPECT_EQ(a.levelRewardDic, b.levelRewardDic);
        EXPECT_EQ(a.outStaticObjIndex, b.outStaticObjIndex);
        // The decorations are compared through the digest alone; the fields above are compared one
        // by one so that a difference names its field.
        EXPECT_EQ(a.Digest(), b.Digest()) << "decorations differ for seed " << c.seed;
        // Equal end states mean that both runs made the same draws, including any whose result
        // left no trace in the map.
        EXPECT_EQ(ra.GetState(), rb.GetState());
        // Comparing two peers cannot catch a change that alters both in the same way; the fixed
        // digest does.
        EXPECT_EQ(a.Digest(), c.digest) << "seed " << c.seed << " players " << c.players;
    }
}

TEST_F(BigMapGeneration, TheMapStandsOnTheBoardWithPathsShiftedToTheStart) {
    BigMapData map;
    engine::Random rng;
    ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), test::SampleRoom(5), rng));
    for (const Path& p : map.pathList) EXPECT_EQ(p.front(), (Cell{30, 0}));
    // The layout's 3_0 moved by the start 30_0. Nodes must be shifted together with the paths, or
    // they would name cells that no path visits.
    EXPECT_TRUE(map.nodeDic.Contains({33, 0}));
    EXPECT_EQ(map.nodeDic.Find({33, 0})->size(), 2u);
    // Every path cell lies in the band; the band and the decorations stay off the path cells.
    for (const auto& [cell, names] : map.pathObjNameDic.Entries()) {
        EXPECT_EQ(map.staticDecorationMap[cell], DecorationCode::Band) << CellText(cell);
        EXPECT_FALSE(names.empty());
    }
    // The start cell has one piece per distinct name: every path leaves it forward.
    EXPECT_EQ(*map.pathObjNameDic.Find({30, 0}), std::vector<std::string>{"2to0"});
    EXPECT_EQ(*map.levelNameDic.Find(map.pathList[1][13]), "BossPortal");
    EXPECT_EQ(*map.levelDic.Find(map.pathList[1][13]), 10);
}

TEST_F(BigMapGeneration, OneLayoutIsAlwaysPickedAndItsDrawStillHappens) {
    const BigMapSerializeData settings = test::SampleSettings();
    BigMapData map;
    engine::Random rng;
    // GeneratePath is called on its own here, so the test puts the generator into a known state
    // first.
    rng.InitState(17);
    ASSERT_TRUE(GeneratePath(map, settings, test::SampleRoom(17), rng, nullptr));
    engine::Random expected(17);
    // Replays the one draw expected from the pick. With an exclusive upper bound Range(0, 1) can
    // only give 0, but it still advances the state. Skipping it for a single layout would shift
    // every later draw and so change the map.
    expected.Range(0, 1);
    EXPECT_EQ(rng.GetState(), expected.GetState());
    EXPECT_EQ(map.pathList.size(), 3u);
}

TEST_F(BigMapGeneration, TypeSevenBecomesTwoInARoomOfOnePlayerOnly) {
    // Layout cells count from 0_0 and map cells from 30_0, so the start is added before looking
    // anything up in the map.
    const Cell seven = Cell{30, 0} + test::SampleLayout().paths[1][9];
    for (int players : {1, 2, 3}) {
        BigMapData map;
        engine::Random rng;
        ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), test::SampleRoom(8, players), rng));
        // The swap has to happen before the rewards are chosen: the type stored here and the set
        // that opens the reward text must agree, for one player as well as for two or three.
        EXPECT_EQ(*map.levelDataDic.Find(seven), players == 1 ? 2 : 7) << players;
        const std::string& reward = *map.levelRewardDic.Find(seven);
        EXPECT_EQ(reward.find("Set_Seven") == 0, players != 1) << reward;
        EXPECT_EQ(reward.find("Set_Two") == 0, players == 1) << reward;
    }
}

TEST_F(BigMapGeneration, RewardTextsFollowTheRows) {
    BigMapData map;
    engine::Random rng;
    ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), test::SampleRoom(3), rng));
    const Path shifted = map.pathList[0];
    const std::string& one = *map.levelRewardDic.Find(shifted[6]);
    // Row 11001 has no weights: its first set, always; row 21001 is absent: an empty part.
    EXPECT_TRUE(one == "Set_Normal%Set_First%" || one == "Set_Elite%Set_First%") << one;
    EXPECT_EQ(*map.levelRewardDic.Find(map.pathList[1][13]), "Set_Boss%Set_BossTwo%");
}

TEST_F(BigMapGeneration, ALakeThatFindsNoRoomIsRedrawnWithoutWater) {
    BigMapSerializeData settings = test::SampleSettings();
    // At 100 the chance of an area object never fails, so the outcome depends only on the weights
    // and on the room around the cell.
    settings.createAreaStaticObjProbability = 100;
    settings.areaStaticObjProbabilityList = {0, 100, 0};  // always the lake
    // With equal bounds every lake starts from five layers, which many places cannot hold, so the
    // redraw is sure to be exercised.
    settings.layerMin = settings.layerMax = 5;
    BigMapData map;
    engine::Random rng;
    ASSERT_FALSE(GenerateMap(map, settings, test::SampleRoom(11), rng));
    int lakes = 0, redrawn = 0;
    for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
        // The rows reach past the band on both sides, so an object placed outside it would be seen
        // as well.
        for (int y = -15; y <= 15; ++y) {
            const int code = map.staticDecorationMap(x, y);
            // Area objects are coded as AreaBase plus their index, and the lake is index 1. A
            // drawn lake must end either as water pieces or as another object, here index 0.
            EXPECT_NE(code, DecorationCode::AreaBase + 1) << "the lake object itself is never placed " << x << "_" << y;
            lakes += code >= DecorationCode::WaterBase;
            redrawn += code == DecorationCode::AreaBase;
        }
    }
    EXPECT_GT(lakes, 0);
    EXPECT_GT(redrawn, 0) << "cells without room for a lake take the redraw over the other objects";
}

TEST_F(BigMapGeneration, ALakeShrinksUntilItFitsAndNumbersItsRim) {
    BigMapData map;
    // With the map cleared, only the cells marked as band below are free for water.
    map.staticDecorationMap.Clear();
    // Free band cells only around (40, 0) two layers wide.
    std::vector<Cell> free;
    // Both callbacks record the cell and return true, so the list holds the whole area in the
    // order of the walk. Two layers are the middle cell and the six around it, seven in all.
    BigMapUtil::SetHexagonByLeftPos({40, 0}, 2, [&](const Cell& c) { free.push_back(c); return true; },
                                    [&](const Cell& c) { free.push_back(c); return true; });
    for (const Cell& c : free) map.staticDecorationMap[c] = DecorationCode::Band;
    // Four layers are asked for but only two are free, so the size has to come down from 4 to 2
    // before the lake is placed.
    ASSERT_TRUE(TrySetHexagonWater(map, {40, 0}, 4));
    std::vector<int> pieces;
    for (const Cell& c : free) pieces.push_back(map.staticDecorationMap[c] - DecorationCode::WaterBase);
    // Walk order: left corner, lower and upper rim of the growing column, the last column.
    EXPECT_EQ(pieces, (std::vector<int>{5, 9, 12, 0, 11, 6, 2}));
    // The first lake overwrote every band code, even at 40_0 itself, so no smaller size can fit
    // either.
    EXPECT_FALSE(TrySetHexagonWater(map, {40, 0}, 2)) << "no free cell left";
    // The rim of a 4-layer lake: rim number -> piece.
    const std::vector<std::pair<int, int>> rim = {{0, 5}, {1, 7}, {2, 3}, {5, 9}, {6, 0}, {7, 10}, {8, 1},
                                                  {11, 11}, {14, 6}, {17, 2}, {12, 8}, {13, 4}};
    // Four layers have a rim of 6 * 3 = 18 cells, numbered 0 to 17. Pieces 0 to 11 are all
    // reached: the six corners and one piece for each of the six sides.
    for (const auto& [n, piece] : rim) EXPECT_EQ(WaterRimPiece(n, 4), piece) << n;
}

TEST_F(BigMapGeneration, PassedLevelsLeaveByTheRoomsOpenList) {
    struct Case {
        const char* name;
        // No list and an empty list mean different things: without a list all five levels stay,
        // while an empty one leaves none open.
        std::optional<std::vector<int32_t>> levelInfo;
        std::size_t left;
    };
    // The list holds cells of the map packed into one integer, so the layout cell is shifted to
    // the start before it is packed.
    const Cell first = Cell{30, 0} + test::SampleLayout().paths[0][6];
    const std::vector<Case> cases = {
        {"Absent", std::nullopt, 5}, {"Empty", std::vector<int32_t>{}, 0}, {"One", std::vector<int32_t>{BigMapUtil::Vector2IntToInt(first)}, 1}};
    for (const auto& c : cases) {
        BigMapData map;
        engine::Random rng;
        ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), test::SampleRoom(4), rng));
        // The list is given to a second room value and not to the one used for generation, so only
        // RemoveMovePassLevel can account for the levels that go.
        BigMapRoomInputs room = test::SampleRoom(4);
        room.levelInfo = c.levelInfo;
        RemoveMovePassLevel(map, room);
        EXPECT_EQ(map.levelDic.Count(), c.left) << c.name;
        // Only the level entries are dropped; all five names remain whichever list the room holds.
        EXPECT_EQ(map.levelNameDic.Count(), 5u) << c.name << ": names stay for the file";
    }
}

TEST_F(BigMapGeneration, ARefusedLayoutLeavesNoMapAndSaysWhy) {
    PathLayout off = test::SampleLayout();
    // Row 14 lies outside the band, and the cell is in the middle of a path, so a check of the
    // ends alone would miss it.
    off.paths[1][5].y = 14;
    struct Case {
        const char* name;
        BigMapSerializeData settings;
        const char* reason;
    };
    BigMapSerializeData none = test::SampleSettings();
    none.pathScriptableObject.pathDataList.clear();
    BigMapSerializeData noLevels = test::SampleSettings();
    // This layout is good and fails only when its levels look for their scene objects, so the
    // paths have to be cleared again as well.
    noLevels.levelObjList.clear();
    const std::vector<Case> cases = {{"OffTheBand", test::SampleSettings({off}), "off the fog band"},
                                     {"NoLayout", none, "no layout"},
                                     {"NoLevelObjects", noLevels, "not in the scene's list"}};
    for (const auto& c : cases) {
        BigMapData map;
        engine::Random rng;
        const auto error = GenerateMap(map, c.settings, test::SampleRoom(2), rng);
        ASSERT_TRUE(error) << c.name;
        EXPECT_NE(error->find(c.reason), std::string::npos) << c.name << ": " << *error;
        // A caller must not find half a map after a refusal, whichever step refused it.
        EXPECT_TRUE(map.pathList.empty()) << c.name;
        EXPECT_TRUE(map.nodeDic.Empty() && map.levelDic.Empty() && map.pathObjNameDic.Empty()) << c.name;
    }
}

TEST_F(BigMapGeneration, TheRoomsPositionMustNameACellOfTheMap) {
    BigMapData map;
    engine::Random rng;
    ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), test::SampleRoom(2), rng));
    struct Case {
        int path, pos;
        bool ok;
    };
    // Both indices count from 0. Position 14 on path 2 is the last value accepted here; one past
    // the range and -1 are tried for the path and for the position.
    for (const Case& c : {Case{0, 0, true}, Case{2, 14, true}, Case{3, 0, false}, Case{-1, 0, false}, Case{0, 15, false}, Case{1, -1, false}}) {
        BigMapRoomInputs room = test::SampleRoom(2);
        room.pathIndex = c.path;
        room.pathPosIndex = c.pos;
        // CheckRoomPosition returns an error text or nothing, so an empty result means that the
        // position is good.
        EXPECT_EQ(!CheckRoomPosition(map, room), c.ok) << c.path << " " << c.pos;
    }
}

TEST_F(BigMapGeneration, LongMapIdsCountTheirMapsAndLightFactors) {
    // Only the first row matches a room of this test. Three special entries give the leading 3 of
    // 302011 and four light factors its 1 before the last digit. Without entries the id leads with
    // 1, and five factors turn that other digit into 2, giving 102021.
    config::BigMapTypeCardRandomConfig::LoadInstance("302011$$Long_A\n112001$$Long_B\n");
    BigMapData map;
    engine::Random rng;
    BigMapRoomInputs room = test::SampleRoom(6);
    room.gameType = 2;
    room.difficulty = 0;
    room.specialMapIntArray = std::vector<int32_t>{1, 2, 3};
    room.lightFactor = std::vector<int32_t>{1, 2, 3, 4};
    ASSERT_FALSE(GenerateMap(map, test::SampleSettings(), room, rng));
    EXPECT_EQ(*map.levelRewardDic.Find(map.pathList[0][6]), "Long_A%%");
    room.specialMapIntArray.reset();
    room.lightFactor = std::vector<int32_t>{1, 2, 3, 4, 5};
    // A fresh map, so that rewards of the first run cannot be mistaken for those of the second.
    BigMapData again;
    ASSERT_FALSE(GenerateMap(again, test::SampleSettings(), room, rng));
    EXPECT_EQ(*again.levelRewardDic.Find(again.pathList[0][6]), "%%") << "102021 has no row";
}

// Regression: the reward ids were computed from the room's values in int, and any room member
// writes those keys: Difficulty 30,000,000, GameType 3,000,000 or 30,000 special entries
// overflowed. Past their bounds the levels have no rewards and draw nothing, on every peer.
TEST_F(BigMapGeneration, RoomValuesPastTheirBoundsGiveNoRewardsAndNoDraws) {
    struct Case {
        const char* name;
        int gameType, difficulty;
        std::size_t specialMaps;
    };
    // Each case pushes a single value past its bound and keeps the others small, so a missing
    // check on one of them shows under its own name.
    for (const Case& c : {Case{"difficulty", 1, 30000000, 0}, Case{"game type", 3000000, 0, 0}, Case{"negative difficulty", 1, -30000000, 0},
                          Case{"special entries", 2, 0, 30000}}) {
        SCOPED_TRACE(c.name);
        BigMapRoomInputs room = test::SampleRoom(6);
        room.gameType = c.gameType;
        room.difficulty = c.difficulty;
        // Zero leaves the sample room's own setting alone, so the other cases do not get an empty
        // list in its place.
        if (c.specialMaps != 0) room.specialMapIntArray = std::vector<int32_t>(c.specialMaps, 1);
        BigMapData a, b;
        engine::Random ra, rb;
        ASSERT_FALSE(GenerateMap(a, test::SampleSettings(), room, ra));
        ASSERT_FALSE(GenerateMap(b, test::SampleSettings(), room, rb));
        // The levels must still be there without rewards; with no entries the loop below would
        // check nothing.
        ASSERT_FALSE(a.levelRewardDic.Entries().empty());
        for (const auto& [cell, reward] : a.levelRewardDic.Entries()) EXPECT_EQ(reward, "%%");
        EXPECT_EQ(a.levelRewardDic, b.levelRewardDic);
        // The next number from each generator shows whether the two peers still stand at the same
        // point after generation.
        EXPECT_EQ(ra.Range(0, 1000000), rb.Range(0, 1000000));
    }
}

}  // namespace
}  // namespace battle::bigmap

namespace battle::bigmap {
namespace {

TEST_F(BigMapGeneration, ALongMapRowsPathAssetReplacesTheScenesLayouts) {
    // The last column names the path asset; the second row leaves it empty.
    config::LongBigMapConfig::LoadInstance("LongTest$$$$0$$$0$Assets.Resources.BigMap.LongPath.asset\nLongPlain$$$$0$$$0$\n");
    PathLayout own;
    // Four level steps make five cells, a single path that cannot be confused with the three of
    // the sample.
    own.paths.push_back(test::Walk({0, 0}, {0, 0, 0, 0}));
    own.levels[own.paths[0][3]] = 4;
    BigMapSerializeData settings = test::SampleSettings();
    std::vector<std::string> asked;
    // Stands in for the scene's loader: it notes each key and returns the same layout for any of
    // them, so no asset file is needed.
    settings.loadPathAsset = [&](const std::string& key) -> std::optional<BigMapPathScriptableObject> {
        asked.push_back(key);
        BigMapPathScriptableObject asset;
        asset.pathDataList.push_back(EncodePathData(own));
        return asset;
    };
    BigMapRoomInputs room = test::SampleRoom(9);
    room.gameType = 2;
    room.specialMapRow = "LongTest";
    BigMapData map;
    engine::Random rng;
    ASSERT_FALSE(GenerateMap(map, settings, room, rng));
    // The key is passed on exactly as the row has it, and the asset is loaded once per generation.
    EXPECT_EQ(asked, std::vector<std::string>{"Assets.Resources.BigMap.LongPath.asset"});
    EXPECT_EQ(map.pathList.size(), 1u);
    room.specialMapRow = "LongPlain";
    // The map of the first run is used again: three paths and not four show that generation
    // replaces what was there.
    ASSERT_FALSE(GenerateMap(map, settings, room, rng));
    EXPECT_EQ(map.pathList.size(), 3u) << "an empty asset name keeps the scene's layouts";
    room.specialMapRow = "LongTest";
    // An asset that is named but does not load is an error. Falling back to the scene's layouts
    // could give one peer a different map from the others.
    settings.loadPathAsset = [](const std::string&) { return std::optional<BigMapPathScriptableObject>{}; };
    const auto error = GenerateMap(map, settings, room, rng);
    ASSERT_TRUE(error);
    EXPECT_NE(error->find("does not load"), std::string::npos);
    // The table is shared, so the rows of this test are emptied out before the next one runs.
    config::LongBigMapConfig::LoadInstance("");
}

}  // namespace
}  // namespace battle::bigmap
