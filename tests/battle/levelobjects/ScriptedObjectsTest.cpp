// Scripted level objects on two peers: a platform moving along its points, a delayed activation
// that announces the exit gate, the shop roll that wakes shopkeepers and stocks the stands, and
// the characters that follow a player through a portal.
#include <set>

#include "LevelObjectsPeers.h"
#include "battle/levelobjects/ScriptedObjects.h"
#include "config/tables/ShopConfig.h"
#include "config/tables/ShopRandomConfig.h"

namespace battle::level::test {
namespace {

class Scripted : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        // The position is taken before the tick's update moves the platform, so the entry for tick
        // t holds what tick t - 1 left behind. Levels without a platform record nothing, and
        // `play` is optional.
        script = [this](Peer& p, int tick) {
            if (auto* t = p.Get<sim::TDTransform2D>("Platform")) {
                const TDVector2 at = t->position();
                path[&p].emplace_back(tick, at);
            }
            if (play) play(p, tick);
        };
    }
    void TearDown() override {
        // Dropped first, since a test's `play` may hold references to its locals, and those are
        // gone by now.
        play = nullptr;
        LevelObjectsPeers::TearDown();
    }
    // Where the platform stood after a tick's update (the script records before it moves).
    TDVector2 At(Peer& p, int tick) {
        // At(p, 10) looks for the entry of tick 11. If the run ended before that tick was
        // recorded, the result is (-99, -99), which equals none of the platform's points.
        for (const auto& [t, v] : path[&p]) {
            if (t == tick + 1) return v;
        }
        return TDVector2(FP(-99), FP(-99));
    }
    std::function<void(Peer&, int)> play;
    std::map<Peer*, std::vector<std::pair<int, TDVector2>>> path;
};

TEST_F(Scripted, APlatformJumpsToAPointOfNoTravelTimeAndLoopsBackAfterTheDelay) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& o = Add(p, scene, "Platform", TDVector2(FP(0), FP(0)));
        auto& move = o.AddComponent<SimpleMove>();
        move.isLoop = true;
        move.delayTimeMs = 400;
        int n = 0;
        // The waits (200, 300 and 1000 ms) differ from one another and from the loop delay of 400
        // ms, so a wait taken from the wrong place shows up in the tick counts. The second point
        // has no travel time, which is the jump under test.
        for (const auto& [at, needMs, waitMs] : {std::tuple{TDVector2(FP(2), FP(0)), "500", "200"},
                                                 std::tuple{TDVector2(FP(2), FP(2)), "0", "300"},
                                                 std::tuple{TDVector2(FP(0), FP(2)), "500", "1000"}}) {
            engine::GameObject& point = Add(p, scene, "MovePos" + std::to_string(n++), at);
            point.SetParent(&o);
            point.AddComponent<SerializeData>().Set("MoveNeedTime", needMs).Set("WaitTime", waitMs);
        }
    });
    RunTo(200);
    EXPECT_EQ(path[&a], path[&b]);
    Peer& p = A();
    // Index of the first tick after `from` at which the platform stands on `v`.
    const auto firstOn = [&](int from, TDVector2 v) {
        for (const auto& [t, at] : path[&p]) {
            // The entry of tick t shows the result of tick t - 1, so that is the tick returned.
            // With `from` = 10, the earliest entry considered is that of tick 12, for tick 11. A
            // position that is not reached gives -1.
            if (t - 1 > from && at == v) return t - 1;
        }
        return -1;
    };
    const int p0 = firstOn(0, TDVector2(FP(2), FP(0)));
    const int p1 = firstOn(p0, TDVector2(FP(2), FP(2)));
    // Fatal, because a -1 here would make the searches and differences below meaningless.
    ASSERT_GT(p0, 0);
    // No travel time: it stays on point 0 for that point's wait, then is on point 1 at once.
    EXPECT_EQ(p1 - p0, TicksFor(200));
    EXPECT_EQ(At(p, p1 - 1), TDVector2(FP(2), FP(0)));
    const int p2 = firstOn(p1, TDVector2(FP(0), FP(2)));
    ASSERT_GT(p2, p1);
    // Back to point 0: the loop waits the delay (400 ms), not the last point's 1000 ms.
    const int leave = p2 + TicksFor(400);
    EXPECT_EQ(At(p, leave - 1), TDVector2(FP(0), FP(2)));
    EXPECT_NE(At(p, leave), TDVector2(FP(0), FP(2)));
}

