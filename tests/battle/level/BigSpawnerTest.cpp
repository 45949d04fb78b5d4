// Big-map spawners by life type on two peers: rounds with bosses that end after their steps, the
// groups of a clear-to-continue spawner, and the rows that used to keep a spawner forever.
#include "LevelPeers.h"
#include "battle/level/BigAIBornItem.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"

namespace battle::level::test {
namespace {

// ID, delay, life type, life time, interval, steps per group, group pause, draw type, chances,
// entries, rounds, groups per round, bosses, boss pauses, wave sizes, boss every n-th wave.
const char* kBigRows =
    "Big_Rounds$200$2$-1$200$2$200$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$2$2$BigItem_Grass_Boss$200$$0\n"
    "Big_NoSteps$200$2$-1$200$0$200$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$2$2$BigItem_Grass_Boss$200$$0\n"
    "Big_TooManyRounds$200$2$-1$200$1$200$0$1000$BigItem_Grass_Wave1$3$1$BigItem_Grass_Boss$200$$0\n"
    "Big_Clear$200$1$-1$200$3$0$0$1000$BigItem_Grass_Boss$0$0$$$$0\n";

class BigSpawners : public LevelPeers {
protected:
    std::string ReplaceBigAIBorn(const std::string& id) override {
        const auto it = replace.find(id);
        return it == replace.end() ? id : it->second;
    }

    void SetUp() override {
        LevelPeers::SetUp();
        config::BigAIBornConfig::LoadInstance(kBigRows);
        battle::test::LoadSample<config::BigAIBornItemConfig>("BigAIBornItemConfig");
        for (const char* name : {"Monster_Bat", "Monster_SlimeBig", "Boss_SlimeKing"}) {
            engine::GameObject& t = world.World().CreateTemplate(name);
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<BaseStateManager>();
            t.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
            templates[name] = &t;
        }
    }

    void StartWith(const std::string& id) {
        Start([this, id](Peer& p, engine::Scene& scene) {
            engine::GameObject& s = Add(p, scene, "Big", TDVector2(FP(0), FP(0)));
            s.AddComponent<BigAIBornItem>().addCheckDestroyObj.Connect([this, &p](engine::GameObject& o) {
                if (o.Name().rfind("Boss_SlimeKing", 0) == 0) bossTicks[&p].push_back(TandemManager::Ticks());
            });
            s.AddComponent<BuilderCreateSerializeData>().Set("BigAIBornConfig", id);
            for (int group : {1, 2, 3}) {
                engine::GameObject& point = world.World().CreateObject(std::to_string(group), scene);
                point.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(group * 4), FP(0)));
                point.SetParent(&s);
            }
        });
    }

    // Steps made so far, read while the spawner lives.
    int Steps(Peer& p) {
        auto* s = p.Get<BigAIBornItem>("Big");
        return s ? s->BornRounds : -1;
    }

    std::function<void(Peer&, int)> play;
    std::map<std::string, std::string> replace;
    std::map<Peer*, std::vector<int>> bossTicks;
};

// Regression (twice): the step accounting read the row the scene names instead of its
// replacement, and a row with no steps per group kept the spawner forever.
TEST_F(BigSpawners, RoundsEndAfterTheirStepsWithABossPerRoundOnTheReplacedRow) {
    replace["Big_NoSteps"] = "Big_Rounds";
    StartWith("Big_NoSteps");
    int lastSteps = 0;
    for (int t = 50; t <= 800 && Steps(A()) != -1; t += 50) {
        RunTo(t);
        if (Steps(A()) != -1) lastSteps = Steps(A());
    }
    EXPECT_EQ(A().Get<BigAIBornItem>("Big"), nullptr) << "still running after " << lastSteps << " steps";
    ASSERT_EQ(bossTicks[&a].size(), 2u);
    EXPECT_EQ(bossTicks[&a], bossTicks[&b]);
    // The spawner stopped listening for early waves when it ended: a raise with another
    // argument type finds no listener to refuse it.
    EXPECT_NO_THROW(core::EventDispatcher::Instance().Dispatcher(BigAIBornItem::kClearMonsterGetTime, 7));
}

TEST_F(BigSpawners, RowWithoutStepsPerGroupEndsAtItsFirstStep) {
    StartWith("Big_NoSteps");
    RunTo(40);
    EXPECT_EQ(A().Get<BigAIBornItem>("Big"), nullptr);
    EXPECT_TRUE(LivingMonsters().empty());
}

// Regression: drawing distinct entries for more rounds than the row can give never ended.
TEST_F(BigSpawners, MoreRoundsThanEntriesRunWithWhatTheDrawGave) {
    StartWith("Big_TooManyRounds");
    RunTo(5);
    BigAIBornItem* s = A().Get<BigAIBornItem>("Big");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->roundIndexList, (std::vector<int>{0}));
}

TEST_F(BigSpawners, ClearedGroupBringsTheNextUntilAllAreDone) {
    play = [](Peer&, int tick) {
        if (tick % 40 == 0) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, false);
        }
    };
    script = [this](Peer& p, int tick) { play(p, tick); };
    StartWith("Big_Clear");
    RunTo(300);
    EXPECT_EQ(bossTicks[&a].size(), 3u);
    EXPECT_EQ(A().Get<BigAIBornItem>("Big"), nullptr);
    EXPECT_EQ(bossTicks[&a], bossTicks[&b]);
}

}  // namespace
}  // namespace battle::level::test
