// Spawners on simulation time: the extra round after the last character of a group dies, the
// limit of characters alive at once, and a spawner that ends before it could start its extra
// round.
#include "LevelPeers.h"

namespace battle::level::test {
namespace {

class Spawners : public LevelPeers {
protected:
    void StartWith(const std::string& row) {
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
        Start([this, row](Peer& p, engine::Scene& scene) {
            // The level manager's extra-round table: always nextRoundNum more.
            LevelManager& levels = p.manager->GetGameObject().AddComponent<LevelManagerHost>().manager;
            levels.aiBornAddRoundNum = std::vector<int>{nextRoundNum};
            levels.aiBornItemAddRoundProbability = std::vector<int>{1000};
            engine::GameObject& s = Add(p, scene, "Spawner", TDVector2(FP(10), FP(0)));
            s.AddComponent<AIBornItem>();
            s.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", row);
        });
    }
    std::function<void(Peer&, int)> play;
};

TEST_F(Spawners, ExtraRoundFollowsTheLastDeathOfTheGroup) {
    nextRoundNum = 2;
    StartWith("AIBorn_More");
    play = [](Peer&, int tick) {
        if (tick == 100) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, false);
        }
    };
    RunTo(120);
    EXPECT_EQ(A().Get<AIBornItem>("Spawner")->createdCount, 1);
    // The body goes 3 s after the death; the extra round comes 1 s after that, once.
    const int fourSeconds = (FP(4) / TandemManager::DeltaTime()).AsInt();
    RunTo(100 + fourSeconds + 10);
    AIBornItem* s = A().Get<AIBornItem>("Spawner");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->createdCount, 3);
    EXPECT_EQ(s->moreRoundNum, 0);
    EXPECT_EQ(LivingMonsters().size(), 2u);
    EXPECT_EQ(a.Get<AIBornItem>("Spawner")->createdCount, b.Get<AIBornItem>("Spawner")->createdCount);
}

// Regression: a spawner whose life ended before its first group waited for an extra round that
// no character could ever start, and never left the level (its clean-up never completed).
TEST_F(Spawners, ExtraRoundWithoutCharactersEndsTheSpawner) {
    nextRoundNum = 2;
    StartWith("AIBorn_Short");
    RunTo(60);
    EXPECT_EQ(A().Get<AIBornItem>("Spawner"), nullptr);
    EXPECT_TRUE(LivingMonsters().empty());
}

TEST_F(Spawners, LimitKeepsAtMostThatManyAlive) {
    StartWith("AIBorn_Limit");
    RunTo(200);
    EXPECT_EQ(A().Get<AIBornItem>("Spawner")->createdCount, 2);
    EXPECT_EQ(LivingMonsters().size(), 2u);
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// A spawner gives each character it makes the row's cards for the number of players (the first
// two of three with two players) and, as the row names a tree of its own, that tree with the
// point it walks to (the spawner's own, without a "MovePos" child): the same on both peers.
TEST_F(Spawners, EachCharacterGetsTheRowsCardsAndItsTreeWithTheTargetPoint) {
    StartWith("AIBorn_Give");
    RunTo(80);
    ASSERT_EQ(LivingMonsters().size(), 1u);
    EXPECT_EQ(a.spawnGifts, (std::vector<std::string>{"cards Card_1 Card_2",
                                                       "tree Assets.Resources.AITree.Test.Give.asset " +
                                                           std::to_string(FP(10).RawValue()) + " 0"}));
    EXPECT_EQ(a.spawnGifts, b.spawnGifts);
}

}  // namespace
}  // namespace battle::level::test
