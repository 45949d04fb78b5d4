// The adventure map's costs: generating the largest map the board allows (paths fanning out over
// the whole fog band, the biggest lakes the settings allow, a level on every fourth cell), beside
// its peer, one plain draw per board cell in the same order; and the walk's cost per tick while
// the players' records repeat, and on the tick that takes a move.

#include <benchmark/benchmark.h>

#include "battle/bigmap/BigMapGeneration.h"
#include "battle/bigmap/BigMapWalk.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/BigMapTypeCardRandomConfig.h"
#include "platform/log/Logger.h"

namespace {

using namespace battle::bigmap;

Path Fan(int targetY) {
    Path p{{0, 0}};
    const int lastX = BigMapBoard::BandMaxX - BigMapBoard::PathStartOffsetX;
    while (p.back().x < lastX) {
        const Cell c = p.back();
        int d = c.y < targetY ? 1 : c.y > targetY ? -1 : 0;
        Cell n = BigMapUtil::NodeMove(c, d);
        if (n.x > lastX) n = BigMapUtil::NodeMove(c, 0);
        if (n.x > lastX) break;
        p.push_back(n);
    }
    return p;
}

PathLayout LargestLayout() {
    PathLayout l;
    for (int y = -BigMapBoard::BandMaxY; y <= BigMapBoard::BandMaxY; y += 4) l.paths.push_back(Fan(y));
    // All paths leave the start together: the start is their junction.
    std::vector<int> all;
    for (int i = 0; i < static_cast<int>(l.paths.size()); ++i) all.push_back(i);
    l.nodes[{0, 0}] = all;
    for (const Path& p : l.paths) {
        for (std::size_t i = 4; i < p.size(); i += 4) {
            if (!l.levels.Contains(p[i])) l.levels[p[i]] = static_cast<int>(1 + i % 4);
        }
        l.levels[p.back()] = 4;
    }
    return l;
}

BigMapSerializeData Settings() {
    BigMapSerializeData s;
    s.outStaticObjList = {{"Tree", true}, {"Rock", false}};
    s.outStaticObjProbabilityList = {60, 40};
    s.areaStaticObjList = {{"Bush", true}, {"water", false}, {"Flower", false}};
    s.areaStaticObjProbabilityList = {30, 40, 30};
    for (int i = 0; i < 13; ++i) s.waterObjList.push_back({"Water" + std::to_string(i), false});
    s.createAreaStaticObjProbability = 100;
    s.layerMin = 5;
    s.layerMax = 5;
    s.levelObjList = {{"LevelA", false}, {"LevelB", true}};
    s.levelProbabilityList = {50, 50};
    s.bossObjList = {{"BossPortal", false}};
    s.pathScriptableObject.pathDataList.push_back(EncodePathData(LargestLayout()));
    return s;
}

void LoadTables() {
    static const bool loaded = [] {
        engine::Logger::SetFilter(engine::LogType::Exception);
        config::BigMapTypeCardRandomConfig::LoadInstance("1001$300;700$A;B\n11001$$C\n1004$$D\n1002$500;500$E;F\n1003$1000$G\n");
        config::BigMapConfig::LoadInstance("BigMapBench1$L1;L2$500;500\nBigMapBench2$L3$1000\nBigMapBench3$L4$1000\nBigMapBench4$B1$1000\n");
        return true;
    }();
    (void)loaded;
}

void BM_GenerateLargestMap(benchmark::State& state) {
    LoadTables();
    const BigMapSerializeData settings = Settings();
    BigMapRoomInputs room;
    room.gameType = 1;
    room.playerRoleCount = 2;
    engine::Random rng;
    int32_t seed = 1;
    for (auto _ : state) {
        BigMapData map;
        room.firstRandomSeed = seed++;
        auto error = GenerateMap(map, settings, room, rng);
        if (error) state.SkipWithError(error->c_str());
        benchmark::DoNotOptimize(map.levelRewardDic.Count());
    }
}
BENCHMARK(BM_GenerateLargestMap);

// The peer: one draw per board cell in the generation's cell order, nothing else.
void BM_PeerOneDrawPerBoardCell(benchmark::State& state) {
    engine::Random rng;
    int32_t seed = 1;
    for (auto _ : state) {
        ByteBoard board = MakeBoard();
        rng.InitState(seed++);
        for (int x = BigMapBoard::MinX; x <= BigMapBoard::MaxX; ++x) {
            for (int y = BigMapBoard::PathMaxY; y >= -BigMapBoard::PathMaxY; --y) board(x, y) = static_cast<std::uint8_t>(rng.Range(0, 100));
        }
        benchmark::DoNotOptimize(board(40, 0));
    }
}
BENCHMARK(BM_PeerOneDrawPerBoardCell);

struct WalkFixture {
    BigMapData map;
    engine::Random rng;
    std::unique_ptr<BigMapWalk> walk;
    std::vector<BigMapCharacter> characters{4};
    std::string local;
    explicit WalkFixture() {
        LoadTables();
        BigMapRoomInputs room;
        room.gameType = 1;
        room.playerRoleCount = 4;
        GenerateMap(map, Settings(), room, rng);
        BigMapWalkServices s;
        s.setLocalOtherMessage = [this](const std::string& m) { local = m; };
        s.smallestAndActiveId = [] { return 1; };
        s.isArbitrationPlayer = [] { return true; };
        s.lockstepPlayers = [] { return std::vector<int>{1, 2, 3, 4}; };
        s.activeSceneName = [] { return std::string("BigMapBench"); };
        walk = std::make_unique<BigMapWalk>(map, s, rng);
        BigMapStart start;
        start.showAnimation = false;
        walk->Begin(start, 0);
        walk->Tick(1000);
        walk->Tick(1300);  // at the start junction, the choices offered
    }
};

// A tick whose records all repeat: each character sees its old tick key.
void BM_WalkTickRepeatedRecords(benchmark::State& state) {
    WalkFixture f;
    int64_t now = 1300;
    const std::string message = f.walk->Offered().empty() ? "7" : f.walk->Offered().front().message;
    for (auto& c : f.characters) c.otherMessageTickKey = 5;
    for (auto _ : state) {
        now += 50;
        f.walk->Tick(now);
        for (int i = 0; i < 4; ++i) f.characters[static_cast<std::size_t>(i)].Read(*f.walk, i + 1, i + 1, 5, message);
    }
}
BENCHMARK(BM_WalkTickRepeatedRecords);

// The tick that takes a move: parsing, the checks, the walk to the next stop and its timer.
void BM_WalkTickTakingAMove(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        WalkFixture f;
        const std::string message = f.walk->Offered().at(1).message;
        state.ResumeTiming();
        f.characters[0].Read(*f.walk, 1, 1, 7, message);
        f.walk->Tick(1350);
        benchmark::DoNotOptimize(f.walk->CommandId());
    }
}
BENCHMARK(BM_WalkTickTakingAMove);

}  // namespace

BENCHMARK_MAIN();
