// The object triggers on two peers: chests hand out their entries in waves, shop stands sell and
// re-roll, pick-up triggers reach the character's hand, and the spike switch.
#include <set>

#include "LevelObjectsPeers.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/TDCollider2D.h"

namespace battle::level::test {
namespace {

// Plays the same level on two peers and checks that the level objects act alike on both. A test
// builds its objects in the StartLevel callback, fires triggers at fixed ticks inside play,
// advances with RunTo, and then compares what the fixture recorded in made, toasts, cards and
// used. SetUp wires the base fixture's per-tick script to play, which runs once per peer and tick,
// so results that must be told apart are keyed by Peer*. The scope test alone runs without peers
// and looks only at how handlers and drop hooks are installed and removed.
class ObjectTriggersBase : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        // The lambda looks play up at each call, not now, so a test may set it any time before
        // RunTo. While it is empty the tick simply passes.
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
    }
    // The template a copy was made of (copies are named "<template>_<n>").
    static std::string TemplateOf(const std::string& name) { return name.substr(0, name.rfind('_')); }
    // The first tick each template was made at.
    static std::map<std::string, int> FirstTicks(const std::vector<Made>& list) {
        std::map<std::string, int> out;
        // emplace leaves an existing key alone, so the first tick wins as long as the list is in
        // the order of making. TemplateOf cuts at the last underscore only: "Gold_Big_3" gives
        // "Gold_Big".
        for (const auto& [tick, name, x, y] : list) out.emplace(TemplateOf(name), tick);
        return out;
    }
    std::function<void(Peer&, int)> play;
};

class ObjectTriggers : public ObjectTriggersBase {};

// The handlers and drop hooks stand for their battle's scope: a battle built before the one it
// replaces has gone keeps its own when the old one ends, and the last end leaves none.
TEST(ObjectTriggerScope, TheHandlersGoWithTheirBattleAndANewerBattleKeepsItsOwn) {
    // Registration fills two separate places, the handler table and the drop hooks, so both are
    // looked at; a check of one would miss a half-done registration or removal.
    const auto installed = [] {
        return !TriggerManager::typeHandlers.empty() && TriggerManager::typeHandlers.count(TriggerType::Treasure) == 1 &&
               LevelServices::dropHooks.createTreasure && LevelServices::dropHooks.itemPositionsFromTreasure;
    };
    // The table is static. Handlers left over from an earlier test would make the checks below say
    // nothing about the two scopes.
    ASSERT_TRUE(TriggerManager::typeHandlers.empty());
    auto old = std::make_unique<engine::HookScope>();
    RegisterLevelObjectTriggers(*old);
    EXPECT_TRUE(installed());
    auto next = std::make_unique<engine::HookScope>();
    RegisterLevelObjectTriggers(*next);
    // The two scopes overlap on purpose: the old one ends after the new one has registered. If its
    // end cleared the table whatever had been installed since, the newer battle would run without
    // handlers.
    old.reset();
    EXPECT_TRUE(installed());
    next.reset();
    EXPECT_TRUE(TriggerManager::typeHandlers.empty());
    EXPECT_FALSE(LevelServices::dropHooks.createTreasure);
    EXPECT_FALSE(LevelServices::dropHooks.itemPositionsFromTreasure);
}

