/*
 * Builds the level on which both peers run the same drops and pick-ups, and collects the results
 * per peer so that tests can compare them. SetUp loads the tables, installs the fixture as the
 * level-object services and registers the templates; StartLevel then starts the peers and lays the
 * grid. Copies of a template report through a shared callback, while service calls arrive at the
 * fixture directly, and both are filed under Current(). The callback and the services pointer are
 * global, so TearDown has to clear them.
 */
#pragma once
// The two-peer level of the level-object tests: the sample item tables plus a few rows of
// their own, an open walkable grid, templates for every pick-up, and a recorder on each
// template that logs (tick, name, raw position) when a copy enters a peer's simulation.

#include <array>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "battle/characters/CharacterParts.h"
#include "battle/level/LevelObjects.h"
#include "battle/level/LevelPeers.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "config/tables/BottleConfig.h"
#include "config/tables/CardConfig.h"
#include "config/tables/FallDirectlyConfig.h"
#include "config/tables/GoldConfig.h"
#include "config/tables/GoldFallConfig.h"
#include "config/tables/MaterialFallConfig.h"
#include "config/tables/NewCardPackageConfig.h"
#include "config/tables/ShopConfig.h"
#include "config/tables/SkillHolderConfig.h"
#include "config/tables/TreasureConfig.h"
#include "config/tables/TreasureFallConfig.h"
#include "config/tables/WeaponConfig.h"
#include "sim/pathfinding/AstarFindNode.h"
#include "sim/pathfinding/AstarPath.h"
#include "sim/pathfinding/GridFile.h"
#include "platform/log/HookInstall.h"

namespace battle::level::test {

// What entered a peer's simulation: tick, object name, raw x and y.
using Made = std::tuple<int, std::string, std::int64_t, std::int64_t>;

// Copies are made inside the simulation, where no test can hand them a target, so they report
// through one static callback.
class MadeRecorder final : public sim::TandemBehaviour {
public:
    // Holds a closure over the running fixture, and must be empty whenever no such fixture is
    // alive.
    static inline std::function<void(MadeRecorder&)> onStart;
    void OnSyncedStart() override {
        if (onStart) onStart(*this);
    }
};

// Gives the heroes a purse.
class TestHand final : public engine::Component, public IPickUpController {};

// Also the key under which the template is registered, so a test that creates a coin has to use
// this same string.
inline const char* kGoldPrefab = "Assets.Resources.Prefab.Battle.MapItem.Gold.GoldSmall.prefab";
// The chest rows below spell this name out in their prefab column. Changing one without the other
// leaves the chests without their template.
inline const char* kChestPrefab = "Chest.prefab";

class LevelObjectsPeers : public LevelPeers, public LevelObjectServices {
protected:
    // LevelObjectServices: a hand of at most cardLimit cards; bottles and materials recorded.
    bool PickUpCard(PropertyHolder& holder, const config::CardConfigRow& row) override {
        // The limit is per peer, not per hero: both heroes of a peer fill the same list. With a
        // limit of 10 the eleventh card is refused and nothing is recorded.
        if (static_cast<int>(cards[Current()].size()) >= cardLimit) return false;
        cards[Current()].emplace_back(holder.index, row.ID);
        return true;
    }
    bool CanPickUpCard(PropertyHolder& holder) override {
        (void)holder;
        // The same condition as in PickUpCard, to be kept in step with it so that asking first and
        // picking up agree.
        return static_cast<int>(cards[Current()].size()) < cardLimit;
    }
    void UseBottleOnce(PropertyHolder& holder, const config::BottleConfigRow& row) override {
        // Bottles and materials share this list, which keeps their common order; the row ID tells
        // them apart.
        used[Current()].emplace_back(holder.index, row.ID);
    }
    void HolderPickUpMaterialFall(PropertyHolder& holder, const config::MaterialFallConfigRow& row) override {
        used[Current()].emplace_back(holder.index, row.ID);
    }
    void ShowToast(const std::string& term) override { toasts[Current()].push_back(term); }
    // The match's gold statistics: holder index and amount, in order.
    void AddGoldCount(int holderIndex, int amount) override { goldCounted[Current()].emplace_back(holderIndex, amount); }
    void LogTreasureDropped(int color, int treasureType, int viewer) override {
        treasuresLogged[Current()].push_back({color, treasureType, viewer});
    }

