#pragma once
// Layouts and settings of the adventure map's tests, built in code from forward steps.

#include <string>
#include <vector>

#include "battle/bigmap/BigMapData.h"
#include "battle/bigmap/BigMapGeneration.h"
#include "config/tables/BigMapConfig.h"
#include "config/tables/BigMapTypeCardRandomConfig.h"

namespace battle::bigmap::test {

// A path from `start` taking the given steps (-1, 0, 1).
inline Path Walk(Cell start, const std::vector<int>& steps) {
    Path p{start};
    for (int d : steps) p.push_back(BigMapUtil::NodeMove(p.back(), d));
    return p;
}

// Three paths from (0, 0): the second parts from the first at the fourth cell, the third from
// the second at the seventh;
// levels along them: 1 and 3 on the first, 7 and the boss (4) on the second, 2 on the third.
inline PathLayout SampleLayout() {
    PathLayout l;
    l.paths.push_back(Walk({0, 0}, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    l.paths.push_back(Walk({0, 0}, {0, 0, 0, 1, 1, 0, 0, 0, 0, 0, 0, 0, 0}));
    l.paths.push_back(Walk({0, 0}, {0, 0, 0, 1, 1, 0, -1, -1, -1, 0, 0, 0, 0, 0}));
    const Path& second = l.paths[1];
    const Path& third = l.paths[2];
    l.nodes[l.paths[0][3]] = {0, 1};
    l.nodes[second[6]] = {1, 2};
    l.levels[l.paths[0][6]] = 1;
    l.levels[l.paths[0][11]] = 3;
    l.levels[second[9]] = 7;
    l.levels[second[13]] = 4;
    l.levels[third[11]] = 2;
    return l;
}

inline BigMapSerializeData SampleSettings(std::vector<PathLayout> layouts = {SampleLayout()}) {
    BigMapSerializeData s;
    s.outStaticObjList = {{"Tree", true}, {"Rock", false}};
    s.outStaticObjProbabilityList = {60, 40};
    s.areaStaticObjList = {{"Bush", true}, {"water", false}, {"Flower", false}};
    s.areaStaticObjProbabilityList = {40, 30, 30};
    for (int i = 0; i < 13; ++i) s.waterObjList.push_back({"Water" + std::to_string(i), false});
    s.levelObjList = {{"LevelA", false}, {"LevelB", true}};
    s.levelProbabilityList = {50, 50};
    s.bossObjList = {{"BossPortal", false}};
    for (const auto& l : layouts) s.pathScriptableObject.pathDataList.push_back(EncodePathData(l));
    return s;
}

// Reward rows of the sample: game type 1 at difficulty 0 (row 1001 weighted, 11001 without
// weights, 21001 absent), the boss rows, and game type 1's type 2 and 7.
inline void LoadSampleTables() {
    config::BigMapTypeCardRandomConfig::LoadInstance(
        "1001$300;700$Set_Normal;Set_Elite\n"
        "11001$$Set_First;Set_Second\n"
        "1003$500;500$Set_Elite;\n"
        "1004$$Set_Boss\n"
        "11004$1000$Set_BossTwo\n"
        "1002$200;800$Set_Two;Set_TwoB\n"
        "1007$500;500$Set_Seven;Set_SevenB\n");
    config::BigMapConfig::LoadInstance(
        "BigMapTest1$Test_Level_1;Test_Level_2;Test_PKMode_1$400;300;300\n"
        "BigMapTest2$Test_Time_1$1000\n"
        "BigMapTest3$Test_Elite_1;Test_Elite_2$500;500\n"
        "BigMapTest4$Test_Boss_1$1000\n"
        "BigMapTest7$Test_PKMode_2;Test_Duo_1$500;500\n");
}

inline BigMapRoomInputs SampleRoom(int seed, int players = 2) {
    BigMapRoomInputs r;
    r.firstRandomSeed = seed;
    // Wraps as the room's seeds do (the large seeds of the tables overflow an int).
    r.randomSeed = static_cast<int>(static_cast<unsigned>(seed) * 7u + 1u);
    r.gameType = 1;
    r.difficulty = 0;
    r.playerRoleCount = players;
    return r;
}

}  // namespace battle::bigmap::test
