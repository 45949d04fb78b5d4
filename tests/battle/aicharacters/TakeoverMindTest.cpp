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

// The mind's tree travels with the player's carried data under key 6, when the scene carries it.
TEST(TakeoverMind, ItsTreeIsCarriedUnderItsKeyWhenTheSceneAllows) {
    sim::test::TestWorld world;
    engine::Scene& scene = world.AddScene("Carried");
    auto& taken = world.World().CreateObject("Taken", scene).AddComponent<CharacterAIController>();
    taken.SetAITree("Assets.Resources.AITree.Offline.asset");
    std::map<int, std::string> all, none;
    taken.Serialize(all, nullptr);
    taken.Serialize(none, [](int key) { return key != 6; });
    EXPECT_EQ(all, (std::map<int, std::string>{{6, "Assets.Resources.AITree.Offline.asset"}}));
    EXPECT_TRUE(none.empty());

    struct Case {
        std::map<int, std::string> carried;
        bool allowed;
        std::string tree;
    };
    const Case cases[] = {
        {{{6, "Assets.Resources.AITree.Offline.asset"}}, true, "Assets.Resources.AITree.Offline.asset"},
        {{{6, "Assets.Resources.AITree.Offline.asset"}}, false, "Own.asset"},
        {{{6, ""}}, true, "Own.asset"},  // an empty path keeps the template's tree
        {{{5, "Holder"}}, true, "Own.asset"},
    };
    for (const Case& c : cases) {
        auto& next = world.World().CreateObject("Next", scene).AddComponent<CharacterAIController>();
        next.aiTree = "Own.asset";
        next.DeSerialize(c.carried, [&c](int) { return c.allowed; });
        EXPECT_EQ(next.aiTree, c.tree) << c.carried.begin()->second << " allowed " << c.allowed;
    }
}

}  // namespace
}  // namespace battle::ai