    void SetUp() override {
        LevelPeers::SetUp();
        using battle::test::LoadSample;
        LoadSample<config::GoldConfig>("GoldConfig");
        LoadSample<config::CardConfig>("CardConfig");
        LoadSample<config::BottleConfig>("BottleConfig");
        LoadSample<config::MaterialFallConfig>("MaterialFallConfig");
        LoadSample<config::WeaponConfig>("WeaponConfig");
        LoadSample<config::SkillHolderConfig>("SkillHolderConfig");
        LoadSample<config::NewCardPackageConfig>("NewCardPackageConfig");
        // Columns are separated by $, list items by semicolons and rows by line ends. The lists of
        // one row run in parallel, so Chest_Three needs three entries in each of its four lists.
        config::TreasureConfig::LoadInstance(
            "Chest_Three$0$2;3;5$Gold_Small;Card_1;Bottle_Heal$100;100;100$2;1;1$0$0$Chest.prefab$0$$0$$$\n"
            "Chest_Five$0$2;3;5;6;2$Gold_Small;Card_1;Bottle_Heal;Material_Fragment;Gold_Big$100;100;100;100;100$1;1;1;1;1$0$0$"
            "Chest.prefab$0$$0$$$\n"
            "Chest_Two$2$2;3;5$Gold_Small;Card_1;Bottle_Heal$50;30;20$1;1;1$0$0$Chest.prefab$0$$0$$$\n"
            "Chest_Again$0$2$Gold_Small$100$1$0$300$Chest.prefab$0$$0$$$\n");
        // The pair 2;2 is a lowest and highest count, which fixes the number of coins so that
        // tests can expect an exact total.
        config::GoldFallConfig::LoadInstance("GoldFall_Each$0$Gold_Small$1000$2;2$0\n");
        config::TreasureFallConfig::LoadInstance("TreasureFall_All$-1$Chest_Three$1000$3\n");
        // Each item has a pair of counts: 1;1;2;2;3;3 means 1 card, 2 bottles and 3 materials, six
        // in all. Equal bounds keep the number free of chance.
        config::FallDirectlyConfig::LoadInstance(
            "Fall_Six$-1$3;5;6$Card_1;Bottle_Heal;Material_Fragment$1000;1000;1000$1;1;2;2;3;3\n"
            "Fall_Four$-1$3$Card_1$1000$4;4\n");
        config::ShopConfig::LoadInstance(
            "Shop_Test$5$Bottle_Heal$$30$2$1$5;3$Bottle_Heal;Card_1$40;40$500;500$\n"
            "Shop_Once$1$Pistol$$100$$0$$$$$\n");
        LevelObjectServices::Set(this);
        RegisterLevelObjectTriggers(triggerHooks);
        // Has to be set before Start creates the heroes, or they would come without the purse.
        decorateHero = [](engine::GameObject& o) { o.AddComponent<TestHand>(); };
        MadeRecorder::onStart = [this](MadeRecorder& r) {
            const TDVector2 p = SimulatedPosition(r.GetGameObject());
            // Raw values are stored so that comparing two peers is exact to the last bit.
            made[Current()].emplace_back(TandemManager::Ticks(), r.GetGameObject().Name(), p.x.RawValue(), p.y.RawValue());
            // Kept as a Ref because a drop may be picked up and destroyed before a test looks at
            // it.
            madeObjects[Current()].emplace_back(r.GetGameObject());
        };

        engine::GameObject& coin = Template(kGoldPrefab);
        coin.AddComponent<SerializeData>().Set("GoldId", "Gold_Small");
        coin.AddComponent<GoldItem>().goldId = "Gold_Small";
        engine::GameObject& big = Template("Assets.Resources.Prefab.Battle.MapItem.Gold.GoldBig.prefab");
        big.AddComponent<SerializeData>().Set("GoldId", "Gold_Big");
        big.AddComponent<GoldItem>().goldId = "Gold_Big";
        // Cards and chests carry a OnceTrigger, bottles and materials a BaseTrigger.
        // MadeOf<OnceTrigger> therefore finds the first two kinds only.
        Template(DropUtils::kCardPrefab).AddComponent<OnceTrigger>().triggerType = TriggerType::Card;
        Template(DropUtils::kBottlePrefab).AddComponent<BaseTrigger>().triggerType = TriggerType::Bottle;
        Template(DropUtils::kMaterialPrefab).AddComponent<BaseTrigger>().triggerType = TriggerType::MaterialFall;
        Template("Assets.Resources.Prefab.Battle.Weapon.Pistol.prefab");
        Template(kChestPrefab).AddComponent<OnceTrigger>().triggerType = TriggerType::Treasure;
    }

