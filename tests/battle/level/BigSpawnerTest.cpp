// Big-map spawners by life type on two peers: rounds with bosses that end after their steps, the
// groups of a clear-to-continue spawner, and the rows that used to keep a spawner forever.
#include <climits>

#include "LevelPeers.h"
#include "common/LogCapture.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/DreamWaveCounters.h"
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
    "Big_Clear$200$1$-1$200$3$0$0$1000$BigItem_Grass_Boss$0$0$$$$0\n"
    "Big_Waves$200$3$-1$200$20$0$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$2$1$BigItem_Grass_Boss$100$3;2$2\n"
    "Big_HugeRounds$200$2$-1$200$2$200$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$3000000$2$BigItem_Grass_Boss$200$$0\n"
    "Big_HugeSteps$200$2$-1$200$70000$200$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$70000$1$BigItem_Grass_Boss$200$$0\n";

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
                const TDVector2 at = o.GetComponent<sim::TDTransform2D>()->position();
                created[&p].push_back({TandemManager::Ticks(), o.Name().substr(0, o.Name().rfind('_')), at.x.RawValue(), at.y.RawValue()});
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
    struct Created {
        int tick;
        std::string name;
        std::int64_t x, y;
        bool operator==(const Created&) const = default;
    };
    std::map<Peer*, std::vector<Created>> created;
};

// Regression: a missing row threw out of the start and the next tick updated the spawner
// without a row (a crash); the spawner now stops alone and the tick runs on, on both peers.
TEST_F(BigSpawners, AMissingRowStopsTheSpawnerAlone) {
    sim::test::LogRecorder log;
    StartWith("Big_Missing");
    RunTo(100);
    EXPECT_TRUE(log.Contains("Big_Missing 找不到"));
    EXPECT_EQ(Steps(A()), 0);
    b.manager->Activate();
    EXPECT_EQ(Steps(b), 0);
    EXPECT_GE(b.manager->Lockstep()->Ticks(), 100);
}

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

// Regression: 3,000,000 rounds overflowed the draw bound (1000 draws per round) and hung the
// start; 70000 steps per group times 70000 rounds overflowed the step count.
TEST_F(BigSpawners, HugeRoundAndStepCountsStartWithoutOverflow) {
    testcommon::LogCapture log;
    StartWith("Big_HugeRounds");
    RunTo(5);
    BigAIBornItem* s = A().Get<BigAIBornItem>("Big");
    ASSERT_NE(s, nullptr);
    const std::vector<int> rounds = s->roundIndexList;
    EXPECT_EQ(rounds.size(), 2u);
    EXPECT_EQ(s->StepTarget(), 12000000);
    b.manager->Activate();
    EXPECT_EQ(b.Get<BigAIBornItem>("Big")->roundIndexList, rounds);
    const auto entries = log.Entries();
    EXPECT_TRUE(std::any_of(entries.begin(), entries.end(), [](const auto& e) {
        return e.second == "Big: only 2 distinct entries for 3000000 rounds";
    }));
}

TEST_F(BigSpawners, StepCountPastTheIntRangeSaturates) {
    StartWith("Big_HugeSteps");
    RunTo(5);
    BigAIBornItem* s = A().Get<BigAIBornItem>("Big");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->StepTarget(), INT_MAX);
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

// Dream-drama waves: the test plays the wave bar (it opens a wave when the spawner starts and
// the next one once the last is killed). Each wave makes its size and no more, the second (an
// IntervalRound-th wave) brings its boss before its last character, and the spawner ends after
// its steps.
TEST_F(BigSpawners, WavesMakeTheirSizeWithABossEveryIntervalRoundthWave) {
    const std::string brush = BigAIBornItem::kBrushTime;
    const core::EventHandle hud = core::EventDispatcher::Instance().AddListener(brush, [](const core::EventArgs&) {
        DreamWaveCounters::Instance().StartWave(1);
    });
    std::map<Peer*, std::vector<int>> remaining;  // DreamMonsterNum when each wave is killed
    script = [&](Peer& p, int tick) {
        if (tick != 40 && tick != 120) return;
        DreamWaveCounters& waves = DreamWaveCounters::Instance();
        remaining[&p].push_back(waves.DreamMonsterNum);
        for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, false);
        if (waves.DreamRounds == 2) return;  // the last wave
        waves.StartWave(waves.DreamRounds + 1);
        // The wave bar's early-wave event, per peer.
        if (auto* s = p.Get<BigAIBornItem>("Big")) s->ControlBorn(FP::Zero);
    };
    StartWith("Big_Waves");
    RunTo(30);
    // Wave 1 (three characters): the Slimes of the first entry, none of its Bats.
    ASSERT_EQ(created[&a].size(), 3u);
    for (const Created& c : created[&a]) EXPECT_EQ(c.name, "Monster_Slime");
    // Wave 2 (two characters) of the second entry: its boss before the last of them.
    RunTo(100);
    ASSERT_EQ(created[&a].size(), 6u);
    EXPECT_EQ(created[&a][3].tick, 41) << "the early-wave call brings the next step at once";
    EXPECT_EQ(created[&a][3].name, "Monster_Slime");
    EXPECT_EQ(created[&a][4].name, "Boss_SlimeKing");
    EXPECT_EQ(created[&a][5].name, "Monster_Slime");
    EXPECT_EQ(created[&a], created[&b]);
    RunTo(130);
    // Still to kill: the first wave's size, then the second's and its boss.
    EXPECT_EQ(remaining[&a], (std::vector<int>{3, 3}));
    EXPECT_EQ(remaining[&a], remaining[&b]);
    // It ends at its end time, 8 s after the start (2 waves of 20 steps of 0.2 s), although
    // the pauses of the full waves left it short of its 40 steps.
    RunTo(395);
    ASSERT_NE(A().Get<BigAIBornItem>("Big"), nullptr);
    EXPECT_LT(Steps(A()), 40);
    RunTo(405);
    EXPECT_EQ(A().Get<BigAIBornItem>("Big"), nullptr);
    EXPECT_EQ(created[&a].size(), 6u);
    core::EventDispatcher::Instance().RemoveListener(brush, hud);
}

TEST_F(BigSpawners, StoppedWavesStepOnWithoutMakingAnything) {
    const std::string brush = BigAIBornItem::kBrushTime;
    const core::EventHandle hud = core::EventDispatcher::Instance().AddListener(brush, [](const core::EventArgs&) {
        DreamWaveCounters::Instance().StartWave(1);
        DreamWaveCounters::Instance().IsStopBorn = true;
    });
    StartWith("Big_Waves");
    RunTo(60);
    EXPECT_TRUE(created[&a].empty());
    EXPECT_GT(Steps(A()), 5);
    core::EventDispatcher::Instance().RemoveListener(brush, hud);
}

}  // namespace
}  // namespace battle::level::test
