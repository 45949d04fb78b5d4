// The wave-defence clock on two peers with no HUD: it starts with the spawner, loses the run once
// when a wave's time runs out and reaches the win when every wave is cleared, on the same ticks
// on both peers.
#include <algorithm>

#include "LevelPeers.h"
#include "battle/ai/CampManager.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/level/DreamWaveCounters.h"
#include "battle/level/DreamWaveTimer.h"
#include "config/tables/BigAIBornConfig.h"
#include "config/tables/BigAIBornItemConfig.h"

namespace battle::level::test {
namespace {

// 0.2 s of preparation, waves of 20 steps of 0.2 s (4 s), two waves of sizes 3 and 2, a boss
// every second wave with 0.1 s extra.
const char* kDreamWaveRows =
    "Dream_Waves$200$3$-1$200$20$0$0$500;500$BigItem_Grass_Wave1;BigItem_Grass_Wave2$2$1$BigItem_Grass_Boss$100$3;2$2\n";

using Phase = DreamWaveTimer::Phase;

class DreamWaves : public LevelPeers {
protected:
    // Rows and templates are loaded here, while the peers start later in PlayWaves, so a test can
    // still change settings such as monsterBuffs in between.
    void SetUp() override {
        LevelPeers::SetUp();
        sceneNames = {"DreamDramaMap_A", "DreamDramaMap_B"};
        config::BigAIBornConfig::LoadInstance(kDreamWaveRows);
        battle::test::LoadSample<config::BigAIBornItemConfig>("BigAIBornItemConfig");
        for (const char* name : {"Monster_Bat", "Monster_SlimeBig", "Boss_SlimeKing"}) {
            engine::GameObject& t = world.World().CreateTemplate(name);
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<BaseStateManager>();
            // All three templates share the Slime property row; they differ by name alone.
            t.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
            templates[name] = &t;
        }
    }

    // Both peers play the waves; every living monster dies on each of `kills`.
    void PlayWaves(std::vector<int> kills) {
        // Kept in a member because the script runs long after this call has returned, when the
        // parameter is gone.
        killTicks = std::move(kills);
        script = [this](Peer& p, int tick) {
            if (DreamWaveTimer* clock = DreamWaveTimer::Find()) {
                auto& seen = phases[&p];
                // Stores a phase only when it differs from the last one, with the tick it was
                // first seen on, so the list is the sequence of changes.
                if (seen.empty() || seen.back().second != clock->CurrentPhase()) seen.emplace_back(tick, clock->CurrentPhase());
            }
            // Comes after the recording, so phases are followed on every scripted tick and not
            // just on those that kill.
            if (std::find(killTicks.begin(), killTicks.end(), tick) == killTicks.end()) return;
            for (PropertyHolder* m : LivingMonsters()) {
                // The enemies' camp, which the test's templates do not give.
                m->GetGameObject().SetLayer(static_cast<int>(ai::CampName::Camp_2));
                m->DestroyProperty(true, false);
            }
        };
        Start([this](Peer& p, engine::Scene& scene) {
            engine::GameObject& s = Add(p, scene, "Big", TDVector2(FP(0), FP(0)));
            s.AddComponent<BigAIBornItem>();
            s.AddComponent<BuilderCreateSerializeData>().Set("BigAIBornConfig", "Dream_Waves");
            for (int group : {1, 2, 3}) {
                engine::GameObject& point = world.World().CreateObject(std::to_string(group), scene);
                point.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(group * 4), FP(0)));
                point.SetParent(&s);
            }
        });
    }

    // Activates the peer before the lookup and leaves it active, so a DreamWaveCounters read that
    // follows is made with that peer active. Throws when there is no clock, as it returns a
    // reference.
    DreamWaveTimer& Clock(Peer& p) {
        p.manager->Activate();
        DreamWaveTimer* clock = DreamWaveTimer::Find();
        if (clock == nullptr) throw std::runtime_error("no wave clock");
        return *clock;
    }

