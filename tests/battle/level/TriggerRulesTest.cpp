// The firing rules every trigger shares, and the trigger manager's counting and dispatch, on two
// peers: touches are played by the script on fixed ticks or made between blocks on one peer.
#include "LevelPeers.h"
#include "sim/broadphase/FastPhysicsItem.h"

namespace battle::level::test {
namespace {

class TriggerRules : public LevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
    }
    // Banner triggers named after their text, at the origin.
    static BaseTrigger& Banner(TriggerRules& f, Peer& p, engine::Scene& scene, const std::string& text) {
        engine::GameObject& o = f.Add(p, scene, text, TDVector2(FP(0), FP(0)));
        auto& t = o.AddComponent<BaseTrigger>();
        t.triggerType = TriggerType::ShowBanner;
        o.AddComponent<BuilderCreateSerializeData>().Set("BannerTextKey", text).Set("BannerColorKey", "3");
        return t;
    }
    std::function<void(Peer&, int)> play;
};

TEST_F(TriggerRules, OneFiringPerTickTheFirstCharacterWins) {
    Start([this](Peer& p, engine::Scene& scene) { Banner(*this, p, scene, "Once"); });
    RunTo(20);
    Peer& p = A();
    BaseTrigger* t = p.Get<BaseTrigger>("Once");
    ASSERT_NE(t, nullptr);
    // Same tick: the first touch fires (and the banner trigger goes), the second is refused.
    t->triggerType = TriggerType::CreateAndDestroyTrigger;  // stays after its effect
    EXPECT_TRUE(t->Trigger(*p.Hero(1)));
    EXPECT_FALSE(t->Trigger(*p.Hero(2)));
    EXPECT_TRUE(t->isOn);
}

// The gathering box: firing brings the players standing outside it to the one who fired it.
class Gathering : public TriggerRules {
protected:
    void LegalPositions(const SpotSearch& search, sim::LegalPositionCallBack callBack) override {
        std::vector<TDVector2> out;
        for (int i = 0; i < search.count; ++i) out.emplace_back(search.centre.x, search.centre.y + FP(i + 1));
        callBack(out);
    }
};

TEST_F(Gathering, FiringBringsThePlayersOutsideTheBoxNextToTheOneWhoFired) {
    // Hero 2's movement part: his predicted body, where he is predicted, must land with him.
    decorateHero = [](engine::GameObject& o) { o.AddComponent<PlacedBodies>(); };
    Start([this](Peer& p, engine::Scene& scene) {
        BaseTrigger& t = Banner(*this, p, scene, "Gather");
        engine::GameObject& area = Add(p, scene, "ForcePutPlayerTogetherArea", TDVector2(FP(10), FP(0)));
        area.AddComponent<SizeSerialize>().size = TDVector2(FP(4), FP(4));
        area.SetParent(&t.GetGameObject());
    });
    std::map<Peer*, std::vector<std::int64_t>> second;  // hero 2's raw position after each firing
    play = [&second](Peer& p, int tick) {
        if (tick != 200) return;  // after the heroes' own entrances
        PropertyHolder* two = p.Hero(2);
        two->GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(10), FP(1)));  // inside
        p.Get<BaseTrigger>("Gather")->PutPlayerTogetherWhenTrigger(*p.Hero(1));
        second[&p].push_back(two->pos().x.RawValue());
        two->GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(13), FP(0)));  // outside
        p.Get<BaseTrigger>("Gather")->PutPlayerTogetherWhenTrigger(*p.Hero(1));
        const TDVector2 one = p.Hero(1)->pos();
        second[&p].push_back((two->pos() - one).x.RawValue());
        second[&p].push_back((two->pos() - one).y.RawValue());
        const auto& placed = two->GetComponent<PlacedBodies>()->placed;
        second[&p].push_back(placed.size() == 1 ? (placed[0] - one).y.RawValue() : -1);
    };
    RunTo(205);
    // Inside: left alone. Outside: on the first free spot next to the one who fired, his
    // predicted body too.
    EXPECT_EQ(second[&a], (std::vector<std::int64_t>{FP(10).RawValue(), 0, FP(1).RawValue(), FP(1).RawValue()}));
    EXPECT_EQ(second[&a], second[&b]);
    // The moved player makes his entrance: unhurt until it is over.
    EXPECT_TRUE(A().Hero(2)->isInvincible);
    EXPECT_FALSE(A().Hero(1)->isInvincible);
}

