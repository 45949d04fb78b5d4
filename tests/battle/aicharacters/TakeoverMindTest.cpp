// A player character's mind as its connection drives it: no tree and idle while the player plays,
// the connection's tree and thinking once the player has been away long enough, idle again when
// the player is back.
#include <gtest/gtest.h>

#include "battle/aicharacters/CharacterAIController.h"
#include "battle/characters/PlayerConnection.h"
#include "sim/lockstep/LockstepTestWorld.h"

namespace battle::ai {
namespace {

TEST(TakeoverMind, TheConnectionGivesTheMindItsTreeAndTakesItBack) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Takeover");
    auto& mind = world.World().CreateObject("Hero", scene).AddComponent<CharacterAIController>();
    PlayerConnectionController connection(&mind, nullptr, "OfflinePlayerAITree", false);
    connection.Start(PlayerConnection::Normal);
    EXPECT_FALSE(mind.AIActive());
    EXPECT_TRUE(mind.aiTree.empty());

    // Away: offline after a second, taken over after five more.
    connection.UpdateConnection(false, sim::FP(2));
    EXPECT_EQ(connection.playerConnectionState, PlayerConnection::Offline);
    EXPECT_FALSE(mind.AIActive());
    connection.UpdateConnection(false, sim::FP(6));
    EXPECT_EQ(connection.playerConnectionState, PlayerConnection::OfflineHandUp);
    EXPECT_TRUE(mind.AIActive());
    EXPECT_EQ(mind.aiTree, PlayerConnectionController::TreeAssetPath("OfflinePlayerAITree"));

    // Back: the player plays again.
    connection.UpdateConnection(true, sim::FP(1));
    EXPECT_EQ(connection.playerConnectionState, PlayerConnection::Normal);
    EXPECT_FALSE(mind.AIActive());
}

}  // namespace
}  // namespace battle::ai
