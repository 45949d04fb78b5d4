// The shipped adventure map: the grass map's layout as drawn in the path editor, the settings its
// scene carries, and maps generated from them for a table of seeds, alone and with two players.
// BIGMAP_WRITE_CONTENT=1 writes the drawn layout over the shipped path asset.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "battle/bigmap/BigMapManager.h"
#include "battle/bigmap/BigMapPathEditor.h"
#include "battle/bigmap/BigMapRoute.h"
#include "battle/bigmap/BigMapSettings.h"
#include "battle/level/SerializeData.h"
#include "battle/match/RoomCustomDataManager.h"
#include "config/level/AdventureMapTables.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/BigMapTypeCardRandomConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "config/tables/LongBigMapConfig.h"
#include "config/tables/NewBigMapConfig.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/Random.h"
#include "platform/engine/SceneFile.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TandemManager.h"
#include "common/TreePaths.h"

namespace battle::bigmap {
namespace {

const std::string kAssets = tree_paths::SourceDir() + "/assets/";
constexpr const char* kGrassPathAsset = "Assets.Resources.BigMap.BigMapGrassPath.asset";

std::string ReadContent(const std::string& relative) {
    std::ifstream in(kAssets + relative, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The grass map: a start of four cells with the first level, then the lower and the upper way,
// each with three levels, its boss at the end.
BigMapPathEditorManager DrawGrassLayout() {
    BigMapPathEditorManager e;
    const std::vector<std::vector<int>> steps{
        {0, 0, 0, -1, -1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
        {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0, 0},
    };
    for (std::size_t p = 0; p < steps.size(); ++p) {
        Cell at{0, 0};
        EXPECT_TRUE(e.AddPathCell(p, at));
        for (const int d : steps[p]) {
            at = BigMapUtil::NodeMove(at, d);
            EXPECT_TRUE(e.AddPathCell(p, at));
        }
    }
    e.GenerateNodes();
    const std::vector<std::pair<int, int>> levels{{2, 0}, {6, 1}, {10, 3}, {14, 4}};
    for (std::size_t p = 0; p < e.pathList.size(); ++p) {
        for (const auto& [index, type] : levels) e.levelDic[e.pathList[p][static_cast<std::size_t>(index)]] = p == 1 && type == 1 ? 2 : type;
    }
    return e;
}

TEST(BigMapContent, TheGrassPathAssetIsTheLayoutDrawnInTheEditor) {
    const BigMapPathEditorManager drawn = DrawGrassLayout();
    EXPECT_EQ(drawn.Problems(), std::vector<std::string>{});
    const auto bytes = drawn.Save();
    ASSERT_TRUE(bytes);
    BigMapPathScriptableObject asset;
    asset.pathDataList.push_back(*bytes);
    if (const char* write = std::getenv("BIGMAP_WRITE_CONTENT"); write && std::string(write) == "1") {
        std::ofstream(kAssets + "BigMap/BigMapGrassPath.asset", std::ios::binary) << asset.ToJson() << "\n";
    }
    std::string error;
    const auto shipped = BigMapPathScriptableObject::FromJson(ReadContent("BigMap/BigMapGrassPath.asset"), &error);
    ASSERT_TRUE(shipped) << error;
    EXPECT_EQ(shipped->pathDataList, asset.pathDataList);
    ASSERT_EQ(drawn.nodeDic.Count(), 1u);
    EXPECT_EQ(drawn.nodeDic.Entries()[0].first, (Cell{3, 0}));
}

class BigMapGrassScene : public ::testing::Test {
protected:
    void SetUp() override {
        RegisterBigMapSettings();
        engine::ComponentRegistry::Global().TypeOf<level::SceneSerializeData>();
        config::BigMapTypeCardRandomConfig::LoadInstance(ReadContent("Config/BigMapTypeCardRandomConfig.txt"));
        config::CardRewardRandomConfig::LoadInstance(ReadContent("Config/CardRewardRandomConfig.txt"));
        BigMapManager::Data().Clear();
    }
    void TearDown() override {
        BigMapManager::Data().Clear();
        config::BigMapTypeCardRandomConfig::LoadInstance("");
        config::CardRewardRandomConfig::LoadInstance("");
    }
    // The settings component of the scene's map manager.
    BigMapSettings& SceneSettings() {
        const auto roots = engine::BuildSceneObjects(world.World(), ReadContent("Scenes/BigMapGrass.scene"), "BigMapGrass.scene");
        for (engine::GameObject* root : roots) {
            if (auto* s = root->GetComponentInChildren<BigMapSettings>(true)) return *s;
        }
        throw std::runtime_error("the scene carries no map settings");
    }
    static std::optional<std::string> LoadAsset(const std::string& key) {
        if (key != kGrassPathAsset) return std::nullopt;
        return ReadContent("BigMap/BigMapGrassPath.asset");
    }
    sim::test::TestWorld world;
};

TEST_F(BigMapGrassScene, EverySeedMakesAMapAloneAndWithTwoPlayers) {
    std::string error;
    const auto settings = SceneSettings().Settings(LoadAsset, &error);
    ASSERT_TRUE(settings) << error;
    EXPECT_EQ(settings->waterObjList.size(), 13u);
    for (const int seed : {1, 7, 12345, 987654321, -5}) {
        for (const int players : {1, 2}) {
            SCOPED_TRACE("seed " + std::to_string(seed) + " players " + std::to_string(players));
            BigMapManager::Data().Clear();
            BigMapRoomInputs room;
            room.firstRandomSeed = seed;
            room.randomSeed = seed + 1;
            room.gameType = 0;
            room.playerRoleCount = players;
            BigMapCloudManager cloud;
            engine::Random rng;
            const auto result = BigMapManager::StartUp(*settings, room, cloud, rng);
            ASSERT_FALSE(result.error) << *result.error;
            const BigMapData& map = BigMapManager::Data();
            EXPECT_EQ(map.pathList.size(), 2u);
            EXPECT_EQ(map.levelDataDic.Count(), 7u);
            EXPECT_EQ(result.levels.size(), 7u);
            EXPECT_EQ(result.portals.size(), 2u) << "one boss at the end of each way";
            for (const auto& [cell, type] : map.levelDataDic.Entries()) EXPECT_TRUE(map.levelRewardDic.Contains(cell)) << CellText(cell);
        }
    }
}

// The lake rule takes the first area object whose name holds "water" (case-sensitive): the grass
// map's lake is found, and some seeds of a table lay one (water codes 100 to 112), alike on two peers.
TEST_F(BigMapGrassScene, SomeSeedsFormALake) {
    std::string error;
    const auto settings = SceneSettings().Settings(LoadAsset, &error);
    ASSERT_TRUE(settings) << error;
    int lakeObject = -1;
    for (std::size_t i = 0; i < settings->areaStaticObjList.size() && lakeObject < 0; ++i) {
        if (settings->areaStaticObjList[i].name.find("water") != std::string::npos) lakeObject = static_cast<int>(i);
    }
    ASSERT_GE(lakeObject, 0) << "no area object of the grass map is named as a lake";
    const auto waterCells = [&](int seed) {
        BigMapManager::Data().Clear();
        BigMapRoomInputs room;
        room.firstRandomSeed = seed;
        room.randomSeed = seed + 1;
        room.gameType = 0;
        room.playerRoleCount = 1;
        BigMapCloudManager cloud;
        engine::Random rng;
        const auto result = BigMapManager::StartUp(*settings, room, cloud, rng);
        EXPECT_FALSE(result.error) << *result.error;
        int cells = 0;
        const BigMapData& map = BigMapManager::Data();
        for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
            for (int y = -BigMapBoard::PathMaxY; y <= BigMapBoard::PathMaxY; ++y) {
                const int code = map.staticDecorationMap(x, y);
                if (code >= 100 && code <= 112) ++cells;
            }
        }
        return cells;
    };
    int lakes = 0;
    for (int seed = 1; seed <= 20; ++seed) {
        const int cells = waterCells(seed);
        EXPECT_EQ(waterCells(seed), cells) << "seed " << seed;
        if (cells > 0) ++lakes;
    }
    EXPECT_GT(lakes, 0) << "20 seeds laid no lake";
}

TEST_F(BigMapGrassScene, AMissingOrForeignPathAssetIsRefusedWithItsName) {
    BigMapSettings& s = SceneSettings();
    std::string error;
    EXPECT_FALSE(s.Settings([](const std::string&) { return std::nullopt; }, &error));
    EXPECT_EQ(error, std::string("no path asset ") + kGrassPathAsset);
    EXPECT_FALSE(s.Settings([](const std::string&) { return std::optional<std::string>("{\"type\": \"Other\"}"); }, &error));
    EXPECT_EQ(error, std::string(kGrassPathAsset) + ": not a path asset");
}

// The adventure room (game type 0) at either difficulty: every level of the grass map offers a
// reward set on a passage through its gate (the first part, which its badge shows too), the timed
// level one on its own end as well (the second part); two peers of a room draw the same sets.
TEST_F(BigMapGrassScene, EveryLevelOffersItsCardRewardAlikeOnTwoPeers) {
    std::string error;
    const auto settings = SceneSettings().Settings(LoadAsset, &error);
    ASSERT_TRUE(settings) << error;
    const auto parts = [](const std::string& text) {
        std::vector<std::string> out(1);
        for (const char ch : text) {
            if (ch == '%') out.emplace_back();
            else out.back() += ch;
        }
        return out;
    };
    for (const int difficulty : {0, 1}) {
        for (const int seed : {3, 12345, -77}) {
            SCOPED_TRACE("difficulty " + std::to_string(difficulty) + " seed " + std::to_string(seed));
            std::vector<std::vector<std::pair<Cell, std::string>>> peers;
            for (int peer = 0; peer < 2; ++peer) {
                BigMapManager::Data().Clear();
                BigMapRoomInputs room;
                room.firstRandomSeed = seed;
                room.randomSeed = seed + 1;
                room.gameType = 0;
                room.difficulty = difficulty;
                room.playerRoleCount = 2;
                BigMapCloudManager cloud;
                engine::Random rng;
                const auto result = BigMapManager::StartUp(*settings, room, cloud, rng);
                ASSERT_FALSE(result.error) << *result.error;
                const BigMapData& map = BigMapManager::Data();
                peers.emplace_back(map.levelRewardDic.Entries().begin(), map.levelRewardDic.Entries().end());
                for (const auto& [cell, type] : map.levelDataDic.Entries()) {
                    SCOPED_TRACE(CellText(cell) + " type " + std::to_string(type));
                    const std::vector<std::string> sets = parts(*map.levelRewardDic.Find(cell));
                    ASSERT_EQ(sets.size(), 3u);
                    EXPECT_FALSE(sets[0].empty());
                    EXPECT_EQ(sets[1].empty(), type != 2);
                    EXPECT_TRUE(sets[2].empty()) << "a party that falls has no reward";
                    for (const std::string& set : sets) {
                        if (set.empty()) continue;
                        EXPECT_TRUE(config::CardRewardRandomConfig::Current().TryGet(set)) << set;
                    }
                }
            }
            EXPECT_EQ(peers[0], peers[1]);
        }
    }
}

// The normal long map (one big map, difficulty 0, no light factors): every button of its routes
// offers the reward set of its level type on a passage through its gate, whose badge the route
// panel shows, and nothing on the other ways out. The sets need no draw, so the route does not
// hang on the state of the generator the view shares.
TEST_F(BigMapGrassScene, EveryButtonOfTheNormalLongMapsRouteShowsItsRewardBadge) {
    config::NewBigMapConfig::LoadInstance(ReadContent("Config/NewBigMapConfig.txt"));
    match::RoomCustomDataManager room;
    room.gameType = 2;
    BigMapManager::InstallRoomHooks(room);
    ASSERT_TRUE(room.hooks.routeCardRewards);
    const engine::Random::State before = engine::Random::Engine().GetState();
    const std::map<int32_t, std::string> expected{{5, "RewardSet_Normal%%"}, {6, "RewardSet_Elite%%"}};
    int buttons = 0;
    for (const auto& row : config::NewBigMapConfig::Current().rowList()) {
        if (row->UseType != 0) continue;
        for (const auto& step : config::RouteSteps(*row, 0)) {
            for (const int32_t type : step) {
                SCOPED_TRACE(row->ID + " type " + std::to_string(type));
                ++buttons;
                const std::string rewards = room.hooks.routeCardRewards(room, type, {0}, 0);
                ASSERT_TRUE(expected.contains(type));
                EXPECT_EQ(rewards, expected.at(type));
                const auto set = config::CardRewardRandomConfig::Current().TryGet(rewards.substr(0, rewards.find('%')));
                ASSERT_TRUE(set);
                EXPECT_FALSE(set->BigMapSprite.empty());
            }
        }
    }
    EXPECT_EQ(buttons, 13) << "the two normal routes: seven buttons and six";
    EXPECT_EQ(engine::Random::Engine().GetState(), before);
    config::NewBigMapConfig::LoadInstance("");
}

// The difficult long maps' routes show a badge on every button too: each of their big maps, with
// any number of light factors the chooser (first map) or the room (later maps) carries.
TEST_F(BigMapGrassScene, EveryButtonOfTheDifficultLongMapsRoutesShowsItsRewardBadge) {
    config::NewBigMapConfig::LoadInstance(ReadContent("Config/NewBigMapConfig.txt"));
    config::LongBigMapConfig::LoadInstance(ReadContent("Config/LongBigMapConfig.txt"));
    match::RoomCustomDataManager room;
    room.gameType = 2;
    BigMapManager::InstallRoomHooks(room);
    ASSERT_TRUE(room.hooks.routeCardRewards);
    const int chooser = sim::TandemManager::smallestAndActiveId;
    sim::TandemManager::smallestAndActiveId = 7;
    const engine::Random::State before = engine::Random::Engine().GetState();
    std::map<int32_t, int> buttonsByDifficulty;
    for (const auto& map : config::LongBigMapConfig::Current().rowList()) {
        if (map->Difficulty <= 0) continue;
        room.difficulty = map->Difficulty;
        for (int32_t n = 1; n <= map->Num; ++n) {
            const std::vector<int32_t> chosen(static_cast<std::size_t>(n), 0);
            for (const std::size_t factors : {0u, 3u, 5u}) {
                room.playerSelectLightFactorDic[7] = std::vector<int32_t>(factors, 1);
                room.lightFactor = std::vector<int32_t>(factors, 1);
                int buttons = 0;
                for (const auto& route : config::NewBigMapConfig::Current().rowList()) {
                    if (route->UseType != 1 || !route->PathMapping ||
                        std::find(route->PathMapping->begin(), route->PathMapping->end(), n) == route->PathMapping->end()) {
                        continue;
                    }
                    for (const auto& step : config::RouteSteps(*route, map->Difficulty)) {
                        for (const int32_t type : step) {
                            SCOPED_TRACE(map->ID + " map " + std::to_string(n) + ", " + std::to_string(factors) + " factors, " +
                                         route->ID + " type " + std::to_string(type));
                            ++buttons;
                            const std::string rewards = room.hooks.routeCardRewards(room, type, chosen, map->Difficulty);
                            const std::string badge = rewards.substr(0, rewards.find('%'));
                            EXPECT_EQ(rewards, badge + "%%") << "no slot-1 or slot-2 rows";
                            const auto set = config::CardRewardRandomConfig::Current().TryGet(badge);
                            ASSERT_TRUE(set) << rewards;
                            EXPECT_FALSE(set->BigMapSprite.empty());
                            if (type >= 3) {
                                EXPECT_EQ(badge, "RewardSet_Elite") << "elite and boss levels";
                            }
                        }
                    }
                }
                EXPECT_EQ(buttons, 9) << "the nightmare route: six steps of nine buttons";
                buttonsByDifficulty[map->Difficulty] += buttons;
            }
        }
    }
    EXPECT_EQ(buttonsByDifficulty.size(), 2u) << "difficulties 1 and 2";
    EXPECT_EQ(engine::Random::Engine().GetState(), before) << "unweighted rows take no draw";
    sim::TandemManager::smallestAndActiveId = chooser;
    config::LongBigMapConfig::LoadInstance("");
    config::NewBigMapConfig::LoadInstance("");
}

// The harder long maps cross the difficult grass map: every level of their routes is drawn from
// the rows of that map ("Difficult_BigMapGrass" and the level type), never from the grass
// adventure's own, and whatever buttons the party takes and whatever the draws give, no level
// of a run repeats, the scenes after the routes included: each row holds as many scenes of its
// own as the routes of a run can ask of it.
TEST(BigMapContent, TheHarderLongMapsDrawEveryLevelFromTheDifficultMapsRowsAndNeverRepeatOne) {
    config::BigMapConfig::LoadInstance(ReadContent("Config/BigMapConfig.txt"));
    config::NewBigMapConfig::LoadInstance(ReadContent("Config/NewBigMapConfig.txt"));
    config::LongBigMapConfig::LoadInstance(ReadContent("Config/LongBigMapConfig.txt"));
    // Three ways the draws may fall: always the first remaining scene, always the last, and a spread.
    const std::vector<std::function<std::function<int(int, int)>()>> draws{
        [] { return [](int lo, int) { return lo; }; },
        [] { return [](int, int hi) { return hi - 1; }; },
        [] {
            return [x = 7u](int lo, int hi) mutable {
                x = x * 1103515245u + 12345u;
                return lo + static_cast<int>((x >> 8) % static_cast<unsigned>(hi - lo));
            };
        },
    };
    int runs = 0;
    for (const auto& map : config::LongBigMapConfig::Current().rowList()) {
        if (map->Difficulty <= 0) continue;
        SCOPED_TRACE(map->ID);
        ASSERT_TRUE(map->BigMap);
        for (const std::string& bigMap : *map->BigMap) EXPECT_EQ(bigMap, "Difficult_BigMapGrass");
        // One route a big map (the harder maps have one eligible route at every position).
        std::vector<std::vector<std::vector<int32_t>>> steps;
        for (int32_t n = 1; n <= map->Num; ++n) {
            for (const auto& route : config::NewBigMapConfig::Current().rowList()) {
                if (route->UseType == 1 && route->PathMapping &&
                    std::find(route->PathMapping->begin(), route->PathMapping->end(), n) != route->PathMapping->end()) {
                    steps.push_back(config::RouteSteps(*route, map->Difficulty));
                    break;
                }
            }
        }
        ASSERT_EQ(steps.size(), static_cast<std::size_t>(map->Num));
        std::vector<std::vector<int32_t>> all;  // every step of the run, big map after big map
        for (const auto& route : steps) all.insert(all.end(), route.begin(), route.end());
        std::size_t choices = 1;
        for (const auto& step : all) choices *= step.size();
        for (std::size_t choice = 0; choice < choices; ++choice) {
            for (const auto& makeDraw : draws) {
                const std::function<int(int, int)> draw = makeDraw();
                RouteRoom room;
                room.gameType = 2;
                room.difficulty = map->Difficulty;
                std::size_t rest = choice;
                std::size_t at = 0;
                for (std::size_t m = 0; m < steps.size(); ++m) {
                    for (const auto& step : steps[m]) {
                        const int32_t type = step[rest % step.size()];
                        rest /= step.size();
                        const std::string id = (*map->BigMap)[m] + std::to_string(type);
                        const auto row = config::BigMapConfig::Current().TryGet(id);
                        ASSERT_TRUE(row) << id;
                        const std::string scene = NewBigMapNotification::GetGoToScene(id, room, draw);
                        ASSERT_TRUE(std::find(row->SceneName->begin(), row->SceneName->end(), scene) != row->SceneName->end()) << id;
                        EXPECT_TRUE(std::find(room.enteredScenes.begin(), room.enteredScenes.end(), scene) == room.enteredScenes.end())
                            << scene << " again at step " << at << " of choice " << choice;
                        room.enteredScenes.push_back(scene);
                        ++at;
                    }
                }
                for (const std::string& after : map->SceneName ? *map->SceneName : std::vector<std::string>{}) {
                    EXPECT_TRUE(std::find(room.enteredScenes.begin(), room.enteredScenes.end(), after) == room.enteredScenes.end())
                        << after << " after the routes, of choice " << choice;
                }
                ++runs;
            }
        }
    }
    EXPECT_EQ(runs, 6 * 36 * 3) << "six harder rows, two big maps of six routes' choices each, three ways to draw";
    config::LongBigMapConfig::LoadInstance("");
    config::NewBigMapConfig::LoadInstance("");
    config::BigMapConfig::LoadInstance("");
}

// The route's key follows the room: the chooser's light factors while one big map is chosen, the
// room's from the second; the route's difficulty as given.
TEST(BigMapRouteHook, TheKeyTakesTheChoosersLightFactorsOnTheFirstMapAndTheRoomsLater) {
    config::BigMapTypeCardRandomConfig::LoadInstance("102005$$A\n102015$$B\n202025$$C\n202125$$D\n");
    match::RoomCustomDataManager room;
    room.gameType = 2;
    room.difficulty = 1;
    room.lightFactor = std::vector<int32_t>{1, 2, 3, 4, 5};
    BigMapManager::InstallRoomHooks(room);
    const int chooser = sim::TandemManager::smallestAndActiveId;
    sim::TandemManager::smallestAndActiveId = 7;
    room.playerSelectLightFactorDic[7] = std::vector<int32_t>{1, 2, 3};
    room.playerSelectLightFactorDic[8] = std::vector<int32_t>{1, 2, 3, 4, 5};
    struct Case {
        std::vector<int32_t> chosen;
        int difficulty;
        std::string rewards;
    };
    const Case cases[] = {
        {{0}, 0, "B%%"},     // chooser's three factors: bucket 10
        {{0, 1}, 0, "C%%"},  // the room's five: bucket 20, two maps
        {{0, 1}, 1, "D%%"},
    };
    for (const Case& c : cases) EXPECT_EQ(room.hooks.routeCardRewards(room, 5, c.chosen, c.difficulty), c.rewards) << c.rewards;
    room.playerSelectLightFactorDic.erase(7);
    EXPECT_EQ(room.hooks.routeCardRewards(room, 5, {0}, 0), "A%%") << "a chooser without factors: bucket 0";
    sim::TandemManager::smallestAndActiveId = chooser;
    config::BigMapTypeCardRandomConfig::LoadInstance("");
}

}  // namespace
}  // namespace battle::bigmap
