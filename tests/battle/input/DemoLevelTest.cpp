// The first demo level from its scene file on two peers: its spawners bring the waves of their
// rows and its clean-up trigger opens the warp gate where the file puts it, the same on both.
#include <cstdint>
#include <map>

#include "DemoLevelPeers.h"

namespace battle::level::test {
namespace {

TDVector2 At(int x, int y) { return TDVector2(FP(x), FP(y)); }

std::map<std::string, int> LivingByRow() {
    std::map<std::string, int> out;
    for (PropertyHolder* m : LivingMonsters()) ++out[m->propertyConfigId];
    return out;
}

class DemoLevel1 : public DemoLevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        LoadScene("Demo_Level1");
    }
};

TEST_F(DemoLevel1, TheSceneFilePlacesTheLevelAndItsSpawnersBringTheRowsWaves) {
    std::map<Peer*, std::vector<std::int64_t>> traces;
    script = [&traces](Peer& p, int tick) {
        if (tick % 20 == 0) {
            for (std::int64_t v : MonsterTrace()) traces[&p].push_back(v);
        }
    };
    StartLevel();
    Peer& p = A();
    EXPECT_EQ(NextSceneOf(p.manager->GetGameObject()), "Demo_Level2");
    EXPECT_EQ(p.Get<sim::TDTransform2D>("SlimeSpawner")->position(), At(6, 2));
    EXPECT_EQ(p.Get<sim::TDTransform2D>("LevelEnd")->position(), At(12, 0));
    EXPECT_EQ(p.Get<sim::TDTransform2D>("Chest")->position(), At(0, -5));

    // Slimes at 1, 5 and 9 s, bats at 2 and 6 s; two players add one to every group.
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(3 * second);
    EXPECT_EQ(LivingByRow(), (std::map<std::string, int>{{"Slime", 2}, {"Wolf", 2}}));
    RunTo(10 * second);
    EXPECT_EQ(LivingByRow(), (std::map<std::string, int>{{"Slime", 6}, {"Wolf", 4}}));
    b.manager->Activate();
    EXPECT_EQ(LivingByRow(), (std::map<std::string, int>{{"Slime", 6}, {"Wolf", 4}}));
    EXPECT_FALSE(traces[&a].empty());
    EXPECT_EQ(traces[&a], traces[&b]);
}

TEST_F(DemoLevel1, TheLastMonsterDeadOpensTheGateAtTheLevelEnd) {
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    script = [second](Peer&, int tick) {
        if (tick == 10 * second) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, true);
        }
    };
    StartLevel();
    RunTo(10 * second - 1);
    EXPECT_EQ(A().triggers->warpGate(), nullptr);
    RunTo(12 * second);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        engine::GameObject* gate = p->triggers->warpGate();
        ASSERT_NE(gate, nullptr);
        EXPECT_EQ(gate->GetComponent<sim::TDTransform2D>()->position(), At(12, 0));
    }
}

}  // namespace
}  // namespace battle::level::test
