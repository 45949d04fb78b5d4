// The long-map route: the ids a level button's rewards are looked up by, the picks, the stored
// scene of a button and the scene draw with its exclusions.
#include <gtest/gtest.h>

#include <set>

#include "BigMapTestMaps.h"
#include "battle/bigmap/BigMapRoute.h"
#include "config/cards/BigMapCardReward.h"
#include "platform/log/Logger.h"

namespace battle::bigmap {
namespace {

// Keeps the log to exceptions while a test runs. The route functions take the room as an argument,
// so there is no other state to prepare except the tables a test loads.
class BigMapRoute : public ::testing::Test {
protected:
    void SetUp() override { engine::Logger::SetFilter(engine::LogType::Exception); }
    void TearDown() override { engine::Logger::SetFilter(engine::LogType::Log); }
};

TEST_F(BigMapRoute, IdsCountTheGameTypeDifficultyMapsAndLightFactors) {
    // One row per rule of the id. An unset optional means the room holds no such value, which
    // differs from an empty list.
    struct Case {
        const char* name;
        int level, gameType, difficulty;
        std::vector<int> maps;
        std::optional<std::vector<int32_t>> arbiter, room;
        int id;
    };
    // The id is level + 1000 * game type + 100 * difficulty + 100000 * number of maps + a part for
    // the light factors. "Example" gives 3 + 2000 + 100 + 200000 + 10 = 202113. The rows past the
    // bounds each have one term of 3 billion, more than a 32-bit int holds, while "AtTheBounds"
    // reaches 1010002001 and still fits.
    const std::vector<Case> cases = {
        {"Example", 3, 2, 1, {4, 7}, std::nullopt, std::vector<int32_t>{1, 2, 3, 4}, 3 + 2000 + 100 + 200000 + 10},
        {"PlainBoss", 4, 1, 0, {}, std::nullopt, std::nullopt, 1004},
        {"NoMapsCountsOne", 1, 2, 0, {}, std::nullopt, std::vector<int32_t>{1, 2, 3, 4, 5}, 1 + 2000 + 100000 + 20},
        {"OneMapUsesTheArbitersFactors", 1, 2, 0, {3}, std::vector<int32_t>{1, 2, 3}, std::vector<int32_t>{1}, 102011},
        {"OneMapArbiterWithout", 1, 2, 0, {3}, std::nullopt, std::vector<int32_t>{1, 2, 3, 4, 5}, 102001},
        // Regression: room values any member writes overflowed the int id; past their bounds no id.
        {"DifficultyPastTheBound", 1, 1, 30000000, {}, std::nullopt, std::nullopt, config::kNoBigMapRewardKey},
        {"GameTypePastTheBound", 1, 3000000, 0, {}, std::nullopt, std::nullopt, config::kNoBigMapRewardKey},
        {"SpecialEntriesPastTheBound", 1, 2, 0, std::vector<int>(30000, 1), std::nullopt, std::nullopt, config::kNoBigMapRewardKey},
        {"AtTheBounds", 1, 2, 100000, std::vector<int>(10000, 1), std::nullopt, std::nullopt, 1 + 2000 + 10000000 + 1000000000},
    };
    for (const auto& c : cases) {
        RouteRoom room;
        room.gameType = c.gameType;
        room.difficulty = c.difficulty;
        room.arbiterLightFactors = c.arbiter;
        room.lightFactor = c.room;
        // The map list is passed separately from the room; in these rows its length matters for
        // the id.
        EXPECT_EQ(NewBigMapNotification::ConfigId(c.level, c.maps, room), c.id) << c.name;
    }
}

TEST_F(BigMapRoute, TheConfigurationLooksUpThreeIdsTenThousandApart) {
    // Level 4 with game type 1 has the id 1004. The other two rows lie 10000 and 20000 above it,
    // and each row supplies one of the three parts joined by percent signs.
    config::BigMapTypeCardRandomConfig::LoadInstance("1004$$A\n11004$$B\n21004$1000$C\n");
    RouteRoom room;
    room.gameType = 1;
    engine::Random rng(5);
    EXPECT_EQ(NewBigMapNotification::GetConfing(4, {}, room, rng), "A%B%C");
    // Level 3 gives 1003, which has no row. The separators stay, so a reader can still split the
    // text into three parts.
    EXPECT_EQ(NewBigMapNotification::GetConfing(3, {}, room, rng), "%%") << "no rows: every part empty";
    room.difficulty = 30000000;
    // The refused id has to behave like a missing row and not reach the table as an overflowed
    // number.
    EXPECT_EQ(NewBigMapNotification::GetConfing(4, {}, room, rng), "%%") << "past the bounds: no id";
}

TEST_F(BigMapRoute, AStoredSceneIsTheButtonsOwn) {
    RouteRoom room;
    // A room without any stored list gives an empty name, the same answer as a list without a
    // match.
    EXPECT_EQ(NewBigMapNotification::GetRoomCustomScene(room, 1, 2), "");
    // An entry is two numbers and a scene. (1, 2) occurs twice to show that the first match wins,
    // and the last two entries are malformed to show that they are passed over without an
    // exception.
    room.randomSceneConfig = std::vector<std::string>{"0|0|Scene_A", "1|2|Scene_B", "1|2|Scene_C", "x|2|Scene_D", "bad"};
    EXPECT_EQ(NewBigMapNotification::GetRoomCustomScene(room, 1, 2), "Scene_B");
    EXPECT_EQ(NewBigMapNotification::GetRoomCustomScene(room, 0, 0), "Scene_A");
    EXPECT_EQ(NewBigMapNotification::GetRoomCustomScene(room, 2, 0), "");
}

// The range function is injected, so the test sees the bounds of the draw and picks its result.
TEST_F(BigMapRoute, EnteredScenesLeaveTheDrawWithTheirWeight) {
    config::BigMapConfig::LoadInstance("Route3$S_A;S_B;S_C$500;300;200\n");
    RouteRoom room;
    // Two players keep the exclusions for a lone player out of this test.
    room.lockstepPlayers = 2;
    room.enteredScenes = {"S_B"};
    std::vector<std::pair<int, int>> ranges;
    const auto range = [&](int min, int max) {
        ranges.emplace_back(min, max);
        // With S_B gone, S_A covers 0 to 499 and S_C 500 to 699, so 600 lands on S_C.
        return 600;
    };
    EXPECT_EQ(NewBigMapNotification::GetGoToScene("Route3", room, range), "S_C");
    // The upper bound is 1000 - 300 = 700, and the single entry shows that one draw is enough.
    EXPECT_EQ(ranges, (std::vector<std::pair<int, int>>{{0, 700}}));
}

TEST_F(BigMapRoute, AloneNoPvpSceneAndOnlyTheFirstBoatRaceLeave) {
    // Five equal weights of 200. For a lone player three scenes drop out, leaving S_A and
    // DragonBoat_2 with a total of 400.
    config::BigMapConfig::LoadInstance("Route1$S_PKMode_1;DragonBoat_1;S_A;DragonBoat_2;S_PKMode_2$200;200;200;200;200\n");
    RouteRoom room;
    room.lockstepPlayers = 1;
    std::set<std::string> drawn;
    // Steps of 50 taken modulo 400 fall into both remaining halves several times, so each scene
    // that can be drawn does turn up in the set.
    for (int r = 0; r < 1000; r += 50) {
        drawn.insert(NewBigMapNotification::GetGoToScene("Route1", room, [r](int, int max) { return r % max; }));
    }
    EXPECT_EQ(drawn, (std::set<std::string>{"S_A", "DragonBoat_2"}));
    room.lockstepPlayers = 2;
    room.enteredScenes = {"S_PKMode_1", "DragonBoat_1", "S_A", "DragonBoat_2", "S_PKMode_2"};
    EXPECT_EQ(NewBigMapNotification::GetGoToScene("Route1", room, [](int, int) { return 0; }), "S_PKMode_1")
        << "a used-up row falls back to its first scene";
    // An unknown row is an error of the caller and throws, unlike a used-up row, which still
    // yields a scene.
    EXPECT_THROW(NewBigMapNotification::GetGoToScene("NoSuchRow", room), std::out_of_range);
}

}  // namespace
}  // namespace battle::bigmap