TEST_F(ObjectTriggers, AChestHandsOutFiveEntriesAt0_200_400_200_400MsOnDistinctSpots) {
    // Entries 1 and 3 share one delay, 2 and 4 another, so five entries come out in three waves of
    // one, two and two.
    EXPECT_EQ((std::vector<int>{TreasureEntryDelayMs(0), TreasureEntryDelayMs(1), TreasureEntryDelayMs(2),
                                TreasureEntryDelayMs(3), TreasureEntryDelayMs(4)}),
              (std::vector<int>{0, 200, 400, 200, 400}));
    // The callback runs for each peer, so both get the same chest at (8, 8), the centre that the
    // spots are measured from below.
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& c = Add(p, scene, "Chest", TDVector2(FP(8), FP(8)));
        c.AddComponent<OnceTrigger>().triggerType = TriggerType::Treasure;
        c.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "Chest_Five");
    });
    // How many ticks 200 and 400 ms take on the simulation timer.
    std::map<int, int> probe;
    play = [&probe](Peer& p, int tick) {
        if (tick == 20) {
            EXPECT_TRUE(p.Get<BaseTrigger>("Chest")->Trigger(*p.Hero(1)));
            for (int ms : {200, 400}) {
                // These timers start in the same tick as the chest and store how many ticks they
                // took. Both peers write the same keys, so the later write stays. SetTimer takes
                // seconds, hence the division: 200 becomes 0.2.
                TandemManager::Timer()->SetTimer([&probe, ms](int) { probe[ms] = TandemManager::Ticks() - 20; },
                                                 FP(ms) / FP(1000));
            }
        }
    };
    // The last wave is due 400 ms after the spots arrive, so 1000 ms leaves room for the physics
    // task as well.
    RunTo(20 + TicksFor(1000));
    ASSERT_EQ(probe.size(), 2u);
    ASSERT_EQ(made[&a].size(), 5u);
    // Compares tick, name and raw position of each entry, so a copy made one tick late or one raw
    // unit off on a peer fails.
    EXPECT_EQ(made[&a], made[&b]);
    const auto first = FirstTicks(made[&a]);
    // The small gold is the entry with delay 0, so its tick is the base from which the later waves
    // are counted, whatever time the physics task took.
    const int t0 = first.at(kGoldPrefab);
    EXPECT_GT(t0, 20) << "the spots arrive from the physics task in a later tick";
    // The waves lie 200 ms of simulation time apart: entries 1 and 3 in the second, 2 and 4 in the third.
    const int step = probe[400] - probe[200];
    // The difference cancels any delay both timers share at their start. Had they fired after 4
    // and 8 ticks, step would be 4 and the waves would be due at t0, t0 + 4 and t0 + 8.
    ASSERT_GT(step, 0);
    EXPECT_EQ(first.at(DropUtils::kCardPrefab), t0 + step);
    EXPECT_EQ(first.at(DropUtils::kBottlePrefab), t0 + 2 * step);
    EXPECT_EQ(first.at(DropUtils::kMaterialPrefab), t0 + step);
    EXPECT_EQ(first.at("Assets.Resources.Prefab.Battle.MapItem.Gold.GoldBig.prefab"), t0 + 2 * step);
    // Raw values compare exactly, and a set drops duplicates, so five entries in it mean five
    // different spots.
    std::set<std::pair<std::int64_t, std::int64_t>> spots;
    for (const auto& [tick, name, x, y] : made[&a]) {
        spots.insert({x, y});
        const FP dx = FP::Abs(FP::FromRaw(x) - FP(8));
        const FP dy = FP::Abs(FP::FromRaw(y) - FP(8));
        // At most 1 away on either axis and not 0 on both: (9, 8) and (9, 9) pass, while (8, 8),
        // the chest itself, and (10, 8) fail.
        EXPECT_LE(dx, FP::One);
        EXPECT_LE(dy, FP::One);
        EXPECT_FALSE(dx == FP::Zero && dy == FP::Zero) << "a neighbour of the chest";
    }
    EXPECT_EQ(spots.size(), 5u);
    EXPECT_NE(A().Get<BaseTrigger>("Chest"), nullptr) << "the chest stays";
}

// A chest's draw is kept for the next chest once its waves are out: a one-coin chest opened
// after a five-entry one drops its one coin beside itself, nothing of the first chest's draw.
TEST_F(ObjectTriggers, AChestOpenedAfterAnotherHasHandedOutDropsOnlyItsOwnEntries) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& c = Add(p, scene, "Chest", TDVector2(FP(8), FP(8)));
        c.AddComponent<OnceTrigger>().triggerType = TriggerType::Treasure;
        c.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "Chest_Five");
        // Far enough from the first chest that a copy within 1 of (-8, 4) cannot lie on a spot
        // around (8, 8).
        engine::GameObject& small = Add(p, scene, "Small", TDVector2(FP(-8), FP(4)));
        small.AddComponent<OnceTrigger>().triggerType = TriggerType::Treasure;
        small.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "Chest_Again");
    });
    // The first chest's last wave is due 400 ms after its spots arrive, so by this tick it has
    // handed out everything and the two draws do not overlap.
    const int later = 20 + TicksFor(1000);
    play = [later](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Chest")->Trigger(*p.Hero(1));
        if (tick == later) p.Get<BaseTrigger>("Small")->Trigger(*p.Hero(2));
    };
    RunTo(later + TicksFor(1000));
    // Five entries of the first chest and one coin of the second. More would mean that part of the
    // first draw was handed out again.
    ASSERT_EQ(made[&a].size(), 6u);
    EXPECT_EQ(made[&a], made[&b]);
    int second = 0;
    for (const auto& [tick, name, x, y] : made[&a]) {
        // What was made up to this tick belongs to the first chest. Spots arrive in a tick after
        // the opening, so the second chest cannot have made anything at the tick later itself.
        if (tick <= later) continue;
        ++second;
        EXPECT_TRUE(std::string(name).starts_with(kGoldPrefab)) << name;
        EXPECT_LE(FP::Abs(FP::FromRaw(x) - FP(-8)), FP::One);
        EXPECT_LE(FP::Abs(FP::FromRaw(y) - FP(4)), FP::One);
    }
    EXPECT_EQ(second, 1);
}

