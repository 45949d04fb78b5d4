// A level from its start to the warp gate, on two peers: a spawner brings its groups on their
// ticks, the monsters are killed and the clean-up trigger completes, two crystals open the gate,
// both players enter it, the rewards are offered and the arbitration peer moves the room on with
// every player's carried data. Both peers must see the same events on the same ticks.
#include "LevelPeers.h"
#include "core/utils/UtilsMath.h"

namespace battle::level::test {
namespace {

class LevelFlow : public LevelPeers {
public:
    std::map<Peer*, std::vector<FP>> spawnTimes;

protected:
    // Spawner at (10, 0) with the 9-second row; a clean-up trigger watching it; two crystals.
    static void BuildLevel(LevelFlow& f, Peer& p, engine::Scene& scene) {
        p.manager->GetGameObject().AddComponent<SceneSerializeData>().Set("PortalRewardRandom", "Set_Test");
        engine::GameObject& spawner = f.Add(p, scene, "Spawner", TDVector2(FP(10), FP(0)));
        spawner.AddComponent<AIBornItem>().addCheckDestroyObj.Connect(
            [&f, &p](engine::GameObject&) { f.spawnTimes[&p].push_back(TandemManager::Time()); });
        spawner.AddComponent<BuilderCreateSerializeData>().Set("AIBornConfig", "AIBorn_Test");
        engine::GameObject& clean = f.Add(p, scene, "Clean", TDVector2(FP(10), FP(2)));
        clean.AddComponent<BaseTrigger>().triggerType = TriggerType::CleanEnemy;
        clean.AddComponent<BuilderCreateSerializeData>().SetObjects("PropertyHolderKey", {&spawner});
        for (const char* name : {"Crystal1", "Crystal2"}) {
            engine::GameObject& c = f.Add(p, scene, name, TDVector2(FP(0), FP(5)));
            c.AddComponent<BaseTrigger>().triggerType = TriggerType::CreateWarpGate;
        }
    }

    void SetUp() override {
        LevelPeers::SetUp();
        script = [this](Peer& p, int tick) { Play(p, tick); };
        Start([this](Peer& p, engine::Scene& scene) { BuildLevel(*this, p, scene); });
    }

    // The players' touches, on fixed ticks; the spawn ticks are recorded.
    void Play(Peer& p, int tick) {
        if (tick == 2) {
            for (int id : {1, 2}) p.Hero(id)->moneyData = HolderMoneyData{10 * id, id, 0, 0, 0, 0};
        }
        if (tick == 300 || tick == 520) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, true);
        }
        if (tick == 540) p.Get<BaseTrigger>("Crystal1")->Trigger(*p.Hero(1));
        if (tick == 560) {
            p.Hero(2)->tdTransform2D()->SetPosition(TDVector2(FP(3), FP(4)));
            p.Get<BaseTrigger>("Crystal2")->Trigger(*p.Hero(2));
        }
        // The first player's choice comes in through his input; the second lets the count-down run.
        if (!p.rewardOffers.empty() && tick == p.rewardOffers[0].first + 30) p.triggers->PlayerSetRewardIndex(1, 2, 0, 0, true);
        if (engine::GameObject* gate = p.triggers->warpGate()) {
            if (tick == 640) gate->GetComponent<BaseTrigger>()->Trigger(*p.Hero(1));
            if (tick == 660) gate->GetComponent<BaseTrigger>()->Trigger(*p.Hero(2));
        }
    }

};

int EventTick(const Peer& p, const std::string& name, int nth = 0) {
    for (const auto& [tick, event] : p.events) {
        if (event == name && nth-- == 0) return tick;
    }
    return -1;
}

