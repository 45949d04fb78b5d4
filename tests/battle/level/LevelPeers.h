#pragma once
// Two peers of one level behind a test relay, each with its own scene, lockstep manager and
// trigger manager. The level is built in code: heroes for the players, a spawner, triggers, and a
// script that plays the characters' touches on fixed ticks. An observer records the level
// events each peer raises, with their ticks.

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "battle/characters/PlayerDataSerializeUtil.h"
#include "battle/characters/BaseStateManager.h"
#include "battle/characters/CharacterParts.h"
#include "battle/characters/CharacterTestSupport.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/AIBornItem.h"
#include "battle/level/BaseTrigger.h"
#include "battle/level/LevelManager.h"
#include "battle/level/LevelServices.h"
#include "battle/level/SerializeData.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/level/TriggerManager.h"
#include "config/tables/AIBornConfig.h"
#include "config/tables/CardRewardConfig.h"
#include "config/tables/CardRewardRandomConfig.h"
#include "core/events/EventDispatcher.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDRigidBody2D.h"
#include "sim/lockstep/TDTransform2D.h"

namespace battle::level::test {

using sim::FP;
using sim::TandemManager;
using sim::TDVector2;

// Spawner rows of the tests: ID, LifeTime, DelayActiveTime, Interval, templates, chances, tree,
// add-num flag, extra-round flag, per-player additions, camp, limit, card counts, cards.
inline const char* kSpawnRows =
    "AIBorn_Test$9000$1000$4000$Monster_Slime$100$$0$0$$0$0$$\n"
    "AIBorn_Short$500$1000$4000$Monster_Slime$100$$0$1$$0$0$$\n"
    "AIBorn_More$-1$1000$60000$Monster_Slime$100$$0$1$$0$0$$\n"
    "AIBorn_Limit$-1$200$200$Monster_Slime$100$$0$0$$0$2$$\n"
    "AIBorn_Crowd$-1$200$100000$Monster_Slime$100$$0$0$20000;20000$0$3$$\n"
    "AIBorn_Give$9000$1000$4000$Monster_Slime$100$Assets.Resources.AITree.Test.Give.asset$0$0$$0$0$1;2$Card_1;Card_2;Card_3\n"
    "AIBorn_Aim$-1$200$200$Monster_Slime$100$$0$0$$3$1$$\n";

// A reward set whose one list offers three items in order.
inline const char* kRewardSets = "Set_Test$$Reward_Test$0$$$\n";
inline const char* kRewardLists = "Reward_Test$0$$3;2;5$Card_1;Gold_Small;Bottle_Heal$$0$$$$\n";

struct Peer {
    sim::test::FakeRoom room;
    sim::MyTandemManager* manager = nullptr;
    TriggerManager* triggers = nullptr;
    std::map<std::string, engine::Ref<engine::GameObject>> objects;
    std::vector<std::pair<int, std::string>> banners;
    // (tick, event) of the level events this peer raised.
    std::vector<std::pair<int, std::string>> events;
    std::vector<LevelChange> roomWrites;
    int settlements = 0;
    std::vector<int> gameOvers;        // ticks of the run's game overs
    std::vector<std::string> music;    // music the level flow played
    std::vector<std::pair<int, std::string>> rewardOffers;  // (tick, reward row shown)
    std::map<int, std::vector<RewardItem>> offers;
    std::vector<std::pair<int, std::string>> applied;        // (holder, reward config)
    std::vector<std::string> uiCalls;                         // panels opened and closed
    // What the spawners gave their characters, in order ("cards <ids>", "tree <path> <x> <y>").
    std::vector<std::string> spawnGifts;