TEST_F(Scripted, ADelayTriggerAnnouncesTheGateAndActivatesItsObjectsAfterTheDelay) {
    std::map<Peer*, std::vector<std::pair<int, std::int64_t>>> announced;
    const std::string name = DelayTrigger::kFindWarpGateEvent;
    // One registration serves both peers, so Current() tells whose event it is. The delay is kept
    // as its raw fixed-point value, which makes the comparison below exact.
    listeners.emplace_back(name, core::EventDispatcher::Instance().AddListener<FP>(name, [&](FP delay) {
        announced[Current()].emplace_back(TandemManager::Ticks(), delay.RawValue());
    }));
    StartLevel([this](Peer& p, engine::Scene& scene) {
        engine::GameObject& gate = Add(p, scene, "Gate", TDVector2(FP(6), FP(6)));
        gate.AddComponent<BaseTrigger>().triggerType = TriggerType::ChangeScene;
        // Both objects start switched off, so that their becoming active shows the trigger at
        // work.
        gate.SetActive(false);
        engine::GameObject& box = Add(p, scene, "Box", TDVector2(FP(7), FP(6)));
        box.SetActive(false);
        auto& delay = Add(p, scene, "Delay", TDVector2(FP(0), FP(0))).AddComponent<DelayTrigger>();
        // The list ends with an empty reference, which the trigger has to tolerate while it
        // activates the other two.
        delay.objectArray = {engine::Ref<engine::GameObject>(box), engine::Ref<engine::GameObject>(gate), {}};
        delay.delayTimeMs = 600;
    });
    std::map<Peer*, int> activeAt;
    play = [&](Peer& p, int tick) {
        engine::GameObject* gate = p.objects["Gate"].Get();
        // Keeps the first tick at which both objects are seen active; the count check stops later
        // ticks from overwriting it.
        if (activeAt.count(&p) == 0 && gate && gate->ActiveSelf() && p.objects["Box"].Get()->ActiveSelf()) activeAt[&p] = tick;
    };
    RunTo(120);
    for (Peer* p : {&a, &b}) {
        ASSERT_EQ(announced[p].size(), 1u);
        // The event carries seconds: 600 ms arrives as 0.6. The expected value comes from the same
        // fixed-point division, so any rounding is the same on both sides.
        EXPECT_EQ(announced[p][0].second, (FP(600) / FP(1000)).RawValue());
        ASSERT_TRUE(activeAt.count(p));
        EXPECT_GE(activeAt[p] - announced[p][0].first, TicksFor(600));
        // Up to two extra ticks are allowed between the end of the delay and the tick in which the
        // script sees the objects active.
        EXPECT_LE(activeAt[p] - announced[p][0].first, TicksFor(600) + 2);
        EXPECT_EQ(p->objects["Delay"].Get(), nullptr) << "the delay object leaves at once";
        EXPECT_NE(p->Get<BaseTrigger>("Gate"), nullptr);
    }
    EXPECT_EQ(activeAt[&a], activeAt[&b]);
}

// One outcome of the shop roll. `roll` names the row the controller uses, and `name` becomes part
// of the test's name.
struct ShopCase {
    const char* name;
    const char* roll;
    bool open;
    bool distinct;  // weighted goods: distinct draws; otherwise slots 0 to 3
};

class ShopRolls : public Scripted, public ::testing::WithParamInterface<ShopCase> {};

