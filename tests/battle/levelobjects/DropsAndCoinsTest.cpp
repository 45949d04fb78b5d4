// Loot on two peers: direct drops placed apart on the dense grid and kept apart within a level,
// gold thrown for every player, and coins that go to one of their requesters.
#include <set>

#include "LevelObjectsPeers.h"
#include "core/utils/UtilsMath.h"
#include "platform/engine/Scene.h"
#include "sim/lockstep/TandemGetMaterialPositionFromPropertyHolderExecuteData.h"

namespace battle::level::test {
namespace {

class DropsAndCoins : public LevelObjectsPeers {
protected:
    void SetUp() override {
        LevelObjectsPeers::SetUp();
        script = [this](Peer& p, int tick) {
            if (play) play(p, tick);
        };
    }
    // Adds no objects to the level, so what made records comes from the drops alone.
    void StartEmpty() {
        StartLevel([this](Peer& p, engine::Scene& scene) { scenes[&p] = &scene; });
    }
    std::function<void(Peer&, int)> play;
    std::map<Peer*, engine::Scene*> scenes;
};

TEST_F(DropsAndCoins, DirectDropsLandApartAndTheLevelRemembersTheirCellsOnEachPeer) {
    StartEmpty();
    // Fall_Six gives 1 card, 2 bottles and 3 materials, and Fall_Four gives 4 cards, hence the ten
    // records expected below. FallAction takes the lists by pointer, so they live in the test
    // body, outside the script.
    const std::vector<std::string> six{"Fall_Six"};
    const std::vector<std::string> four{"Fall_Four"};
    const TDVector2 at(FP(10), FP(10));
    play = [&](Peer&, int tick) {
        if (tick == 20) DropUtils::FallAction(nullptr, nullptr, &six, at, 0, 0);
        // The second drop uses the same point ten ticks later, when the level already remembers
        // the cells of the first.
        if (tick == 30) DropUtils::FallAction(nullptr, nullptr, &four, at, 0, 0);
    };
    RunTo(40);
    ASSERT_EQ(made[&a].size(), 10u);
    // Both peers keep their own cells: a list shared by the process would have pushed the second
    // peer's drop elsewhere.
    EXPECT_EQ(made[&a], made[&b]);
    const FP d = sim::TandemGetMaterialPositionFromPropertyHolderExecuteData::NewItemDeltaDistance();
    std::set<std::pair<std::int64_t, std::int64_t>> firstSpots;
    for (std::size_t i = 0; i < 6; ++i) {
        const auto& [tick, name, x, y] = made[&a][i];
        const FP dx = FP::FromRaw(x) - at.x;
        const FP dy = FP::FromRaw(y) - at.y;
        // The offset is turned into a whole number of grid steps and multiplied back. Equality
        // then shows that the item lies exactly on the grid, since a fraction lost in AsInt would
        // make the product differ.
        const int kx = (dx / d).AsInt();
        const int ky = (dy / d).AsInt();
        EXPECT_EQ(d * FP(kx), dx);
        EXPECT_EQ(d * FP(ky), dy);
        EXPECT_TRUE((std::abs(kx) == 3 && std::abs(ky) % 2 == 1) || (std::abs(ky) == 3 && std::abs(kx) % 2 == 1))
            << "six items skip the four corners for the ring-3 checkerboard: " << kx << ", " << ky;
        // Raw coordinates go into a set, so two items on one spot would leave fewer than six
        // entries.
        firstSpots.insert({x, y});
    }
    EXPECT_EQ(firstSpots.size(), 6u);
    for (std::size_t i = 6; i < 10; ++i) {
        EXPECT_EQ(std::get<2>(made[&a][i]), at.x.RawValue()) << "every ring used: the second drop lands on its point";
        EXPECT_EQ(std::get<3>(made[&a][i]), at.y.RawValue());
    }
    // Sixteen is more than the six items placed: the four skipped corners and the twelve
    // checkerboard cells of ring 3, such as (3, -1) or (1, 3), all count as used. That is why the
    // second drop finds no cell left.
    EXPECT_EQ(A().triggers->usedDropCells.size(), 16u);
    EXPECT_EQ(b.triggers->usedDropCells.size(), 16u);
}

TEST_F(DropsAndCoins, GoldOfFallType0IsRolledForEveryPlayerAndSeenByThatPlayerOnly) {
    StartEmpty();
    const std::vector<std::string> gold{"GoldFall_Each"};
    const TDVector2 at(FP(6), FP(6));
    play = [&](Peer&, int tick) {
        if (tick == 20) DropUtils::FallAction(&gold, nullptr, nullptr, at, 0, 0);
    };
    RunTo(30);
    // The row asks for exactly 2 coins and fall type 0 repeats the roll for each of the two
    // players: 2 x 2 = 4.
    ASSERT_EQ(made[&a].size(), 4u);
    EXPECT_EQ(made[&a], made[&b]);
    // Called for its effect on which peer is current, before the objects of peer a are read.
    A();
    std::map<int, int> bySeer;
    for (GoldItem* g : MadeOf<GoldItem>(a)) {
        ++bySeer[g->canSeePlayerIndex];
        const TDVector2 p = SimulatedPosition(g->GetGameObject());
        // Squares are compared, 0.25 standing for a distance of 0.5, so no root is needed.
        EXPECT_LT(TDVector2::DistanceSquared(p, at), FP::Half * FP::Half) << "scattered less than 0.5 away";
    }
    EXPECT_EQ(bySeer, (std::map<int, int>{{1, 2}, {2, 2}}));
}

TEST_F(DropsAndCoins, EveryDroppedChestIsCountedByTheMatchLogWithItsColourTypeAndViewer) {
    StartEmpty();
    const std::vector<std::string> chests{"TreasureFall_All"};
    play = [&](Peer&, int tick) {
        if (tick == 20) DropUtils::FallAction(nullptr, &chests, nullptr, TDVector2(FP(8), FP(8)), 0, 0);
    };
    RunTo(30);
    // Three and not six: fall type -1 makes one shared set, where type 0 would repeat it per
    // player.
    ASSERT_EQ(MadeOf<OnceTrigger>(A()).size(), 3u);
    // Chest_Three, three times, for every player (fall type -1).
    EXPECT_EQ(treasuresLogged[&a], (std::vector<std::array<int, 3>>(3, {0, 0, -1})));
    EXPECT_EQ(treasuresLogged[&a], treasuresLogged[&b]);
}

TEST_F(DropsAndCoins, ACoinGoesToOneOfTheRequestersOfOneTickAndPaysHalfASecondLater) {
    StartEmpty();
    // A Ref and not a raw pointer, because the coin is destroyed before it pays and the script
    // keeps asking for it on later ticks.
    std::map<Peer*, engine::Ref<GoldItem>> coin;
    std::map<Peer*, std::vector<int>> paid;
    for (int hero : {1, 2}) {
        const std::string name = std::string(GoldItem::kPickUpGoldEvent) + std::to_string(hero);
        // Hero and amount are packed into one number: 5 gold for hero 2 is stored as 2005, and
        // 2005 / 1000 gives the hero back.
        listeners.emplace_back(name, core::EventDispatcher::Instance().AddListener<int>(
                                         name, [this, &paid, hero](int amount) { paid[Current()].push_back(hero * 1000 + amount); }));
    }
    const int landed = 20 + TicksFor(300);
    play = [&](Peer& p, int tick) {
        if (tick == 20) {
            engine::GameObject* o = DropUtils::CreateAt(kGoldPrefab, TDVector2(FP(5), FP(5)));
            GoldItem* g = o->GetComponent<GoldItem>();
            coin[&p] = engine::Ref<GoldItem>(*g);
            g->SetPosition(TDVector2(FP(5), FP(5)) - TDVector2(core::Utils::ToMilliFP(300), FP::Zero), TDVector2(FP(5), FP(5)));
        }
        GoldItem* g = coin[&p].Get();
        if (!g) return;
        // One tick after the throw the coin is still in the air, so this request must have no
        // effect.
        if (tick == 21) g->PickUp(*p.Hero(1));
        // Both heroes ask within one tick. Either may win, but the peers have to pick the same
        // one.
        if (tick == landed + 1) {
            g->PickUp(*p.Hero(1));
            g->PickUp(*p.Hero(2));
        }
        // A late request, made while the payment is pending, must neither pay again nor change the
        // winner.
        if (tick == landed + 2) g->PickUp(*p.Hero(1));
    };
    RunTo(landed);
    EXPECT_TRUE(A().Hero(1)->money() == 0 && a.Hero(2)->money() == 0) << "not collectable while it lands";
    RunTo(landed + 2 + TicksFor(500) + 2);
    for (Peer* p : {&a, &b}) {
        ASSERT_EQ(paid[p].size(), 1u) << "paid once";
        EXPECT_TRUE(paid[p][0] == 1005 || paid[p][0] == 2005);
    }
    EXPECT_EQ(paid[&a], paid[&b]);
    // With two heroes the loser is 3 - winner: 1 gives 2 and 2 gives 1.
    const int winner = paid[&a][0] / 1000;
    EXPECT_EQ(A().Hero(winner)->money(), 5);
    EXPECT_EQ(a.Hero(3 - winner)->money(), 0);
    EXPECT_EQ(coin[&a].Get(), nullptr) << "gone before it paid";
    // The player's coins count for the run's gold statistics, once, on every peer.
    EXPECT_EQ(goldCounted[&a], (std::vector<std::pair<int, int>>{{winner, 5}}));
    EXPECT_EQ(goldCounted[&a], goldCounted[&b]);
}

TEST_F(DropsAndCoins, AReservedCoinIgnoresOthersUntilTheReservationEnds) {
    StartEmpty();
    std::map<Peer*, engine::Ref<GoldItem>> coin;
    // The first tick count that covers the 8000 ms reservation, counted from tick 20 when Protect
    // is called.
    const int free = 20 + TicksFor(8000);
    play = [&](Peer& p, int tick) {
        if (tick == 20) {
            engine::GameObject* o = DropUtils::CreateAt(kGoldPrefab, TDVector2(FP(5), FP(5)));
            coin[&p] = engine::Ref<GoldItem>(*o->GetComponent<GoldItem>());
            ShoppingProtectUtil::Protect(*o, 2);
        }
        GoldItem* g = coin[&p].Get();
        if (!g) return;
        // Hero 1 asks while the coin is reserved for hero 2, and again one tick after the
        // reservation should have ended.
        if (tick == 30) g->PickUp(*p.Hero(1));
        if (tick == free + 1) g->PickUp(*p.Hero(1));
    };
    // A pick-up pays after half a second, so waiting a full second shows that the early request
    // was refused and not merely still pending.
    RunTo(30 + TicksFor(1000));
    EXPECT_EQ(A().Hero(1)->money(), 0);
    EXPECT_NE(coin[&a].Get(), nullptr);
    RunTo(free + 1 + TicksFor(500) + 2);
    EXPECT_EQ(A().Hero(1)->money(), 5);
    EXPECT_EQ(B().Hero(1)->money(), 5);
}

}  // namespace
}  // namespace battle::level::test