TEST_F(ObjectTriggers, AResettingChestClosesAgainAndDropsOnItsNextOpening) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& c = Add(p, scene, "Chest", TDVector2(FP(8), FP(8)));
        auto& t = c.AddComponent<OnceTrigger>();
        t.triggerType = TriggerType::Treasure;
        // The row to use for the opening after the reset, with the time in milliseconds until
        // then. It is the same one-coin row as the first, so the total counts the openings.
        t.ResetTreasureID = "Chest_Again";
        t.RestTreasureTime = 300;
        c.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "Chest_Again");
    });
    // Two ticks beyond the 300 ms, so that the reset has run before the second hero opens the
    // chest.
    const int again = 20 + TicksFor(300) + 2;
    play = [again](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Chest")->Trigger(*p.Hero(1));
        if (tick == again) p.Get<BaseTrigger>("Chest")->Trigger(*p.Hero(2));
    };
    // The coin appears some ticks after the opening, so the run goes on past the second one.
    RunTo(again + TicksFor(300) + 4);
    EXPECT_EQ(made[&a].size(), 2u) << "one coin per opening";
    EXPECT_EQ(made[&a], made[&b]);
}

// Changes a single answer of the character services: the battle is in player-versus-player mode.
class PkMode final : public CharacterServices {
public:
    bool IsPKMode() override { return true; }
};

// In player-versus-player mode the chosen chest also opens the warp gate where it stands; any
// other chest only drops.
TEST_F(ObjectTriggers, ThePkChestOpensTheWarpGateAtItsPlace) {
    PkMode pk;
    // Set keeps a pointer to this local, so it has to be taken out again before the test returns.
    CharacterServices::Set(&pk);
    StartLevel([this](Peer& p, engine::Scene& scene) {
        // Both chests use the same row and trigger type. Only specialTrigger sets them apart, so a
        // gate can come from nothing else.
        for (const auto& [name, at] : {std::pair{"Chest", TDVector2(FP(8), FP(8))}, std::pair{"Other", TDVector2(FP(-8), FP(4))}}) {
            engine::GameObject& c = Add(p, scene, name, at);
            c.AddComponent<OnceTrigger>().triggerType = TriggerType::Treasure;
            c.AddComponent<BuilderCreateSerializeData>().Set("TreasureConfig", "Chest_Again");
        }
    });
    std::map<Peer*, std::vector<bool>> opened;  // gate requested after the other chest, after the chosen one
    play = [&opened](Peer& p, int tick) {
        if (tick == 20) {
            // Chosen before either chest opens. The other one goes first, so that its false is
            // read while no gate has been asked for.
            p.triggers->specialTrigger = engine::Ref<engine::GameObject>(p.Get<BaseTrigger>("Chest")->GetGameObject());
            p.Get<BaseTrigger>("Other")->Trigger(*p.Hero(1));
            opened[&p].push_back(p.triggers->isCreatedWarpGate());
            EXPECT_TRUE(p.Get<BaseTrigger>("Chest")->Trigger(*p.Hero(2)));
            opened[&p].push_back(p.triggers->isCreatedWarpGate());
        }
    };
    RunTo(20 + TicksFor(1000) + 4);
    // Placed before the first ASSERT below, since a failing ASSERT returns from the test and would
    // leave the services pointing at the dead pk.
    CharacterServices::Set(nullptr);
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(opened[p], (std::vector<bool>{false, true}));
        engine::GameObject* gate = p->triggers->warpGate();
        ASSERT_NE(gate, nullptr);
        // beside the chest: the first free cell of width 1 to the right
        EXPECT_EQ(gate->GetComponent<sim::TDTransform2D>()->position(), TDVector2(FP(8) + FP(3) * FP(1) * (FP::One / FP(3)), FP(8)));
    }
}