    template <class T>
    T* Get(const std::string& name) {
        auto it = objects.find(name);
        engine::GameObject* o = it == objects.end() ? nullptr : it->second.Get();
        return o ? o->GetComponent<T>() : nullptr;
    }
    PropertyHolder* Hero(int id) { return PropertyManager::Instance().GetHolder(id); }
};

// A character's movement part that only records where a predicted body was sent.
class PlacedBodies final : public engine::Component, public ICharacterPhysics {
public:
    std::vector<TDVector2> placed;
    void RemoveSpeed(int) override {}
    void RemoveOtherSpeed() override {}
    void RemoveAllSpeed() override {}
    void ClearLongTimeNoMove() override {}
    void MovePredictedBody(const TDVector2& position) override { placed.push_back(position); }
};

class PeerScript final : public sim::TandemBehaviour {
public:
    Peer* peer = nullptr;
    std::function<void(Peer&, int)>* script = nullptr;
    void OnSyncedUpdate() override {
        if (script && *script) (*script)(*peer, TandemManager::Ticks());
    }
};

class LevelPeers : public ::testing::Test, public LevelServices {
protected:
    // LevelServices: templates from the test world, a run that goes on to "Grass_Level_2".
    const engine::GameObject* LoadTemplate(const std::string& name) override {
        auto it = templates.find(name);
        return it == templates.end() ? nullptr : it->second;
    }
    bool RunGoesOn() override { return runGoesOn; }
    void SendSettlement() override { ++Current()->settlements; }
    void PlayerGameOver() override { Current()->gameOvers.push_back(TandemManager::Ticks()); }
    void PlayBGM(const std::string& name) override { Current()->music.push_back(name); }
    // Monsters carry `monsterBuffs` buffs of every row id asked for.
    int BuffCountOf(const PropertyHolder& holder, std::string_view id) override {
        (void)id;
        return holder.isPlayer() ? 0 : monsterBuffs;
    }
    std::string NextScene() override { return "Grass_Level_2"; }
    bool IsArbitrationPeer() override { return Current() == &a; }
    void ChangeSceneInGame(const LevelChange& change) override { Current()->roomWrites.push_back(change); }
    void ShowCardRewards(const std::string& row, const std::map<int, std::vector<RewardItem>>& offers) override {
        Current()->rewardOffers.emplace_back(TandemManager::Ticks(), row);
        Current()->offers = offers;
    }
    void CreateTreasure(const std::string& id, const TDVector2& pos, PropertyHolder& from) override {
        (void)pos;
        Current()->applied.emplace_back(from.index, id);
    }
    void ApplyReward(PropertyHolder& holder, const RewardItem& item, int weaponIndex) override {
        (void)weaponIndex;
        Current()->applied.emplace_back(holder.index, item.config);
    }

    void SetSpawnBaseCards(PropertyHolder& holder, const std::vector<std::string>& cards) override {
        (void)holder;  // made this tick: its index comes as it starts
        std::string line = "cards";
        for (const std::string& c : cards) line += " " + c;
        Current()->spawnGifts.push_back(line);
    }
    void SetSpawnTree(engine::GameObject& character, const std::string& treePath, const TDVector2& target) override {
        (void)character;
        Current()->spawnGifts.push_back("tree " + treePath + " " + std::to_string(target.x.RawValue()) + " " +
                                        std::to_string(target.y.RawValue()));
    }

    Peer* Current() { return TandemManager::Instance() == b.manager ? &b : &a; }

    void SetUp() override {
        battle::test::LoadCharacterSamples();
        config::AIBornConfig::LoadInstance(kSpawnRows);
        config::CardRewardRandomConfig::LoadInstance(kRewardSets);
        config::CardRewardConfig::LoadInstance(kRewardLists);
        LevelServices::Set(this);
        TandemManager::IsNewServer = true;
        sim::AbstractLockstep::IsAsyncUpdateByDefault = true;
        engine::GameObject& slime = world.World().CreateTemplate("Monster_Slime");
        slime.AddComponent<sim::TDTransform2D>();
        slime.AddComponent<BaseStateManager>();
        slime.AddComponent<PropertyHolder>().propertyConfigId = "Slime";
        templates["Monster_Slime"] = &slime;
        engine::GameObject& gate = world.World().CreateTemplate("WarpGate");
        gate.AddComponent<sim::TDTransform2D>();
        gate.AddComponent<BaseTrigger>().triggerType = TriggerType::ChangeScene;
        templates[TriggerManager::kWarpGateTemplate] = &gate;
        for (const char* name : {events::kMissionInit, events::kShowBanner, events::kTriggerCrystal, events::kCreateWarpGate,
                                 events::kCountDown, events::kLevelPass, events::kUpdateMission}) {
            const std::string n = name;
            listeners.emplace_back(n, core::EventDispatcher::Instance().AddListener(n, [this, n](const core::EventArgs&) {
                Current()->events.emplace_back(TandemManager::Ticks(), n);
            }));
        }
        const std::string banner = events::kShowBanner;
        listeners.emplace_back(banner, core::EventDispatcher::Instance().AddListener<int, std::string, std::string>(
                                           banner, [this](int, const std::string& text, const std::string&) {
                                               Current()->banners.emplace_back(TandemManager::Ticks(), text);
                                           }));
    }