TEST_F(TriggerRules, DelayedEffectBlocksNewFiringsUntilItRuns) {
    std::map<Peer*, std::vector<bool>> answers;
    Start([this](Peer& p, engine::Scene& scene) { Banner(*this, p, scene, "Later").triggerDelayTime = FP(2); });
    play = [&answers](Peer& p, int tick) {
        if (tick == 100 || tick == 150) answers[&p].push_back(p.Get<BaseTrigger>("Later")->Trigger(*p.Hero(1)));
    };
    RunTo(260);
    EXPECT_EQ(answers[&a], (std::vector<bool>{true, false}));
    ASSERT_EQ(a.banners.size(), 1u);
    const int twoSeconds = (FP(2) / TandemManager::DeltaTime()).AsInt();
    EXPECT_GE(a.banners[0].first, 100 + twoSeconds);
    EXPECT_LE(a.banners[0].first, 100 + twoSeconds + 1);
    EXPECT_EQ(a.banners, b.banners);
}

TEST_F(TriggerRules, DependentTriggerFiresOnlyWithItsTriggerAndFirst) {
    Start([this](Peer& p, engine::Scene& scene) {
        BaseTrigger& first = Banner(*this, p, scene, "First");
        Banner(*this, p, scene, "Second").dependTrigger.emplace_back(&first);
    });
    RunTo(20);
    Peer& p = A();
    EXPECT_FALSE(p.Get<BaseTrigger>("Second")->IsTouchable());
    EXPECT_TRUE(p.Get<BaseTrigger>("First")->IsTouchable());
    EXPECT_TRUE(p.Get<BaseTrigger>("First")->Trigger(*p.Hero(1)));
    ASSERT_EQ(p.banners.size(), 2u);
    EXPECT_EQ(p.banners[0].second, "Second");
    EXPECT_EQ(p.banners[1].second, "First");
}

TEST_F(TriggerRules, AutoDestroyEndsTheTriggerOnSimulationTime) {
    Start([this](Peer& p, engine::Scene& scene) { Banner(*this, p, scene, "Brief").AutoDestoryTime = 5000; });
    const int fiveSeconds = (FP(5) / TandemManager::DeltaTime()).AsInt();
    RunTo(fiveSeconds - 40);
    EXPECT_NE(A().Get<BaseTrigger>("Brief"), nullptr);
    RunTo(fiveSeconds + 20);
    EXPECT_EQ(A().Get<BaseTrigger>("Brief"), nullptr);
    EXPECT_TRUE(a.banners.empty());
}

TEST_F(TriggerRules, DestroyedCrystalLowersTheGateCount) {
    Start([this](Peer& p, engine::Scene& scene) {
        for (const char* name : {"C1", "C2", "C3"}) {
            Add(p, scene, name, TDVector2(FP(0), FP(0))).AddComponent<BaseTrigger>().triggerType = TriggerType::CreateWarpGate;
        }
    });
    play = [](Peer& p, int tick) {
        if (tick == 30) p.Get<BaseTrigger>("C3")->Destroy();
        if (tick == 40) p.Get<BaseTrigger>("C1")->Trigger(*p.Hero(1));
        if (tick == 150) p.Get<BaseTrigger>("C2")->Trigger(*p.Hero(2));
    };
    RunTo(100);
    EXPECT_EQ(A().triggers->TriggerNum(TriggerType::CreateWarpGate), 2);
    EXPECT_FALSE(a.triggers->isCreatedWarpGate());
    RunTo(250);
    EXPECT_TRUE(A().triggers->isCreatedWarpGate());
    EXPECT_NE(a.triggers->warpGate(), nullptr);
    EXPECT_EQ(a.events, b.events);
}

TEST_F(TriggerRules, TypeWithoutAHandlerThrowsItsName) {
    Start([this](Peer& p, engine::Scene& scene) {
        Add(p, scene, "Watch", TDVector2(FP(0), FP(0))).AddComponent<BaseTrigger>().triggerType = TriggerType::CheckObjDestroy;
    });
    RunTo(10);
    Peer& p = A();
    try {
        p.triggers->Trigger(*p.Get<BaseTrigger>("Watch"), *p.Hero(1));
        FAIL() << "no exception";
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "还没有针对TriggerType.CheckObjDestroy的处理");
    }
}