// The switch puzzle's reward: the chest comes from the drop-spot search around the solver, made
// by the level objects, not on the solver himself.
class PuzzleReward : public ObjectTriggersBase {
protected:
    // Runs the fixture's version first and then passes the request on to LevelServices, so the
    // reward also becomes a real object that shows up in made.
    void CreateTreasure(const std::string& id, const TDVector2& pos, PropertyHolder& from) override {
        LevelObjectsPeers::CreateTreasure(id, pos, from);
        LevelServices::CreateTreasure(id, pos, from);
    }
};

TEST_F(PuzzleReward, TheChestLandsOnADropSpotBesideTheSolver) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        p.manager->GetGameObject().AddComponent<SceneSerializeData>().Set("RewardTime", "5000").Set("RewardTreasure",
                                                                                                   "Chest_Again");
        Add(p, scene, "WarpGatePos", TDVector2(FP(9), FP(9)));
        engine::GameObject& o = Add(p, scene, "Switch", TDVector2(FP(0), FP(0)));
        o.AddComponent<SwitchTrigger>().triggerType = TriggerType::SpecialCreateWarpGate;
        o.AddComponent<BuilderCreateSerializeData>().Set("IntKey", "1");
    });
    std::map<Peer*, TDVector2> solverAt;
    play = [&solverAt](Peer& p, int tick) {
        if (tick != 20) return;
        // Read before the trigger fires, so the centre of the search is known even if the hero
        // moves later.
        solverAt[&p] = p.Hero(2)->pos();
        p.Get<SwitchTrigger>("Switch")->Trigger(*p.Hero(2));
    };
    // Ten ticks after the solving, enough for the physics task to deliver the spot and for the
    // chest to be made.
    RunTo(30);
    ASSERT_EQ(made[&a].size(), 1u);
    EXPECT_EQ(made[&a], made[&b]);
    const auto& [tick, name, x, y] = made[&a].front();
    EXPECT_EQ(TemplateOf(name), kChestPrefab);
    EXPECT_GT(tick, 20) << "the spot arrives from the physics task";
    const TDVector2 at(FP::FromRaw(x), FP::FromRaw(y));
    const TDVector2 solver = solverAt[&a];
    EXPECT_EQ(solver, solverAt[&b]);
    // Together with the two limits of 2 below, this allows a cell beside the solver but not the
    // one he stands on.
    EXPECT_NE(at, solver);
    // On one of the search's cells around the solver, not on him.
    EXPECT_LE(FP::Abs(at.x - solver.x), FP(2));
    EXPECT_LE(FP::Abs(at.y - solver.y), FP(2));
    // The reward goes to hero 2, who solved the puzzle, under the row named by RewardTreasure.
    EXPECT_EQ(a.applied, (std::vector<std::pair<int, std::string>>{{2, "Chest_Again"}}));
}

TEST_F(ObjectTriggers, AShopStandSellsReRollsAndEmptiesAndRefusesShortMoney) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& s = Add(p, scene, "Stand", TDVector2(FP(4), FP(4)));
        s.AddComponent<SerializeData>().Set("ShopConfig", "Shop_Test").Set("Index", "0");
        s.AddComponent<BaseShopTriggerRenderController>();
        s.AddComponent<BaseTrigger>().triggerType = TriggerType::Shop;
    });
    // With 29 the first purchase at 30 is refused at tick 20. With 70 the purchase at tick 22
    // leaves 40, and the one at tick 24 pays the re-rolled price of 40 and leaves 0. The stand is
    // then empty, so tick 26 finds its trigger off.
    play = [](Peer& p, int tick) {
        PropertyHolder* hero = p.Hero(1);
        auto* stand = p.Get<BaseTrigger>("Stand");
        if (tick == 10) hero->SetMoney(29);
        if (tick == 20) stand->Trigger(*hero);
        if (tick == 21) hero->SetMoney(70);
        if (tick == 22) stand->Trigger(*hero);
        if (tick == 24) stand->Trigger(*hero);
        if (tick == 26) {
            EXPECT_FALSE(stand->Trigger(*hero)) << "switched off";
        }
    };
    RunTo(30);
    EXPECT_EQ(toasts[&a], std::vector<std::string>{"金币不足"}) << "the buyer's peer only";
    EXPECT_TRUE(toasts[&b].empty());
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(p->Hero(1)->money(), 0) << "30, then the re-rolled 40";
        auto* goods = p->Get<BaseShopTriggerRenderController>("Stand");
        EXPECT_TRUE(goods->isEmpty);
        EXPECT_EQ(goods->curPrice, 40);
        EXPECT_FALSE(p->Get<BaseTrigger>("Stand")->IsTriggerEnabled());
    }
    const auto* lookA = a.Get<BaseShopTriggerRenderController>("Stand");
    // The look is a random index, so equality between the peers shows that both drew the same
    // number. The two checks after it keep it within 0 to kLookCount - 1.
    EXPECT_EQ(lookA->randomIndex, b.Get<BaseShopTriggerRenderController>("Stand")->randomIndex) << "one look on every peer";
    EXPECT_GE(lookA->randomIndex, 0);
    EXPECT_LT(lookA->randomIndex, BaseShopTriggerRenderController::kLookCount);
    // Two paid purchases give two goods; the refused one and the one on the empty stand give none.
    ASSERT_EQ(made[&a].size(), 2u);
    EXPECT_EQ(TemplateOf(std::get<1>(made[&a][0])), DropUtils::kBottlePrefab);
    EXPECT_EQ(made[&a], made[&b]);
}