    void ExpectPeersAgree() {
        EXPECT_EQ(phases[&a], phases[&b]);
        EXPECT_EQ(a.gameOvers, b.gameOvers);
        EXPECT_EQ(a.music, b.music);
        const DreamWaveTimer& ca = Clock(a);
        // The values of a are copied before Clock(b) switches the active peer; reading the
        // counters after the switch would compare b with itself. On return b is the active peer.
        const std::int64_t endA = ca.EndTime.RawValue();
        const int roundsA = ca.Rounds;
        const int dreamRoundsA = DreamWaveCounters::Instance().DreamRounds;
        const DreamWaveTimer& cb = Clock(b);
        EXPECT_EQ(cb.EndTime.RawValue(), endA);
        EXPECT_EQ(cb.Rounds, roundsA);
        EXPECT_EQ(DreamWaveCounters::Instance().DreamRounds, dreamRoundsA);
    }

    std::vector<int> killTicks;
    std::map<Peer*, std::vector<std::pair<int, Phase>>> phases;
};

TEST_F(DreamWaves, AWaveNobodyClearsEndsTheRunOnceOnTheSameTickOnBothPeers) {
    PlayWaves({});
    // The first wave times out near tick 210, so the run goes on long enough for a repeated
    // timeout to show up.
    RunTo(700);
    ASSERT_EQ(a.gameOvers.size(), 1u) << "a second timeout calls no second game over";
    ExpectPeersAgree();
    ASSERT_GE(phases[&a].size(), 2u);
    EXPECT_EQ(phases[&a][0].second, Phase::Preparing);
    EXPECT_EQ(phases[&a][1].second, Phase::Wave);
    // The wave's 4 s after the 0.2 s of preparation.
    const int waveStart = phases[&a][1].first;
    // 4 s are 200 ticks of 0.02 s. With the wave first seen on tick 12, a game over from tick 210
    // to 214 passes.
    EXPECT_NEAR(a.gameOvers[0] - waveStart, 200, 2);
    // Makes a active again after ExpectPeersAgree left b active, so the counter check below reads
    // with a active.
    EXPECT_TRUE(Clock(a).GameOverCalled());
    EXPECT_TRUE(DreamWaveCounters::Instance().IsStopBorn);
    EXPECT_TRUE(Clock(a).IsShowGoHomeBtn);
    EXPECT_TRUE(a.music.empty());
}

TEST_F(DreamWaves, ClearedWavesRunToTheWinOnBothPeers) {
    // The one setting, besides the kill ticks, that differs from the last test, where the kill at
    // tick 40 clears nothing.
    monsterBuffs = 1;
    // One kill tick for each wave, both well before that wave's 200 ticks run out.
    PlayWaves({40, 200});
    RunTo(300);
    ExpectPeersAgree();
    EXPECT_TRUE(a.gameOvers.empty());
    EXPECT_EQ(a.music, (std::vector<std::string>{"gameWin"}));
    std::vector<Phase> order;
    for (const auto& [tick, phase] : phases[&a]) order.push_back(phase);
    // Only the order is checked here; the ticks were already compared between the peers.
    EXPECT_EQ(order, (std::vector<Phase>{Phase::Preparing, Phase::Wave, Phase::Preparing, Phase::Wave, Phase::Finished}));
    const DreamWaveTimer& clock = Clock(a);
    EXPECT_FALSE(clock.IsTrigger);
    EXPECT_TRUE(clock.IsShowGoHomeBtn);
    EXPECT_EQ(DreamWaveCounters::Instance().DreamRounds, 2);
}

TEST_F(DreamWaves, MonstersWithoutTheCheckBuffClearNothing) {
    PlayWaves({40});
    // Stops well before the timeout near tick 210, so a last phase of Wave means that the kill at
    // tick 40 did not clear it.
    RunTo(120);
    ExpectPeersAgree();
    // Must be fatal, as calling back() on an empty list is undefined.
    ASSERT_FALSE(phases[&a].empty());
    EXPECT_EQ(phases[&a].back().second, Phase::Wave);
}

}  // namespace
}  // namespace battle::level::test