// Regression: with no living player to count and no first player's holder to ask, the gate
// used to read a missing holder; the requested position now stands.
TEST_F(TriggerRules, GateWithoutACountingPlayerStaysWhereAsked) {
    Start([](Peer&, engine::Scene&) {});
    play = [](Peer& p, int tick) {
        if (tick == 10) {
            for (int id : {1, 2}) p.Hero(id)->DestroyProperty(true, false);
        }
        if (tick == 300) p.triggers->CreateWarpGate(TDVector2(FP(7), FP(7)), TDVector2(FP(1), FP(1)), false);
    };
    RunTo(400);
    engine::GameObject* gate = A().triggers->warpGate();
    ASSERT_NE(gate, nullptr);
    // The first free cell beside the requested place: one character's width to the right (in
    // thirds of three cells, as the search steps).
    EXPECT_EQ(gate->GetComponent<sim::TDTransform2D>()->position(), TDVector2(FP(7) + FP(3) * FP(1) * (FP::One / FP(3)), FP(7)));
}

// The spot search makes room for the gate's own box: a big gate stands further off.
TEST_F(TriggerRules, AGateStandsClearOfItsOwnSize) {
    engine::GameObject& big = world.World().CreateTemplate("BigWarpGate");
    big.AddComponent<sim::TDTransform2D>();
    big.AddComponent<BaseTrigger>().triggerType = TriggerType::ChangeScene;
    big.AddComponent<sim::FastPhysicsItem>().size = TDVector2(FP(4), FP(4));
    templates[TriggerManager::kWarpGateTemplate] = &big;
    Start([](Peer&, engine::Scene&) {});
    play = [](Peer& p, int tick) {
        if (tick == 300) p.triggers->CreateWarpGate(TDVector2(FP(30), FP(30)), TDVector2(FP(1), FP(1)), false);
    };
    RunTo(400);
    std::vector<TDVector2> at;
    for (Peer* p : {&a, &b}) {
        engine::GameObject* gate = p->triggers->warpGate();
        ASSERT_NE(gate, nullptr);
        at.push_back(gate->GetComponent<sim::TDTransform2D>()->position());
    }
    const FP cell = FP(4) + FP(1) / FP(10);  // the gate's width and a margin
    EXPECT_EQ(at[0].x.RawValue(), (FP(30) + FP(3) * cell * (FP::One / FP(3))).RawValue());
    EXPECT_EQ(at[0].y.RawValue(), FP(30).RawValue());
    EXPECT_EQ(at[0], at[1]);
}

class SwitchPuzzle : public TriggerRules {
protected:
    void Build() {
        Start([this](Peer& p, engine::Scene& scene) {
            p.manager->GetGameObject().AddComponent<SceneSerializeData>().Set("RewardTime", "5000").Set("RewardTreasure",
                                                                                                       "Chest_1");
            Add(p, scene, "WarpGatePos", TDVector2(FP(9), FP(9)));
            for (const auto& [name, key] : {std::pair{"On1", "1"}, std::pair{"On2", "1"}, std::pair{"Off", "0"}}) {
                engine::GameObject& o = Add(p, scene, name, TDVector2(FP(0), FP(0)));
                o.AddComponent<SwitchTrigger>().triggerType = TriggerType::SpecialCreateWarpGate;
                o.AddComponent<BuilderCreateSerializeData>().Set("IntKey", key);
            }
        });
    }
};

