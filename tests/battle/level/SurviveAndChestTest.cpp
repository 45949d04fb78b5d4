// Survival challenges (timed and kill mode) and the sky-battle chest on two peers.
#include "LevelPeers.h"
#include "config/tables/AffixationConfig.h"
#include "platform/engine/Scene.h"

namespace battle::level::test {
namespace {

// Each test starts a level and then sets play. The same closure runs for peer a and peer b, so
// whatever it does must depend only on the peer and the tick it is handed.
class SurviveAndChest : public LevelPeers {
protected:
    // One fixture value answers for both peers, which is what makes the index synced here.
    int SyncedSkyBattleIndex() override { return skyIndex; }

    void SetUp() override {
        LevelPeers::SetUp();
        battle::test::LoadSample<config::AffixationConfig>("AffixationConfig");
        // The closure looks play up at each call instead of copying it, so a test may assign play
        // after Start, and ticks without one do nothing.
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
    }
    // Matches on the start of the name among root objects only. The level's own "Chest" has no
    // "(Clone)" suffix and is left out, so the result holds just the copies, in root order.
    static std::vector<BaseTrigger*> Chests(engine::Scene& scene) {
        std::vector<BaseTrigger*> out;
        for (engine::GameObject* o : scene.Roots()) {
            if (o->Name().rfind("Chest(Clone)", 0) == 0) out.push_back(o->GetComponent<BaseTrigger>());
        }
        return out;
    }
    std::function<void(Peer&, int)> play;
    // Filled while each peer's level is built, because Chests needs the scene after the run is
    // over.
    std::map<Peer*, engine::Scene*> scenes;
    int skyIndex = 4;
};

TEST_F(SurviveAndChest, TimedSurviveWarnsThenOpensTheGateAtItsEnd) {
    Start([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& t = Add(p, scene, "Survive", TDVector2(FP(6), FP(1)));
        t.AddComponent<BaseTrigger>().triggerType = TriggerType::Survive;
        // The time is given in milliseconds: "2000" is the two seconds that the tick bounds below
        // are worked out from.
        t.AddComponent<BuilderCreateSerializeData>().Set("LastTimeKey", "2000");
    });
    play = [](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Survive")->Trigger(*p.Hero(1));
    };
    // The conversion to whole ticks can lose a fraction, so the victory banner is accepted on the
    // computed tick or the one after. The 80 extra ticks in RunTo leave time for the gate to
    // appear.
    const int twoSeconds = (FP(2) / TandemManager::DeltaTime()).AsInt();
    RunTo(20 + twoSeconds + 80);
    ASSERT_EQ(a.banners.size(), 2u);
    EXPECT_EQ(a.banners[0], std::make_pair(20, std::string("Warning!")));
    EXPECT_EQ(a.banners[1].second, "Victory!");
    EXPECT_GE(a.banners[1].first, 20 + twoSeconds);
    EXPECT_LE(a.banners[1].first, 20 + twoSeconds + 1);
    EXPECT_TRUE(A().triggers->isSurvive);
    ASSERT_NE(a.triggers->warpGate(), nullptr);
    // beside the survive trigger: the first free cell of width 1 to the right
    EXPECT_EQ(a.triggers->warpGate()->GetComponent<sim::TDTransform2D>()->position(),
              TDVector2(FP(6) + FP(3) * FP(1) * (FP::One / FP(3)), FP(1)));
    // Banners are pairs of tick and text, so the peers must agree on when each one showed as well
    // as on its words.
    EXPECT_EQ(a.banners, b.banners);
}

TEST_F(SurviveAndChest, KillModeCountsWavesAndWinsWhenAllAreGone) {
    Start([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& s = Add(p, scene, "Spawner", TDVector2(FP(3), FP(0)));
        s.AddComponent<AIBornItem>();
        s.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", "AIBorn_Test");
        engine::GameObject& t = Add(p, scene, "Survive", TDVector2(FP(0), FP(0)));
        t.AddComponent<BaseTrigger>().triggerType = TriggerType::Survive;
        // Type "1" selects kill mode, where the count of 3 takes the place of a duration. The
        // spawner is handed over as an object reference, so it has to exist before the trigger is
        // set up.
        t.AddComponent<BuilderCreateSerializeData>()
            .Set("SurviveTypeKey", "1")
            .Set("SurviveCountKey", "3")
            .SetObjects("CreateObjArray", {&s});
    });
    play = [](Peer& p, int tick) {
        if (tick == 20) {
            EXPECT_TRUE(p.Get<BaseTrigger>("Survive")->Trigger(*p.Hero(1)));
        }
        // Nobody fights in this test. By tick 500 the monsters still alive are destroyed by the
        // script, which leaves 20 ticks for the victory to be noticed.
        if (tick == 500) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, false);
        }
    };
    RunTo(520);
    // Three groups of the spawner: three wave banners, then the victory once all are gone.
    std::vector<std::string> texts;
    for (const auto& [tick, text] : a.banners) texts.push_back(text);
    EXPECT_EQ(texts, (std::vector<std::string>{"生存波次", "生存波次", "生存波次", "Victory!"}));
    EXPECT_EQ(A().triggers->surviveTotal(), 0);
    // The wave counter ends one past the last wave: three banners for waves 1 to 3, then 4.
    EXPECT_EQ(a.triggers->surviveWave(), 4);
    EXPECT_TRUE(a.triggers->isCreatedWarpGate());
    EXPECT_EQ(a.banners, b.banners);
}