    void TearDown() override {
        // The callback, the services and the hooks go before the base class is torn down, so
        // nothing ending there can call back into this fixture.
        MadeRecorder::onStart = nullptr;
        LevelObjectServices::Set(nullptr);
        triggerHooks.Clear();
        LevelPeers::TearDown();
    }

    // Gives the template the two parts every pick-up here needs and registers it by name. The
    // caller adds the rest to the returned object, before any copy is made.
    engine::GameObject& Template(const std::string& name) {
        engine::GameObject& t = world.World().CreateTemplate(name);
        t.AddComponent<sim::TDTransform2D>();
        t.AddComponent<MadeRecorder>();
        templates[name] = &t;
        return t;
    }

    // A portal pair: "Near" at (3, 3) leads to "Far" at (12, 12) and back.
    void AddPortalPair(Peer& p, engine::Scene& scene) {
        // The far portal is made first because the near one stores a reference to it.
        engine::GameObject& far = Add(p, scene, "Far", TDVector2(FP(12), FP(12)));
        far.AddComponent<BaseTrigger>().triggerType = TriggerType::Portal;
        engine::GameObject& near = Add(p, scene, "Near", TDVector2(FP(3), FP(3)));
        near.AddComponent<BaseTrigger>().triggerType = TriggerType::Portal;
        near.AddComponent<BuilderCreateSerializeData>().SetObjects("AnotherPortal", {&far});
    }

    void OpenGrid(int size) {
        sim::AuthoredGrid grid;
        // The origin is in thousandths, so 500 means 0.5 on both axes.
        grid.originThousandths = {500, 500};
        sim::AuthoredGraph g;
        g.width = size;
        g.depth = size;
        // One entry per cell, 24 x 24 = 576 for the usual size, all walkable.
        g.walkable.assign(static_cast<std::size_t>(size * size), 1);
        grid.graphs.push_back(std::move(g));
        // The old path is released before its finder is replaced, and the new one is made after
        // the new finder. The members are declared in that order too, so path is also destroyed
        // first at the end.
        path.reset();
        finder = std::make_unique<sim::AstarFindNode>(grid);
        path = std::make_unique<sim::AstarPath>(grid);
    }

    Peer& B() {
        // Makes peer b current before it is handed out; naming b directly does not switch.
        b.manager->Activate();
        return b;
    }

    // Ticks until ms of simulation time have passed.
    static int TicksFor(int ms) {
        // Rounds up to whole ticks. With a tick of 0.03 s, for example, 100 ms would need 4, since
        // 3 ticks reach only 0.09 s. Zero gives 0.
        int n = 0;
        while (FP(n) * TandemManager::DeltaTime() < FP(ms) / FP(1000)) ++n;
        return n;
    }

    // Starts both peers on an open walkable grid (made after the managers', so it is the one).
    void StartLevel(const std::function<void(Peer&, engine::Scene&)>& level) {
        Start(level);
        OpenGrid(24);
    }
    // Returns what is still there, in the order it was made: destroyed objects, those about to be
    // destroyed and those without a T are left out. The list made, by contrast, keeps a record of
    // everything.
    template <class T>
    std::vector<T*> MadeOf(Peer& p) {
        std::vector<T*> out;
        for (const auto& ref : madeObjects[&p]) {
            engine::GameObject* o = ref.Get();
            if (o && !o->IsDestroying()) {
                if (T* c = o->GetComponent<T>()) out.push_back(c);
            }
        }
        return out;
    }

    std::map<Peer*, std::vector<Made>> made;
    std::map<Peer*, std::vector<engine::Ref<engine::GameObject>>> madeObjects;
    // Pairs of holder index and row ID, in the order of the calls; the same goes for used.
    std::map<Peer*, std::vector<std::pair<int, std::string>>> cards;
    std::map<Peer*, std::vector<std::pair<int, std::string>>> used;
    std::map<Peer*, std::vector<std::string>> toasts;
    std::map<Peer*, std::vector<std::pair<int, int>>> goldCounted;
    std::map<Peer*, std::vector<std::array<int, 3>>> treasuresLogged;  // colour, type, viewer
    // Read at each call, so a test can change it during a run to fill or free the hand.
    int cardLimit = 10;
    engine::HookScope triggerHooks;  // the object triggers and drop hooks, for the test's life
    std::unique_ptr<sim::AstarFindNode> finder;
    std::unique_ptr<sim::AstarPath> path;
};

}  // namespace battle::level::test