TEST_P(ShopRolls, TheShopRollWakesItsKeepersAndStocksTheStands) {
    const ShopCase c = GetParam();
    // A row holds its id, the shops it can roll and their weights. Roll_Empty puts the full 1000
    // on an entry with no shop name and 0 on Shop_Plain, so its roll opens no shop.
    config::ShopRandomConfig::LoadInstance(
        "Roll_Weighted$Shop_Weighted$1000\n"
        "Roll_Plain$Shop_Plain$1000\n"
        "Roll_Empty$;Shop_Plain$1000;0\n");
    // Both shops offer the same six slots and differ in the column that follows. Shop_Weighted has
    // weights there, adding up to 1000; Shop_Plain leaves the column empty, and its stands take
    // the slots in order.
    const char* goods = "$5;5;5;5;5;5$Bottle_Heal;Bottle_Heal;Bottle_Heal;Bottle_Heal;Bottle_Heal;Bottle_Heal$";
    config::ShopConfig::LoadInstance(std::string("Shop_Weighted") + goods + "100;200;100;200;200;200$1;1;1;1;1;1$1;1;1;1;1;1$$$$$$\n" +
                                     "Shop_Plain" + goods + "$1;1;1;1;1;1$1;1;1;1;1;1$$$$$$\n");
    StartLevel([&c, this](Peer& p, engine::Scene& scene) {
        auto& controller = Add(p, scene, "Roll", TDVector2(FP(0), FP(0))).AddComponent<ShopTriggerController>();
        controller.shopRandomConfig = c.roll;
        for (int i = 0; i < 4; ++i) {
            engine::GameObject& stand = Add(p, scene, "Stand" + std::to_string(i), TDVector2(FP(2 + i), FP(4)));
            stand.AddComponent<BaseTrigger>().triggerType = TriggerType::Shop;
            // Stands, keeper and sign start inactive, so their state after the run is what the
            // controller decided.
            stand.SetActive(false);
            controller.shopTriggerList.emplace_back(*stand.GetComponent<BaseTrigger>());
        }
        for (const char* who : {"Keeper", "Sign"}) {
            engine::GameObject& o = Add(p, scene, who, TDVector2(FP(1), FP(1)));
            // Keeper goes into the list for an open shop and Sign into the one for no shop, so
            // exactly one of them should wake.
            o.SetActive(false);
            (std::string(who) == "Keeper" ? controller.npcList : controller.emptyActiveNPCList).emplace_back(o);
        }
    });
    RunTo(40);
    std::map<Peer*, std::vector<std::string>> stock;
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        EXPECT_EQ(p->objects["Keeper"].Get()->ActiveSelf(), c.open);
        EXPECT_EQ(p->objects["Sign"].Get()->ActiveSelf(), !c.open);
        EXPECT_EQ(p->objects["Roll"].Get(), nullptr);
        for (int i = 0; i < 4; ++i) {
            engine::GameObject* stand = p->objects["Stand" + std::to_string(i)].Get();
            EXPECT_EQ(stand->ActiveSelf(), c.open);
            // The stands are built without this data, so it is present just when the controller
            // has stocked them.
            SerializeData* data = stand->GetComponent<BaseTrigger>()->serializeData();
            if (!c.open) {
                EXPECT_EQ(data, nullptr);
                continue;
            }
            ASSERT_NE(data, nullptr);
            // Gives text such as "Shop_Plain/0". A missing key becomes an empty part, which the
            // comparisons below report as a wrong value.
            stock[p].push_back(data->FindValue("ShopConfig").value_or("") + "/" + data->FindValue("Index").value_or(""));
        }
    }
    EXPECT_EQ(stock[&a], stock[&b]);
    if (!c.open) return;
    if (c.distinct) {
        // Four stands draw from six slots, so a draw that put slots back could repeat one and
        // leave fewer than four different strings.
        EXPECT_EQ(std::set<std::string>(stock[&a].begin(), stock[&a].end()).size(), 4u);
        for (const std::string& s : stock[&a]) EXPECT_EQ(s.rfind("Shop_Weighted/", 0), 0u) << s;
    } else {
        EXPECT_EQ(stock[&a], (std::vector<std::string>{"Shop_Plain/0", "Shop_Plain/1", "Shop_Plain/2", "Shop_Plain/3"}));
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, ShopRolls,
                         ::testing::Values(ShopCase{"WeightedGoods", "Roll_Weighted", true, true},
                                           ShopCase{"GoodsInOrder", "Roll_Plain", true, false},
                                           ShopCase{"NoShop", "Roll_Empty", false, false}),
                         [](const ::testing::TestParamInfo<ShopCase>& i) { return std::string(i.param.name); });

TEST_F(Scripted, APlayersOwnCharactersFollowHimThroughAPortal) {
    StartLevel([this](Peer& p, engine::Scene& scene) {
        AddPortalPair(p, scene);
        // Three holders of the same config that differ in one respect each: Pet qualifies,
        // Stranger will belong to another player, and Body lacks a rigid body.
        for (const auto& [name, at] : {std::pair{"Pet", TDVector2(FP(4), FP(2))}, std::pair{"Stranger", TDVector2(FP(5), FP(2))},
                                       std::pair{"Body", TDVector2(FP(6), FP(2))}}) {
            engine::GameObject& o = Add(p, scene, name, at);
            if (std::string(name) != "Body") o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            o.AddComponent<BaseStateManager>();
            o.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        }
    });
    std::map<Peer*, std::vector<std::pair<std::string, TDVector2>>> after;
    play = [&](Peer& p, int tick) {
        if (tick == 20) {
            p.Get<PropertyHolder>("Pet")->belongPlayerHolderIndex = 1;
            p.Get<PropertyHolder>("Stranger")->belongPlayerHolderIndex = 2;
            p.Get<PropertyHolder>("Body")->belongPlayerHolderIndex = 1;  // no rigid body: stays
            EXPECT_TRUE(p.Get<BaseTrigger>("Near")->Trigger(*p.Hero(1)));
        }
        // Read two ticks after the portal was triggered, by which time the hero and his follower
        // have to be at the other end.
        if (tick == 22) {
            for (const char* n : {"Pet", "Stranger", "Body"}) after[&p].emplace_back(n, p.Get<PropertyHolder>(n)->pos());
            after[&p].emplace_back("Hero1", p.Hero(1)->pos());
        }
    };
    RunTo(24);
    const TDVector2 far(FP(12), FP(12));
    // The pet takes the first free cell beside the portal (width 2), the traveller the portal.
    const TDVector2 beside(FP(12) + FP(3) * FP(2) * (FP::One / FP(3)), FP(12));
    EXPECT_EQ(after[&a], (std::vector<std::pair<std::string, TDVector2>>{{"Pet", beside},
                                                                          {"Stranger", TDVector2(FP(5), FP(2))},
                                                                          {"Body", TDVector2(FP(6), FP(2))},
                                                                          {"Hero1", far}}));
    EXPECT_EQ(after[&a], after[&b]);
}

}  // namespace
}  // namespace battle::level::test