// Regression: the chest was chosen by each peer's own sky-battle record, so peers could put
// different chests in the same level; the synced index gives every peer the same one.
TEST_F(SurviveAndChest, SkyBattleChestIsTheSyncedOneAndOnePerPlayer) {
    Start([this](Peer& p, engine::Scene& scene) {
        scenes[&p] = &scene;
        engine::GameObject& guard = Add(p, scene, "Guard", TDVector2(FP(2), FP(0)));
        // The guard is the object the sky trigger watches. Its PropertyHolder is what the script
        // destroys at tick 30 to set the chest off.
        guard.AddComponent<BaseStateManager>();
        guard.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        engine::GameObject& chest = Add(p, scene, "Chest", TDVector2(FP(0), FP(3)));
        chest.AddComponent<BaseTrigger>().triggerType = TriggerType::Treasure;
        // This is the chest's only entry, and the assertions read it back from the copies through
        // entries.front(). Another entry set before it would shift what they look at.
        chest.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "");
        chest.SetActive(false);
        engine::GameObject& sky = Add(p, scene, "Sky", TDVector2(FP(0), FP(0)));
        sky.AddComponent<BaseTrigger>().triggerType = TriggerType::SkyBattleBox;
        sky.AddComponent<BuilderCreateSerializeData>()
            .SetObjects("CheckDestoryObjKey", {&guard})
            .SetObjects("CreateObjArray", {&chest});
    });
    play = [](Peer& p, int tick) {
        if (tick == 30) p.Get<PropertyHolder>("Guard")->DestroyProperty(true, false);
    };
    RunTo(60);
    for (Peer* p : {&a, &b}) {
        const auto chests = Chests(*scenes[p]);
        ASSERT_EQ(chests.size(), 2u);
        for (std::size_t i = 0; i < 2; ++i) {
            // The order of the copies matters: the first is visible to player 1 and the second to
            // player 2, with the same content in both.
            EXPECT_EQ(chests[i]->canSeePlayerIndex, static_cast<int>(i) + 1);
            EXPECT_EQ(chests[i]->builderCreateSerializeData()->entries.front().value, std::optional<std::string>("SkyBox_Gold"));
        }
    }
    EXPECT_EQ(A().Get<BaseTrigger>("Sky"), nullptr);
}

}  // namespace
}  // namespace battle::level::test
