// Connection states and the AI takeover of a player's character.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/characters/PlayerConnection.h"
#include "common/LogCapture.h"

namespace battle::test {
namespace {

using sim::FP;

// Stands in for the takeover AI and keeps what the controller tells it: the tree paths in order,
// so repeated or surplus loads show, and the last active flag.
class RecordingAI final : public ITakeoverAI {
public:
    std::vector<std::string> trees;
    bool active = false;
    void SetAITree(const std::string& path) override { trees.push_back(path); }
    void SetAIActive(bool a) override { active = a; }
};

// Sums of this tick hit 1 s and 5 s exactly, so the tests can check both sides of a limit without
// rounding noise.
const FP kTick = FP(1) / FP(8);  // exact in binary: 8 ticks make 1 s

class PlayerConnectionTest : public ::testing::Test {
protected:
    testcommon::LogCapture log_;
    RecordingAI ai_;
    // Declared after ai_, whose address it holds, and therefore destroyed before it.
    PlayerConnectionController c_{&ai_, nullptr, "OfflinePlayerAITree", false};
};

// Both limits are exclusive. Eight ticks are 1.0 s and still Normal; the ninth makes 1.125 s and
// Offline. With 31 more the total is 40 ticks or 5.0 s, still Offline; the next one makes 5.125 s
// and starts the takeover. One connected tick undoes it all, including the summed time.
TEST_F(PlayerConnectionTest, DisconnectedPlayerIsTakenOverAfterFiveSecondsAndReturns) {
    c_.Start(PlayerConnection::Normal);
    for (int i = 0; i < 8; ++i) c_.UpdateConnection(false, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::Normal);  // exactly 1 s
    c_.UpdateConnection(false, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::Offline);
    for (int i = 0; i < 31; ++i) c_.UpdateConnection(false, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::Offline);  // exactly 5 s
    EXPECT_FALSE(c_.isHandUp());
    c_.UpdateConnection(false, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::OfflineHandUp);
    EXPECT_TRUE(c_.isHandUp());
    EXPECT_TRUE(ai_.active);
    EXPECT_EQ(ai_.trees, std::vector<std::string>{"Assets.Resources.AITree.PlayerAITree.OfflinePlayerAITree.asset"});
    c_.UpdateConnection(true, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::Normal);
    EXPECT_FALSE(c_.isHandUp());
    EXPECT_FALSE(ai_.active);
    EXPECT_EQ(c_.disconnectTotalTime.RawValue(), 0);
}

TEST_F(PlayerConnectionTest, BackWithinFiveSecondsNeedsNoTakeoverAndKickOutLasts) {
    c_.Start(PlayerConnection::Normal);
    // 32 ticks are 4 s: long enough to be Offline, too short for the AI to load a tree.
    for (int i = 0; i < 32; ++i) c_.UpdateConnection(false, kTick);
    c_.UpdateConnection(true, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::Normal);
    EXPECT_TRUE(ai_.trees.empty());
    c_.KickOut();
    EXPECT_TRUE(ai_.active);
    // A working connection ends an Offline state but not a KickOut.
    c_.UpdateConnection(true, kTick);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::KickOut);
    EXPECT_TRUE(c_.isHandUp());
}

TEST_F(PlayerConnectionTest, CommandModePlaysOnlyAfterASecondWithoutInput) {
    c_.Start(PlayerConnection::Normal);
    c_.SetCommandHandUpMode(true, "Hunter");
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::HandUp);
    EXPECT_TRUE(ai_.active);
    EXPECT_EQ(ai_.trees.back(), "Assets.Resources.AITree.PlayerAITree.Hunter.asset");

    PlayerInputRecord moving;
    moving.move = sim::TDVector2(FP(1), FP(0));
    PlayerInputRecord idle;
    idle.move = sim::TDVector2(FP::MaxValue, FP::MaxValue);  // absent
    // The absence marks differ from the last ticks of 0 passed below, yet must not count as new
    // input.
    idle.uiSelectTick = idle.otherMessageTick = 2147483647;
    c_.IdleTest(moving, 0, 0, FP(10));
    EXPECT_FALSE(ai_.active);
    c_.IdleTest(idle, 0, 0, FP(10) + FP(9) / FP(10));
    EXPECT_FALSE(ai_.active);
    // Exactly 1 s after the input at 10 the AI plays again, so this limit is inclusive, unlike the
    // connection limits.
    c_.IdleTest(idle, 0, 0, FP(11));
    EXPECT_TRUE(ai_.active);
    PlayerInputRecord message = idle;
    message.otherMessageTick = 5;
    // Tick 5 differs from the last handled tick 4, so it counts as input at time 12. At 13 the
    // last handled tick is 5 as well, and the idle second since 12 is complete.
    c_.IdleTest(message, 0, 4, FP(12));  // a new other message is input
    EXPECT_FALSE(ai_.active);
    c_.IdleTest(message, 0, 5, FP(13));  // the same one again is not
    EXPECT_TRUE(ai_.active);
}

TEST_F(PlayerConnectionTest, RoomStatesAiAndNoAiController) {
    c_.Start(PlayerConnection::AI);
    EXPECT_EQ(c_.playerConnectionState, PlayerConnection::AI);
    EXPECT_TRUE(c_.isCommandHandUp);
    // Without an AI controller the command mode is refused. A kick-out still changes the state,
    // but the character does not count as handed up because nothing could play it.
    PlayerConnectionController none(nullptr, nullptr, "T", false);
    none.SetCommandHandUpMode(true, "T");
    EXPECT_FALSE(none.isCommandHandUp);
    none.KickOut();
    EXPECT_EQ(none.playerConnectionState, PlayerConnection::KickOut);
    EXPECT_FALSE(none.isHandUp());
}

}  // namespace
}  // namespace battle::test