TEST_F(ObjectTriggers, PickUpTriggersReachTheHandAndAFullHandKeepsTheCard) {
    // With no room for a card, the first attempt at tick 20 has to be refused.
    cardLimit = 0;
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& c = Add(p, scene, "Card", TDVector2(FP(3), FP(3)));
        c.AddComponent<OnceTrigger>().triggerType = TriggerType::Card;
        c.AddComponent<BuilderCreateSerializeData>().Set("CardConfig", "Card_1");
        engine::GameObject& bottle = Add(p, scene, "Bottle", TDVector2(FP(3), FP(4)));
        bottle.AddComponent<BaseTrigger>().triggerType = TriggerType::Bottle;
        bottle.AddComponent<BuilderCreateSerializeData>().Set("BottleConfig", "Bottle_Heal");
        engine::GameObject& m = Add(p, scene, "Material", TDVector2(FP(3), FP(5)));
        m.AddComponent<BaseTrigger>().triggerType = TriggerType::MaterialFall;
        m.AddComponent<BuilderCreateSerializeData>().Set("ConfigKey", "Material_Fragment");
    });
    play = [this](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Card")->Trigger(*p.Hero(2));
        if (tick == 22) {
            // Raised before the triggers below fire. The fixture holds one limit for both peers,
            // and each peer's turn sets the same value.
            cardLimit = 5;
            // The card sits on a OnceTrigger, so this second attempt works only if the refusal at
            // tick 20 did not use it up.
            p.Get<BaseTrigger>("Card")->Trigger(*p.Hero(1));
            p.Get<BaseTrigger>("Bottle")->Trigger(*p.Hero(1));
            p.Get<BaseTrigger>("Material")->Trigger(*p.Hero(2));
        }
    };
    RunTo(30);
    EXPECT_EQ(toasts[&b], std::vector<std::string>{TriggerManager::kCardsFullToast}) << "hero 2 plays on peer b";
    EXPECT_TRUE(toasts[&a].empty());
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(cards[p], (std::vector<std::pair<int, std::string>>{{1, "Card_1"}})) << "the reset card fires again";
        // In firing order, each with the hero who picked it up: the bottle by hero 1, the material
        // by hero 2.
        EXPECT_EQ(used[p], (std::vector<std::pair<int, std::string>>{{1, "Bottle_Heal"}, {2, "Material_Fragment"}}));
        p->manager->Activate();
        // A pick-up that worked removes its object on both peers.
        EXPECT_EQ(p->Get<BaseTrigger>("Card"), nullptr);
        EXPECT_EQ(p->Get<BaseTrigger>("Bottle"), nullptr);
        EXPECT_EQ(p->Get<BaseTrigger>("Material"), nullptr);
    }
}