    void TearDown() override {
        for (const auto& [name, handle] : listeners) core::EventDispatcher::Instance().RemoveListener(name, handle);
        TandemManager::IsNewServer = false;
        LevelServices::Set(nullptr);
        PlayerDataSerializeUtil::Clean();
    }

    // Builds both peers with `level` adding the scene's level objects, and starts them.
    void Start(const std::function<void(Peer&, engine::Scene&)>& level) {
        MakePeer(a, 1, sceneNames[0], level);
        MakePeer(b, 2, sceneNames[1], level);
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
    }

    engine::GameObject& Add(Peer& p, engine::Scene& scene, const std::string& name, TDVector2 pos) {
        engine::GameObject& o = world.World().CreateObject(name, scene);
        o.AddComponent<sim::TDTransform2D>().SetPosition(pos);
        p.objects[name] = engine::Ref<engine::GameObject>(o);
        return o;
    }

    void MakePeer(Peer& p, int actor, const std::string& sceneName, const std::function<void(Peer&, engine::Scene&)>& level) {
        p.room.players = {{1, "一号", actor == 1}, {2, "二号", actor == 2}};
        p.room.syncedScene = "Peer";
        engine::Scene& scene = world.AddScene(sceneName);
        engine::GameObject& managerObject = world.World().CreateObject("Manager", scene);
        p.manager = &managerObject.AddComponent<sim::MyTandemManager>();
        p.triggers = makeTriggers ? &makeTriggers(managerObject) : &managerObject.AddComponent<TriggerManager>();
        p.manager->services.room = &p.room;
        p.manager->services.makeRoomCommunicator = [this, actor] { return relay.Connect(actor); };
        p.manager->services.getInstantiatePlayerObject = [this, &scene](sim::TDPlayer& player) {
            engine::GameObject& o = world.World().CreateObject("Hero" + std::to_string(player.Id()), scene);
            o.AddComponent<sim::TDTransform2D>().SetPosition(TDVector2(FP(player.Id()), FP(0)));
            o.AddComponent<sim::TDCircleCollider2D>();
            o.AddComponent<sim::TDRigidBody2D>()._isKinematic = true;
            if (decorateHero) decorateHero(o);
            o.AddComponent<BaseStateManager>();
            o.AddComponent<PropertyHolder>().propertyConfigId = "BloodMage";
            if (finishHero) finishHero(o);
            return &o;
        };
        engine::GameObject& tools = world.World().CreateObject("Script", scene);
        auto& s = tools.AddComponent<PeerScript>();
        s.peer = &p;
        s.script = &script;
        level(p, scene);
    }

    void Block(int rounds) { sim::test::RunPeersBlock(world, relay, a.manager, b.manager, rounds); }
    void RunTo(int ticks) {
        Block(1);
        while (a.manager->Lockstep()->Ticks() < ticks || b.manager->Lockstep()->Ticks() < ticks) Block(1);
    }
    // Makes peer a the running one, for reading its registry and manager between blocks.
    Peer& A() {
        a.manager->Activate();
        return a;
    }

    sim::test::TestWorld world;
    sim::test::TestRelay relay{{1, 2}};
    std::map<std::string, const engine::GameObject*> templates;
    std::vector<std::pair<std::string, core::EventHandle>> listeners;
    std::function<void(Peer&, int)> script;
    // The level's trigger manager on the manager's object (a plain one when empty).
    std::function<TriggerManager&(engine::GameObject&)> makeTriggers;
    // Adds parts to a hero before its character components.
    std::function<void(engine::GameObject&)> decorateHero;
    // Adds parts to a hero after its character components (parts that look for them when made).
    std::function<void(engine::GameObject&)> finishHero;
    bool runGoesOn = true;
    int monsterBuffs = 0;
    std::array<std::string, 2> sceneNames{"LevelA", "LevelB"};
    int nextRoundNum = 0;
    Peer a;
    Peer b;
};

// Living characters that are not players, by index.
inline std::vector<PropertyHolder*> LivingMonsters() {
    std::vector<PropertyHolder*> out;
    for (const auto& [index, ref] : PropertyManager::Instance().propertyDic()) {
        PropertyHolder* h = ref.Get();
        if (h && !h->isPlayer() && !h->isDead()) out.push_back(h);
    }
    return out;
}

}  // namespace battle::level::test
