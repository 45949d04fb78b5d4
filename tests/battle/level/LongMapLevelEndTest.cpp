// Where a level's end leads in a long-map room, on two peers: mid-route the party's route choice
// opens on both and nothing is written; a finished route hands the next scene to the room's long
// map step, after the end-of-map animation when the last map is crossed; a room without a
// long-map row, or of another game type, goes on to the level's own next scene.
#include "LevelPeers.h"

#include <ostream>

namespace battle::level::test {
namespace {

struct LongMapEnd {
    const char* name;
    int gameType;
    int longMapCount;
    int longMapsDrawn;
    int pathIndex;
    bool route;            // the route choice opens
    bool animation;        // the end-of-map animation plays first
    const char* written;   // the next scene the arbitration peer writes (none when the route opens)
};

void PrintTo(const LongMapEnd& end, std::ostream* os) { *os << end.name; }

const LongMapEnd kEnds[] = {
    {"MidRoute", 2, 2, 1, 3, true, false, nullptr},
    {"RouteOverMapsLeft", 2, 2, 1, -1, false, false, ""},
    {"RouteOverLastMap", 2, 2, 2, -1, false, true, ""},
    {"NoLongMapRow", 2, -1, 0, 0, false, false, "Grass_Level_2"},
    {"OtherGameType", 0, 2, 1, 3, false, false, "Grass_Level_2"},
};

constexpr int kAnimationSeconds = 5;

class LongMapLevelEnd : public LevelPeers, public ::testing::WithParamInterface<LongMapEnd> {
protected:
    int GameType() override { return GetParam().gameType; }
    int BigMapPathIndex() override { return GetParam().pathIndex; }
    int LongMapsDrawn() override { return GetParam().longMapsDrawn; }
    int LongMapCount() override { return GetParam().longMapCount; }
    FP ShowLongMapEndAnimation() override {
        Current()->uiCalls.push_back("animation " + std::to_string(TandemManager::Ticks()));
        return FP(kAnimationSeconds);
    }
    void ShowRoutePanel(std::function<void(const std::string& scene)> enter) override {
        (void)enter;
        Current()->uiCalls.push_back("route " + std::to_string(TandemManager::Ticks()));
    }
    void ChangeSceneInGame(const LevelChange& change) override {
        LevelPeers::ChangeSceneInGame(change);
        writeTicks[Current()].push_back(TandemManager::Ticks());
    }
    std::map<Peer*, std::vector<int>> writeTicks;
};

int TickOf(const std::string& call) { return std::stoi(call.substr(call.find(' ') + 1)); }

TEST_P(LongMapLevelEnd, TheLevelsEndLeadsWhereTheRoomStands) {
    const LongMapEnd& c = GetParam();
    PlayerDataSerializeUtil::Init({});
    Start([](Peer& p, engine::Scene&) { p.manager->GetGameObject().AddComponent<SceneSerializeData>().Set("AutoChangeScene", "1000"); });
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(second * (kAnimationSeconds + 3));

    EXPECT_EQ(a.uiCalls, b.uiCalls) << "the same panels on the same ticks";
    EXPECT_EQ(a.events, b.events);
    EXPECT_TRUE(b.roomWrites.empty()) << "only the arbitration peer writes";
    std::vector<std::string> kinds;
    for (const std::string& call : a.uiCalls) kinds.push_back(call.substr(0, call.find(' ')));
    std::vector<std::string> expected;
    if (c.animation) expected.push_back("animation");
    if (c.route) expected.push_back("route");
    EXPECT_EQ(kinds, expected);

    int passTick = -1;
    for (const auto& [tick, event] : a.events) {
        if (event == events::kLevelPass && passTick < 0) passTick = tick;
    }
    ASSERT_GE(passTick, second) << "the level passes once its timed end came";
    if (c.written == nullptr) {
        EXPECT_TRUE(a.roomWrites.empty()) << "the route's choice moves the room on";
        ASSERT_EQ(a.uiCalls.size(), 1u);
        EXPECT_EQ(TickOf(a.uiCalls[0]), passTick);
        return;
    }
    ASSERT_EQ(a.roomWrites.size(), 1u);
    EXPECT_EQ(a.roomWrites[0].nextScene, c.written);
    EXPECT_EQ(a.roomWrites[0].players.size(), 2u);
    EXPECT_EQ(writeTicks[&a], std::vector<int>{passTick});
    if (c.animation) {
        // The level changes only after the animation's length.
        const int wait = passTick - TickOf(a.uiCalls[0]);
        EXPECT_GE(wait, second * kAnimationSeconds);
        EXPECT_LE(wait, second * kAnimationSeconds + 1);
    }
}

INSTANTIATE_TEST_SUITE_P(Rooms, LongMapLevelEnd, ::testing::ValuesIn(kEnds),
                         [](const ::testing::TestParamInfo<LongMapEnd>& end) { return std::string(end.param.name); });

}  // namespace
}  // namespace battle::level::test