// Every "1" switch on and the others back off opens the gate at its place, with the chest for
// the solver while the deadline holds.
TEST_F(SwitchPuzzle, SolvedInTimeOpensTheGateWithTheReward) {
    play = [](Peer& p, int tick) {
        if (tick == 20) p.Get<SwitchTrigger>("On1")->Trigger(*p.Hero(1));
        if (tick == 25) p.Get<SwitchTrigger>("Off")->Trigger(*p.Hero(2));  // wrong switch on
        if (tick == 30) p.Get<SwitchTrigger>("On2")->Trigger(*p.Hero(1));
        if (tick == 35) p.Get<SwitchTrigger>("Off")->Trigger(*p.Hero(2));  // and off again: solved
    };
    Build();
    RunTo(40);
    EXPECT_TRUE(A().triggers->isCreatedWarpGate());
    EXPECT_EQ(a.applied, (std::vector<std::pair<int, std::string>>{{2, "Chest_1"}}));
    RunTo(120);
    // Beside the gate's place, one requested width (2) to the right.
    EXPECT_EQ(A().triggers->warpGate()->GetComponent<sim::TDTransform2D>()->position(),
              TDVector2(FP(9) + FP(3) * FP(2) * (FP::One / FP(3)), FP(9)));
    EXPECT_EQ(a.applied, b.applied);
}

TEST_F(SwitchPuzzle, DeadlineOpensTheGateWithoutReward) {
    Build();
    const int fiveSeconds = (FP(5) / TandemManager::DeltaTime()).AsInt();
    RunTo(fiveSeconds - 40);
    EXPECT_FALSE(A().triggers->isCreatedWarpGate());
    RunTo(fiveSeconds + 80);
    EXPECT_TRUE(A().triggers->isCreatedWarpGate());
    EXPECT_TRUE(a.applied.empty());
}

// The scene's timed end on the last level: the run ends with the settlement, once, on both peers.
TEST_F(TriggerRules, TimedSceneEndSettlesTheRun) {
    runGoesOn = false;
    Start([](Peer& p, engine::Scene&) { p.manager->GetGameObject().AddComponent<SceneSerializeData>().Set("AutoChangeScene", "1000"); });
    RunTo(120);
    EXPECT_TRUE(A().triggers->IsChangeScene());
    EXPECT_EQ(a.settlements, 1);
    EXPECT_EQ(b.settlements, 1);
    EXPECT_TRUE(a.roomWrites.empty());
}

// One player in the gate, the other never comes: 10 s later the level ends anyway.
TEST_F(TriggerRules, GateTimerEndsTheLevelWithoutTheLastPlayer) {
    Start([this](Peer& p, engine::Scene& scene) {
        Add(p, scene, "Gate", TDVector2(FP(0), FP(0))).AddComponent<BaseTrigger>().triggerType = TriggerType::ChangeScene;
    });
    play = [](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Gate")->Trigger(*p.Hero(1));
    };
    const int tenSeconds = (FP(10) / TandemManager::DeltaTime()).AsInt();
    RunTo(20 + tenSeconds - 20);
    EXPECT_FALSE(A().triggers->IsChangeScene());
    EXPECT_EQ(a.triggers->enterWarpGateTriggerNum(), 1);
    RunTo(20 + tenSeconds + 120);
    EXPECT_TRUE(A().triggers->IsChangeScene());
    ASSERT_EQ(a.roomWrites.size(), 1u);
    EXPECT_EQ(a.roomWrites[0].players.size(), 2u);
}

// A watcher's completion destroys its own trigger while the watchers are being checked.
TEST_F(TriggerRules, WatchedObjectsGoneFireTheCheckTriggerOnce) {
    Start([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& box = Add(p, scene, "Box", TDVector2(FP(4), FP(0)));
        box.AddComponent<BaseStateManager>();
        box.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        engine::GameObject& w = Add(p, scene, "Watch", TDVector2(FP(0), FP(0)));
        w.AddComponent<BaseTrigger>().triggerType = TriggerType::CheckObjDestroy;
        w.AddComponent<BuilderCreateSerializeData>().SetObjects("CheckDestoryObjKey", {&box}).Set("BannerTextKey", "Opened");
    });
    play = [](Peer& p, int tick) {
        if (tick == 40) p.Get<PropertyHolder>("Box")->DestroyProperty(true, false);
    };
    RunTo(120);
    ASSERT_EQ(a.banners.size(), 1u);
    EXPECT_EQ(a.banners[0], std::make_pair(40, std::string("Opened")));
    EXPECT_EQ(A().Get<BaseTrigger>("Watch"), nullptr);
    EXPECT_EQ(a.banners, b.banners);
}

}  // namespace
}  // namespace battle::level::test