TEST_F(ObjectTriggers, TheSpikeSwitchKillsTheMonstersOfCamp2Only) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        Add(p, scene, "Spike", TDVector2(FP(3), FP(3))).AddComponent<BaseTrigger>().triggerType = TriggerType::Spike;
        for (const char* name : {"Camp2", "Other"}) {
            engine::GameObject& m = Add(p, scene, name, TDVector2(FP(9), FP(9)));
            // The layer is the only difference between the two monsters. The names serve to find
            // them again.
            if (std::string(name) == "Camp2") m.SetLayer(10);
            m.AddComponent<BaseStateManager>();
            m.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        }
    });
    play = [](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Spike")->Trigger(*p.Hero(1));
    };
    RunTo(25);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        PropertyHolder* camp2 = p->Get<PropertyHolder>("Camp2");
        // Five ticks after the kill the monster may be removed already or still be there dead;
        // both count as killed.
        EXPECT_TRUE(camp2 == nullptr || camp2->isDead());
        // An ASSERT, because the next line dereferences the result.
        ASSERT_NE(p->Get<PropertyHolder>("Other"), nullptr);
        EXPECT_FALSE(p->Get<PropertyHolder>("Other")->isDead());
    }
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// A stand blocks the path grid under it while it stands and frees it when it goes.
TEST_F(ObjectTriggers, AShopStandBlocksThePathGridUnderItUntilItIsDestroyed) {
    // The level's grid is there before its objects register.
    OpenGrid(24);
    Start([this](Peer& p, engine::Scene& scene) {
        // Centred on (4.5, 4.5) with a size of 1, the box spans 4 to 5 on both axes and so covers
        // node (4, 4) alone.
        engine::GameObject& s = Add(p, scene, "Stand", TDVector2(FP(4) + FP::Half, FP(4) + FP::Half));
        s.AddComponent<sim::TDBoxCollider2D>().size = TDVector2(FP::One, FP::One);
        s.AddComponent<SerializeData>().Set("ShopConfig", "Shop_Test").Set("Index", "0");
        s.AddComponent<BaseShopTriggerRenderController>();
        s.AddComponent<BaseTrigger>().triggerType = TriggerType::Shop;
    });
    const auto walkable = [this](int x, int z) { return path->gridGraph(0)->GetNode(x, z)->Walkable(); };
    std::vector<bool> stand;  // (4, 4) then (6, 6), before and after the destruction
    play = [&](Peer& p, int tick) {
        // Only peer a's turn samples the grid and destroys the stand, so the list ends with four
        // values and not eight.
        if (&p != &a) return;
        // One sample just before the destruction at tick 20 and one well after it.
        if (tick == 19 || tick == 40) {
            stand.push_back(walkable(4, 4));
            stand.push_back(walkable(6, 6));
        }
        if (tick == 20) p.Get<BaseTrigger>("Stand")->Destroy();
    };
    RunTo(41);
    // Node (4, 4) goes from blocked to free. Node (6, 6) is the control: free both times, so the
    // stand blocks its own cell and not the whole area.
    EXPECT_EQ(stand, (std::vector<bool>{false, true, true, true}));
}

class Portals : public ObjectTriggersBase {};

TEST_F(Portals, APortalMovesTheTravellerAndHoldsHimUntilHeLeavesTheOtherEnd) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        // Far comes first because Near's AnotherPortal list needs its address. Far gets no list of
        // its own, yet the last jump below leads from Far to Near, so one link has to serve both
        // directions.
        engine::GameObject& far = Add(p, scene, "Far", TDVector2(FP(12), FP(12)));
        far.AddComponent<BaseTrigger>().triggerType = TriggerType::Portal;
        far.AddComponent<BasePortalTriggerRenderController>();
        engine::GameObject& near = Add(p, scene, "Near", TDVector2(FP(3), FP(3)));
        near.AddComponent<BaseTrigger>().triggerType = TriggerType::Portal;
        near.AddComponent<BasePortalTriggerRenderController>();
        near.AddComponent<BuilderCreateSerializeData>().SetObjects("AnotherPortal", {&far});
    });
    // More than a second after the first attempt to go back, so a hold that merely ran out with
    // time would show as a jump to Near.
    const int later = 22 + TicksFor(1000) + 2;
    std::map<Peer*, std::vector<std::pair<int, TDVector2>>> at;  // (tick, hero 1's position)
    play = [&](Peer& p, int tick) {
        PropertyHolder* hero = p.Hero(1);
        if (tick == 20) p.Get<BaseTrigger>("Near")->Trigger(*hero);
        if (tick == 22 || tick == later) p.Get<BaseTrigger>("Far")->Trigger(*hero);
        // Takes him off the far end, which is what ends the hold. Two ticks pass before he
        // returns, so that the portal can notice he has left.
        if (tick == later + 2) hero->tdTransform2D()->SetPosition(TDVector2(FP(15), FP(15)));
        if (tick == later + 4) {
            hero->tdTransform2D()->SetPosition(TDVector2(FP(12), FP(12)));
            // The same call that had no effect at ticks 22 and later now has to send him back.
            p.Get<BaseTrigger>("Far")->Trigger(*hero);
        }
        if (tick == 21 || tick == later + 1 || tick == later + 6) at[&p].emplace_back(tick, hero->pos());
    };
    RunTo(later + 8);
    const TDVector2 far(FP(12), FP(12));
    const TDVector2 near(FP(3), FP(3));
    // Tick 21: arrived at (12, 12). Tick later + 1: still there after two more triggers. Tick
    // later + 6: back at (3, 3).
    EXPECT_EQ(at[&a], (std::vector<std::pair<int, TDVector2>>{{21, far}, {later + 1, far}, {later + 6, near}}))
        << "not sent back while held on the far end; free again once he left it";
    EXPECT_EQ(at[&a], at[&b]);
}

