// Spawners on simulation time: the extra round after the last character of a group dies, the
// limit of characters alive at once, and a spawner that ends before it could start its extra
// round.
#include <algorithm>

#include "LevelPeers.h"
#include "common/LogCapture.h"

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

// Regression: a spawner naming a missing row threw out of its start, which left every later
// object unstarted, and the next tick updated it without a row (a crash).
TEST_F(Spawners, ASpawnerWithAMissingRowStopsAloneOnBothPeers) {
    sim::test::LogRecorder log;
    Start([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& broken = Add(p, scene, "ABroken", TDVector2(FP(10), FP(0)));
        broken.AddComponent<AIBornItem>();
        broken.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", "AIBorn_Missing");
        engine::GameObject& good = Add(p, scene, "Spawner", TDVector2(FP(10), FP(0)));
        good.AddComponent<AIBornItem>();
        good.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", "AIBorn_Limit");
    });
    RunTo(200);
    EXPECT_TRUE(log.Contains("AIBorn_Missing 找不到"));
    EXPECT_TRUE(log.Contains("on ABroken"));
    for (Peer* p : {&A(), &b}) {
        p->manager->Activate();
        ASSERT_NE(p->Get<AIBornItem>("ABroken"), nullptr);
        EXPECT_EQ(p->Get<AIBornItem>("ABroken")->createdCount, 0);
        EXPECT_EQ(p->Get<AIBornItem>("Spawner")->createdCount, 2);
    }
}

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

// Regression: 20,000 more characters per player made a group of 20,001 inside one tick.
TEST_F(Spawners, AGroupAboveTheBoundIsLoggedAndCut) {
    testcommon::LogCapture log;
    StartWith("AIBorn_Crowd");
    RunTo(60);
    EXPECT_EQ(A().Get<AIBornItem>("Spawner")->createdCount, 3);  // the row's limit
    const auto entries = log.Entries();
    EXPECT_EQ(std::count_if(entries.begin(), entries.end(), [](const auto& e) {
                  return e.second == "AIBornConfig AIBorn_Crowd: 20001 characters in one group, making 1000";
              }),
              2);  // once on each peer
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

namespace battle::level::test {
namespace {

// A spawner with an aim turns what it makes: towards the aim's target (aim type 0) or as the
// target is turned (any other type); a row with a camp moves it into that camp's layer (camp 3:
// layer 14). Exact raw rotations, alike on both peers.
struct AimCase {
    int aimType;
    TDVector2 target;
    FP targetRotation;
    FP expected;
};

class AimedSpawners : public Spawners, public ::testing::WithParamInterface<AimCase> {};

TEST_P(AimedSpawners, TurnWhatTheyMakeAndTheRowsCampMovesIt) {
    const AimCase c = GetParam();
    Start([&c, this](Peer& p, engine::Scene& scene) {
        engine::GameObject& target = Add(p, scene, "Target", c.target);
        target.GetComponent<sim::TDTransform2D>()->SetRotation(c.targetRotation);
        engine::GameObject& s = Add(p, scene, "Spawner", TDVector2(FP(10), FP(0)));
        auto& aim = s.AddComponent<AimToTarget>();
        aim.aimType = c.aimType;
        aim.tdTransform2D = engine::Ref<sim::TDTransform2D>(target.GetComponent<sim::TDTransform2D>());
        s.AddComponent<AIBornItem>().aimToTarget = engine::Ref<AimToTarget>(aim);
        s.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", "AIBorn_Aim");
    });
    RunTo(40);
    std::vector<std::pair<std::int64_t, int>> made;
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        for (PropertyHolder* m : LivingMonsters()) {
            made.emplace_back(m->GetGameObject().GetComponent<sim::TDTransform2D>()->rotation().RawValue(),
                              m->GetGameObject().Layer());
        }
    }
    ASSERT_EQ(made.size(), 2u);
    EXPECT_EQ(made[0], std::make_pair(c.expected.RawValue(), 14));
    EXPECT_EQ(made[1], made[0]);
}

INSTANTIATE_TEST_SUITE_P(
    Aims, AimedSpawners,
    ::testing::Values(AimCase{0, TDVector2(FP(10), FP(10)), FP(0), FP::Atan2(FP(10), FP(0)) * FP::Rad2Deg},
                      AimCase{0, TDVector2(FP(0), FP(0)), FP(0), FP::Atan2(FP(0), FP(-10)) * FP::Rad2Deg},
                      AimCase{1, TDVector2(FP(0), FP(5)), FP(30), FP(30)}));

}  // namespace
}  // namespace battle::level::test