TEST_F(LevelFlow, WavesTriggersGateAndLevelChangeRunTheSameOnBothPeers) {
    // The scene carries every key (its data has no rules).
    PlayerDataSerializeUtil::Init({});
    RunTo(1700);
    // Groups at 1 s, 5 s and 9 s of simulation time, each on the first tick at or past its time.
    ASSERT_EQ(spawnTimes[&a].size(), 3u);
    const FP dt = TandemManager::DeltaTime();
    for (std::size_t i = 0; i < 3; ++i) {
        const FP due = core::Utils::ToMilliFP(1000) + core::Utils::ToMilliFP(4000) * FP(static_cast<int>(i));
        EXPECT_GE(spawnTimes[&a][i], due) << i;
        EXPECT_LT(spawnTimes[&a][i] - dt, due) << i;
    }
    EXPECT_EQ(spawnTimes[&a], spawnTimes[&b]);

    // Events in order: mission start, the area cleared once the spawner ended and its last
    // monster died (tick 520), the two crystals, the gate, the count-down, the level passed.
    const Peer& p = a;
    EXPECT_EQ(EventTick(p, events::kMissionInit), 1);
    EXPECT_EQ(EventTick(p, events::kMissionInit, 1), -1);
    EXPECT_EQ(EventTick(p, events::kShowBanner), 520);
    EXPECT_EQ(EventTick(p, events::kTriggerCrystal), 540);
    EXPECT_EQ(EventTick(p, events::kTriggerCrystal, 1), 560);
    EXPECT_EQ(EventTick(p, events::kCreateWarpGate), 560);
    EXPECT_EQ(EventTick(p, events::kCountDown), 640);
    EXPECT_EQ(EventTick(p, events::kCountDown, 1), 660);
    // The rewards are offered 1.2 s after the last player entered; the count-down of 15 s
    // decides for the second player, and 2 s later the level is passed.
    const int changeTicks = (FP(12) / FP(10) / dt).AsInt();
    const int offerTick = a.rewardOffers.empty() ? -1 : a.rewardOffers[0].first;
    EXPECT_GE(offerTick, 660 + changeTicks);
    EXPECT_LE(offerTick, 660 + changeTicks + 1);
    const int passTicks = (FP(17) / dt).AsInt();
    EXPECT_GE(EventTick(p, events::kLevelPass), offerTick + passTicks);
    EXPECT_LE(EventTick(p, events::kLevelPass), offerTick + passTicks + 2);
    EXPECT_EQ(a.events, b.events);

    // The gate appeared a second after the last crystal, where the second player stood.
    engine::GameObject* gate = A().triggers->warpGate();
    ASSERT_NE(gate, nullptr);
    // (beside him: the first free cell of the requested width 2 to the right)
    EXPECT_EQ(gate->GetComponent<sim::TDTransform2D>()->position(), TDVector2(FP(3) + FP(3) * FP(2) * (FP::One / FP(3)), FP(4)));
    EXPECT_TRUE(a.triggers->IsChangeScene());
    EXPECT_TRUE(a.Hero(1)->isDisappear);
    EXPECT_TRUE(a.Hero(2)->isDisappear);

    // Rewards offered on both peers alike; the choices reach each character once.
    ASSERT_EQ(a.rewardOffers.size(), 1u);
    EXPECT_EQ(a.rewardOffers, b.rewardOffers);
    EXPECT_EQ(a.rewardOffers[0].second, "Reward_Test");
    const std::vector<RewardItem> three{{3, "Card_1", 0, false}, {2, "Gold_Small", 0, false}, {5, "Bottle_Heal", 0, false}};
    EXPECT_EQ(a.offers, (std::map<int, std::vector<RewardItem>>{{1, three}, {2, three}}));
    EXPECT_EQ(a.offers, b.offers);
    EXPECT_EQ(a.applied, (std::vector<std::pair<int, std::string>>{{1, "Bottle_Heal"}, {2, "Card_1"}}));
    EXPECT_EQ(a.applied, b.applied);
    // Only the arbitration peer writes the room, with every player's data and choice.
    ASSERT_EQ(a.roomWrites.size(), 1u);
    EXPECT_TRUE(b.roomWrites.empty());
    const LevelChange& change = a.roomWrites[0];
    EXPECT_EQ(change.nextScene, "Grass_Level_2");
    ASSERT_EQ(change.players.size(), 2u);
    // Each holder's keys in the carried text: money 10 and 20, stars 1 and 2.
    EXPECT_EQ(change.players[0].holderIndex, 1);
    EXPECT_EQ(change.players[0].carriedData, "4@10$9@$11@1$16@0$17@0$18@0$19@0$21@$22@0$");
    EXPECT_EQ(change.players[1].holderIndex, 2);
    EXPECT_EQ(change.players[1].carriedData, "4@20$9@$11@2$16@0$17@0$18@0$19@0$21@$22@0$");
    EXPECT_EQ(change.players[0].rewardChoice, 2);
    EXPECT_EQ(change.players[1].rewardChoice, 0);
}

TEST_F(LevelFlow, TheCleanUpTriggerLeavesWithItsWork) {
    RunTo(530);
    Peer& p = A();
    EXPECT_TRUE(p.triggers->cleanEnemyDataList().empty());
    EXPECT_EQ(p.Get<BaseTrigger>("Clean"), nullptr);
    // The spawner ended at its life time and nothing listens to it any more.
    EXPECT_EQ(p.Get<AIBornItem>("Spawner"), nullptr);
}

}  // namespace
}  // namespace battle::level::test

#include "platform/log/UnfilledHook.h"

namespace battle::level {
namespace {

// The hooks the running game must fill keep their neutral answers unfilled, and each reports
// itself once by name, so a run that reaches one shows it.
TEST(LevelServicesSeams, UnfilledSeamsAnswerNeutrallyAndReportOnceByName) {
    engine::UnfilledHook::Reset();
    LevelServices unfilled;
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(unfilled.Room().level, 0);
        EXPECT_EQ(unfilled.ReplaceAIBorn("a"), "a");
        EXPECT_EQ(unfilled.ReplaceBigAIBorn("b"), "b");
        EXPECT_EQ(unfilled.ReplaceShopRandom("c"), "c");
        EXPECT_EQ(unfilled.PlayerDataDic(1), nullptr);
        EXPECT_EQ(unfilled.SyncedSkyBattleIndex(), 0);
        EXPECT_FALSE(unfilled.IsHandUp(1));
        unfilled.AddGoldCount(1, 5);
        unfilled.ShowCardRewards("row", {});
        unfilled.ShowToast("text");
    }
    EXPECT_EQ(engine::UnfilledHook::Reported(),
              (std::vector<std::string>{"LevelServices.Room", "LevelServices.ReplaceAIBorn", "LevelServices.ReplaceBigAIBorn",
                                        "LevelServices.ReplaceShopRandom", "LevelServices.PlayerDataDic",
                                        "LevelServices.SyncedSkyBattleIndex", "LevelServices.IsHandUp",
                                        "LevelServices.AddGoldCount", "LevelServices.ShowCardRewards",
                                        "LevelServices.ShowToast"}));
    engine::UnfilledHook::Reset();
}

}  // namespace
}  // namespace battle::level