// Where a player lands he keeps to walkable ground and appears hidden first, for his entrance.
TEST_F(Portals, TheTravellerKeepsToWalkableGroundAndAppearsWithHisFollowers) {
    // Both peers write into this one list, which is why a single jump is expected to leave two
    // entries.
    class Sprites final : public CharacterServices {
    public:
        std::vector<std::pair<int, bool>> shown;  // (holder index, shown)
        void ShowSprites(PropertyHolder& h, bool show) override { shown.emplace_back(h.index, show); }
    } sprites;
    CharacterServices::Set(&sprites);
    StartLevel([this](Peer& p, engine::Scene& scene) {
        AddPortalPair(p, scene);
    });
    std::map<Peer*, std::vector<int>> rules;  // hero 1, hero 2 after the jump
    std::map<Peer*, TDVector2> landed;
    play = [&](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Near")->Trigger(*p.Hero(1));
        if (tick == 21) {
            landed[&p] = p.Hero(1)->pos();
            // Hero 2 is read as well, as the control: his rule has to stay as it was, which shows
            // that the jump changes the traveller only.
            for (int id : {1, 2}) rules[&p].push_back(static_cast<int>(p.Hero(id)->tdTransform2D()->mapLogicPositionPower()));
        }
    };
    RunTo(24);
    CharacterServices::Set(nullptr);
    const int onGround = static_cast<int>(sim::MapLogicPositionPower::IsOnlyAtMovingAblePlace);
    for (Peer* p : {&a, &b}) {
        EXPECT_EQ(landed[p], TDVector2(FP(12), FP(12)));
        EXPECT_EQ(rules[p][0], onGround);
        EXPECT_NE(rules[p][1], onGround) << "the other player did not travel";
    }
    // Hidden where he lands, once per peer.
    EXPECT_EQ(sprites.shown, (std::vector<std::pair<int, bool>>{{1, false}, {1, false}}));
}

// A traveller predicted on this peer: his predicted body jumps with him, or the prediction
// would pull him back to the portal he left.
TEST_F(Portals, ALocallyPredictedTravellersBodyJumpsWithHim) {
    // The capture copies the decorator set so far, so the heroes keep what it gives them and get
    // PlacedBodies on top. Calling decorateHero by name inside the lambda would make it call
    // itself without end.
    decorateHero = [hand = decorateHero](engine::GameObject& o) {
        hand(o);
        o.AddComponent<PlacedBodies>();
    };
    StartLevel([this](Peer& p, engine::Scene& scene) { AddPortalPair(p, scene); });
    std::map<Peer*, std::vector<TDVector2>> placed;
    play = [&](Peer& p, int tick) {
        if (tick == 20) p.Get<BaseTrigger>("Near")->Trigger(*p.Hero(1));
        if (tick == 21) placed[&p] = p.Hero(1)->GetComponent<PlacedBodies>()->placed;
    };
    RunTo(22);
    // Exactly one placement, at the far end: a second one would move the body again after the
    // jump.
    EXPECT_EQ(placed[&a], std::vector<TDVector2>{TDVector2(FP(12), FP(12))});
    EXPECT_EQ(placed[&a], placed[&b]);
}

}  // namespace
}  // namespace battle::level::test
