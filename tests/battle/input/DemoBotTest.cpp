// A bot on each of two peers plays the first demo level from its scene file, writing input
// records only: heroes made from the hero template fire their real weapon at the monsters until
// the last one dies and the warp gate opens, take what lies on the ground and walk through the
// gate, with both peers in agreement on every tick.
#include <algorithm>
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <set>

#include "DemoLevelPeers.h"
#include "battle/buffs/Bottles.h"
#include "battle/characters/BattleUtils.h"
#include "battle/characters/BaseHealth.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/characters/InputServices.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "battle/equipment/EquipmentInputServices.h"
#include "battle/equipment/EquipmentManager.h"
#include "battle/input/BotPlayer.h"
#include "battle/input/LevelBotEyes.h"
#include "battle/input/PcInputState.h"
#include "battle/input/ScriptedInputDevice.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/levelobjects/PickUpController.h"
#include "battle/match/MatchCharacterServices.h"
#include "battle/match/ProcessManager.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "config/tables/BottleConfig.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseWeapon.h"
#include "config/tables/PropertyConfig.h"
#include "core/events/EventDispatcher.h"
#include "platform/engine/ComponentRegistry.h"
#include "platform/engine/Transform.h"
#include "platform/render/Animator.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "view/objects/BulletRenderControllers.h"
#include "view/objects/ObjectLooks.h"
#include "view/objects/TriggerRenderControllers.h"
#include "view/objects/WeaponRenderControllers.h"
#include "view/render/CharacterLooks.h"
#include "view/render/RenderControllers.h"
#include "view/sorting/SpriteSorting.h"

namespace battle::level::test {
namespace {

// ---- the bot --------------------------------------------------------------------------------

// The hero's hand: marks the character as one that picks things up (the pick-up button of a
// character without one switches weapons).
class TestHand final : public engine::Component, public IPickUpController {};

// The buttons of the test's heroes. The weapon buttons are the equipment's (each hero fires its
// row's real Pistol), the hand takes the nearest item in reach, the gate button enters the open
// gate in reach. Everything runs inside the tick.
class BotButtons final : public equipment::EquipmentInputServices {
public:
    std::vector<std::pair<int, std::string>> taken;  // (tick, item) per peer, both peers together
    std::map<const TandemManager*, std::set<const engine::GameObject*>> gone;  // per peer: taken, not yet destroyed
    // Whether a bottle taken is drunk (its row's use on the taker); each drink, both peers'.
    struct Drink {
        int tick;
        int holder;
        std::size_t monstersAlive;
    };
    bool drinks = false;
    std::vector<Drink> drunk;

    bool PickUp(PropertyHolder& holder) override {
        engine::GameObject* item = nullptr;
        FP best = FP(2);
        engine::Scene* scene = TandemManager::Instance()->GetGameObject().GetScene();
        for (std::size_t i = 0; i < scene->RootCount(); ++i) {
            for (auto* t : scene->Root(i).GetComponentsInChildren<sim::TDTransform2D>()) {
                engine::GameObject& o = t->GetGameObject();
                auto* trigger = o.GetComponent<BaseTrigger>();
                const bool lying = o.GetComponent<GoldItem>() ||
                                   (trigger && (trigger->triggerType == TriggerType::Bottle || trigger->triggerType == TriggerType::Treasure));
                const FP d = (t->position() - holder.pos()).LengthSquared();
                if (lying && d < best && !gone[TandemManager::Instance()].count(&o)) {
                    best = d;
                    item = &o;
                }
            }
        }
        if (!item) return false;
        taken.emplace_back(TandemManager::Ticks(), item->Name());
        auto* bottle = item->GetComponent<BaseTrigger>();
        if (drinks && bottle && bottle->triggerType == TriggerType::Bottle) {
            const auto key = bottle->builderCreateSerializeData()->FindValue("BottleConfig");
            BattleUtils::UseBottleOnce(holder, *config::BottleConfig::Current().Get(*key), buffs::BaseBottle::kFreshUse);
            drunk.push_back({TandemManager::Ticks(), holder.index, LivingMonsters().size()});
        }
        gone[TandemManager::Instance()].insert(item);
        TandemManager::Instance()->SyncedDestroy(*item);
        return true;
    }

    void InteractWithExit(PropertyHolder& holder) override {
        TriggerManager* triggers = TriggerManager::Instance();
        engine::GameObject* gate = triggers ? triggers->warpGate() : nullptr;
        auto* trigger = gate ? gate->GetComponent<BaseTrigger>() : nullptr;
        if (trigger && (trigger->Position() - holder.pos()).LengthSquared() <= FP(2)) trigger->Trigger(holder);
    }
};

class DemoLevel1Bot : public DemoLevelPeers {
protected:
    static constexpr const char* kHeroTemplate = "Assets.Resources.Prefab.Battle.Character.Player.BloodMage.prefab";

    void SetUp() override {
        LevelPeers::SetUp();
        LoadScene(sceneName);
        LoadDemoTables();
        auto& classes = engine::ComponentRegistry::Global();
        classes.TypeOf<BasePhysicsController>();
        classes.TypeOf<BaseInputController>();
        weapons.Install();
        classes.TypeOf<TestHand>();
        engine::GameObject& hero = engine::BuildTemplate(world.World(), ReadAsset(TemplateFile(kHeroTemplate)), kHeroTemplate);
        hero.AddComponent<TestHand>();
        heroTemplate = &hero;
        InputServices::Set(&buttons);
        CharacterServices::Set(&characters);
        sim::FastPhysicsManager::Hooks().treeKeys = ::match::ProcessManager::BroadphaseTreeKeys(false);
        script = [this](Peer& p, int tick) {
            if (auto it = eyes.find(&p); it != eyes.end()) it->second->See();
            checksums[&p].push_back(p.manager->Lockstep()->GetChecksumForSyncedInfo());
            for (PropertyHolder* m : LivingMonsters()) everSeen[&p].insert(m->index);
            CountBullets(p);
            if (tick % 10 == 0) {
                auto& trace = traces[&p];
                for (int id : {1, 2}) {
                    PropertyHolder* h = p.Hero(id);
                    trace.push_back(h ? h->pos().x.RawValue() : 0);
                    trace.push_back(h ? h->pos().y.RawValue() : 0);
                }
                for (std::int64_t v : MonsterTrace()) trace.push_back(v);
            }
        };
    }
    void TearDown() override {
        InputServices::Set(nullptr);
        CharacterServices::Set(nullptr);
        weapons.Uninstall();
        sim::FastPhysicsManager::Hooks().treeKeys.clear();
        DemoLevelPeers::TearDown();
    }

    // A hero from the hero template file; each peer plays its own player's hero with the bot,
    // the other hero follows the records it hears.
    engine::GameObject& MakeHero(Peer& peer, engine::Scene& scene, int id) {
        world.World().SetActiveScene(scene);
        engine::GameObject& o = world.World().Instantiate(*heroTemplate);
        o.SetName("Hero" + std::to_string(id));
        // The body starts where the engine transform is.
        o.GetTransform().SetPosition({static_cast<float>(id), 0.0F, 0.0F});
        o.GetComponent<sim::TDTransform2D>()->SetPosition(TDVector2(FP(id), FP(0)));
        if (bots && (id == 1) == (&peer == &a)) {
            auto sight = std::make_shared<LevelBotEyes>(id);
            eyes[&peer] = sight;
            devices[&peer] = std::make_unique<ScriptedInputDevice>(BotPlayer::Script(sight, {}));
            o.GetComponent<BaseInputController>()->deviceOverride = devices[&peer].get();
        } else if (person && id == 1 && &peer == &a) {
            o.GetComponent<BaseInputController>()->deviceOverride = person;
        }
        return o;
    }

    void StartFight() {
        const auto level = [this](Peer& p, engine::Scene& scene) {
            PlaceScene(p, scene);
            p.manager->services.broadphase = &sim::FastPhysicsManager::Hooks();
            p.manager->services.getInstantiatePlayerObject = [this, &p, &scene](sim::TDPlayer& player) {
                return &MakeHero(p, scene, player.Id());
            };
        };
        MakePeer(a, 1, "LevelA", level);
        MakePeer(b, 2, "LevelB", level);
        ASSERT_TRUE(sim::test::StartPeers(world, relay, a.manager, b.manager));
    }

    // The weapons' templates from their files under assets/.
    equipment::BattleWeaponServices weapons{[this](const std::string& path) -> const engine::GameObject* {
        return &engine::BuildTemplate(world.World(), ReadAsset(TemplateFile(path)), path);
    }};
    std::string sceneName = "Demo_Level1";
    engine::GameObject* heroTemplate = nullptr;
    bool bots = true;  // false: the heroes stand still
    IInputDevice* person = nullptr;  // with bots off: the device of player 1's hero on peer a
    BotButtons buttons;
    // The match's character answers (camp masks: whom the heroes' bullets hit).
    ::match::MatchCharacterServices characters;
    std::map<Peer*, std::shared_ptr<LevelBotEyes>> eyes;
    std::map<Peer*, std::unique_ptr<ScriptedInputDevice>> devices;
    std::map<Peer*, std::vector<std::int64_t>> traces;
    std::map<Peer*, std::vector<std::string>> checksums;  // the world's checksum on every tick
    std::map<Peer*, std::set<int>> everSeen;               // indexes of the monsters that lived
    // The bullets in flight each tick: how many came into flight, and the objects that carried them.
    struct Bullets {
        std::set<std::uint64_t> flying;
        std::set<std::uint64_t> objects;
        int shots = 0;
    };
    std::map<Peer*, Bullets> inFlight;
    void CountBullets(Peer& p) {
        Bullets& seen = inFlight[&p];
        std::set<std::uint64_t> now;
        // The peers share the test's world: a peer's bullets are those its lockstep runs.
        for (engine::Scene* scene : world.World().LoadedScenes()) {
            for (std::size_t i = 0; i < scene->RootCount(); ++i) {
                for (auto* bullet : scene->Root(i).GetComponentsInChildren<weapons::BaseBullet>()) {
                    if (p.manager->IsInTandem(bullet->GetGameObject())) now.insert(bullet->GetGameObject().InstanceId());
                }
            }
        }
        for (const std::uint64_t id : now) seen.shots += seen.flying.count(id) ? 0 : 1;
        seen.objects.insert(now.begin(), now.end());
        seen.flying = std::move(now);
    }
};

TEST_F(DemoLevel1Bot, TheBotsShootTheMonstersDeadAndWalkThroughTheGateOnBothPeersAlike) {
    StartFight();
    int mismatches = 0;
    for (Peer* p : {&a, &b}) {
        p->manager->Lockstep()->onChecksumMismatch = [&mismatches](int, const std::string&, const std::string&) { ++mismatches; };
    }
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    int tick = 0;
    while (tick < 90 * second && (a.events.empty() || a.events.back().second != events::kLevelPass)) {
        tick += second;
        RunTo(tick);
    }
    for (Peer* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "peer a" : "peer b");
        p->manager->Activate();
        EXPECT_TRUE(LivingMonsters().empty());
        EXPECT_GE(everSeen[p].size(), 10u) << "every wave came and was shot dead";
        for (int id : {1, 2}) {
            auto* equipment = p->Hero(id)->GetComponent<equipment::EquipmentManager>();
            ASSERT_NE(equipment, nullptr);
            ASSERT_NE(equipment->currentWeapon(), nullptr);
            EXPECT_EQ(equipment->currentWeapon()->weaponRow->WeaponName, "Pistol");
        }
        ASSERT_NE(p->triggers->warpGate(), nullptr);
        EXPECT_TRUE(p->triggers->IsChangeScene());
        EXPECT_TRUE(p->Hero(1)->isDisappear);
        EXPECT_TRUE(p->Hero(2)->isDisappear);
        // A bullet that ended waits in its peer's pool and a later shot flies in it.
        EXPECT_GT(inFlight[p].shots, 2 * static_cast<int>(inFlight[p].objects.size()));
        EXPECT_GT(weapons.PooledCount("Assets.Resources.Prefab.Battle.Bullet.PistolBullet.prefab"), 0u);
    }
    EXPECT_EQ(inFlight[&a].shots, inFlight[&b].shots);
    EXPECT_EQ(a.events, b.events);
    ASSERT_EQ(a.roomWrites.size(), 1u);
    // Every item of the level was taken, each once on each peer.
    std::map<std::string, int> items;
    for (const auto& [when, name] : buttons.taken) ++items[name];
    EXPECT_EQ(items, (std::map<std::string, int>{{"Bottle", 2}, {"Chest", 2}, {"Gold", 2}, {"RageBottle", 2}}));
    // The same world on both peers: the checksum of every tick, and raw positions every ten.
    EXPECT_GT(checksums[&a].size(), 200u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_GT(std::set<std::string>(checksums[&a].begin(), checksums[&a].end()).size(), 50u) << "the world changes";
    EXPECT_EQ(mismatches, 0);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
    EXPECT_FALSE(traces[&a].empty());
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_EQ(a.manager->Lockstep()->Ticks(), b.manager->Lockstep()->Ticks());
}

// The heroes carry a weapon of the smithy's later kinds instead of the pistol: its own skill
// fires its own bullets at the monsters, which lose health and die by the same raw amounts on the
// same ticks on both peers.
struct ForgedWeapon {
    const char* weapon;
    const char* bullet;
};
void PrintTo(const ForgedWeapon& w, std::ostream* os) { *os << w.weapon; }

class ForgedWeaponBot : public DemoLevel1Bot, public ::testing::WithParamInterface<ForgedWeapon> {};

TEST_P(ForgedWeaponBot, ItsShotsHitTheMonstersAlikeOnBothPeers) {
    const ForgedWeapon& c = GetParam();
    config::PropertyConfig::Current().Get("BloodMage")->BaseWeapon = c.weapon;
    // Per peer: each living monster's index and raw health, every tick.
    std::map<Peer*, std::vector<std::int64_t>> health;
    const auto previous = script;
    script = [previous, &health](Peer& p, int tick) {
        previous(p, tick);
        for (PropertyHolder* m : LivingMonsters()) {
            health[&p].push_back(m->index);
            health[&p].push_back(m->GetComponent<BaseHealth>()->curHP());
        }
    };
    StartFight();
    RunTo(20 * (FP(1) / TandemManager::DeltaTime()).AsInt());
    for (Peer* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "peer a" : "peer b");
        p->manager->Activate();
        for (int id : {1, 2}) {
            auto* equipment = p->Hero(id)->GetComponent<equipment::EquipmentManager>();
            ASSERT_NE(equipment->currentWeapon(), nullptr);
            EXPECT_EQ(equipment->currentWeapon()->weaponRow->WeaponName, c.weapon);
        }
        EXPECT_GT(inFlight[p].shots, 10);
        EXPECT_GT(everSeen[p].size(), LivingMonsters().size()) << "some monster was shot dead";
    }
    EXPECT_GT(weapons.PooledCount(std::string("Assets.Resources.Prefab.Battle.Bullet.") + c.bullet + ".prefab"), 0u)
        << "the weapon's own bullets flew and ended";
    EXPECT_EQ(weapons.PooledCount("Assets.Resources.Prefab.Battle.Bullet.PistolBullet.prefab"), 0u);
    EXPECT_EQ(inFlight[&a].shots, inFlight[&b].shots);
    ASSERT_FALSE(health[&a].empty());
    EXPECT_EQ(health[&a], health[&b]);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_EQ(a.events, b.events);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

INSTANTIATE_TEST_SUITE_P(Weapons, ForgedWeaponBot,
                         ::testing::Values(ForgedWeapon{"Rifle", "RifleBullet"}, ForgedWeapon{"Bow", "BowArrow"},
                                           ForgedWeapon{"SniperRifle", "SniperBullet"}),
                         [](const ::testing::TestParamInfo<ForgedWeapon>& p) { return std::string(p.param.weapon); });

// A hero low on health: its bot goes for the level's heal potion while the monsters are still
// about, walking there and pressing the pick-up button as a person's input would, and drinks it;
// both peers see the same health on every tick and agree on every checksum. The other hero, not
// low, leaves the potion alone.
TEST_F(DemoLevel1Bot, ALowHeroesBotDrinksTheHealPotionDuringTheFightAndBothPeersAgree) {
    buffs::BuffWorld bottles;
    bottles.now = [] { return TandemManager::Time(); };
    bottles.deltaTime = [] { return TandemManager::DeltaTime(); };
    buffs::RegisterBottles(bottles);
    struct Unregister {
        ~Unregister() { BattleUtils::ResetForTesting(); }
    } unregister;
    buttons.drinks = true;
    constexpr int kLowAt = 5;
    constexpr int kLowHp = 10;
    // Per peer and tick: hero 1's health.
    std::map<Peer*, std::map<int, int>> hp;
    const auto previous = script;
    script = [previous, &hp](Peer& p, int tick) {
        previous(p, tick);
        if (tick == kLowAt) p.Hero(1)->GetComponent<BaseHealth>()->SetCurHP(kLowHp);
        hp[&p][tick] = p.Hero(1)->GetComponent<BaseHealth>()->curHP();
    };
    StartFight();
    RunTo(6 * (FP(1) / TandemManager::DeltaTime()).AsInt());
    a.manager->Activate();
    const auto* health = a.Hero(1)->GetComponent<BaseHealth>();
    const auto& heal = config::BottleConfig::Current().Get("Bottle_Heal");
    ASSERT_EQ(heal->ClassName, "AddBaseStateBottle");
    // The heal potion, drunk by hero 1 once on each peer on the same tick, while monsters lived.
    ASSERT_EQ(buttons.drunk.size(), 2u);
    for (const auto& drink : buttons.drunk) {
        EXPECT_EQ(drink.tick, buttons.drunk[0].tick);
        EXPECT_EQ(drink.holder, 1);
        EXPECT_GT(drink.monstersAlive, 0u);
    }
    const int drunkAt = buttons.drunk[0].tick;
    EXPECT_GT(drunkAt, kLowAt);
    // Low from the tick it was set until the drink, then healed by the row's amount up to its
    // maximum, the same on both peers.
    EXPECT_EQ(hp[&a], hp[&b]);
    const int healed = std::min(health->maxHP, kLowHp + (*heal->AddBlood)[1]);
    EXPECT_GT(healed, kLowHp);
    for (const auto& [tick, value] : hp[&a]) {
        if (tick > kLowAt && tick < drunkAt) {
            EXPECT_EQ(value, kLowHp) << tick;
        } else if (tick > drunkAt) {
            EXPECT_EQ(value, healed) << tick;
        }
    }
    ASSERT_GT(checksums[&a].size(), 100u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

// The slimes and bats carry their row's claw: a monster that swings it hurts the heroes next to
// it, by the same amounts on the same ticks on both peers, until a hero dies.
TEST_F(DemoLevel1Bot, TheMonstersClawsHurtTheHeroesBesideThemAlikeOnBothPeers) {
    for (const char* id : {"Monster_Slime", "Monster_Bat"}) {
        const_cast<engine::GameObject*>(templates.at(id))->AddComponent<equipment::EquipmentManager>();
    }
    bots = false;
    std::map<Peer*, std::vector<int>> hp;
    const auto previous = script;
    script = [previous, &hp](Peer& p, int tick) {
        previous(p, tick);
        if (tick == 1) {
            // Between the two spawners: the slimes come at (6, 2), the bats at (6, -2).
            p.Hero(1)->tdTransform2D()->SetPosition(TDVector2(FP(6), FP(1)));
            p.Hero(2)->tdTransform2D()->SetPosition(TDVector2(FP(6), FP(-1)));
        }
        for (PropertyHolder* m : LivingMonsters()) {
            if (auto* claws = m->GetComponent<equipment::EquipmentManager>()) {
                claws->StartWeaponAccumlate(0);
                claws->EndWeaponAccumlate(0);
            }
        }
        for (int id : {1, 2}) {
            PropertyHolder* h = p.Hero(id);
            const auto* health = h ? h->GetComponent<BaseHealth>() : nullptr;
            hp[&p].push_back(health ? health->curHP() + 100 * health->curShield() : -1);
        }
    };
    StartFight();
    RunTo(8 * (FP(1) / TandemManager::DeltaTime()).AsInt());
    a.manager->Activate();
    for (PropertyHolder* m : LivingMonsters()) {
        auto* claws = m->GetComponent<equipment::EquipmentManager>();
        ASSERT_NE(claws, nullptr);
        ASSERT_NE(claws->currentWeapon(), nullptr);
        EXPECT_EQ(claws->currentWeapon()->weaponRow->WeaponName, "Claw");
    }
    ASSERT_FALSE(hp[&a].empty());
    EXPECT_EQ(hp[&a], hp[&b]);
    const int start = hp[&a][0] + hp[&a][1];
    const int end = hp[&a][hp[&a].size() - 2] + hp[&a].back();
    EXPECT_LT(end, start) << "the heroes were bitten";
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// Peer a draws (every character it makes gets its look and render controller, the other
// player's hero follows its simulated body in render time), peer b is headless: the world's
// checksum agrees on every tick, so a presentation frame never reaches simulated state.
TEST_F(DemoLevel1Bot, APeerThatDrawsAgreesWithAHeadlessPeerOnEveryTick) {
    view::CharacterLooks::Load(ReadAsset("View/Looks.json"));
    // What peer a makes: its manager runs while it does.
    std::set<const PropertyHolder*> drawn;
    view::CharacterLooks::dressFilter = [this, &drawn](PropertyHolder& h) {
        if (sim::TandemManager::Instance() != a.manager) return false;
        drawn.insert(&h);
        return true;
    };
    view::CharacterLooks::Install();
    // The most characters peer a shows at once: the monsters may all be dead by the end.
    int mostDressed = 0;
    const auto plain = script;
    script = [&, plain](Peer& p, int tick) {
        plain(p, tick);
        if (&p != &a) return;
        int dressed = 0;
        for (auto* c : world.World().FindComponents<view::BaseCharacterRenderController>(true)) {
            if (drawn.count(c->GetGameObject().GetComponent<PropertyHolder>())) ++dressed;
        }
        mostDressed = std::max(mostDressed, dressed);
    };
    StartFight();
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(20 * second);
    script = plain;
    view::CharacterLooks::Uninstall();
    view::CharacterLooks::dressFilter = nullptr;
    std::map<Peer*, int> controllers;
    std::map<Peer*, int> following;
    for (auto* c : world.World().FindComponents<view::BaseCharacterRenderController>(true)) {
        Peer* p = drawn.count(c->GetGameObject().GetComponent<PropertyHolder>()) ? &a : &b;
        ++controllers[p];
        if (c->isCharacterPrediction()) ++following[p];
    }
    EXPECT_GE(mostDressed, 3) << "the heroes and the monsters are dressed";
    EXPECT_GE(controllers[&a], 2) << "the heroes keep theirs";
    EXPECT_EQ(controllers[&b], 0);
    EXPECT_EQ(following[&a], 1) << "peer a follows the other player's hero";
    ASSERT_GT(checksums[&a].size(), 100u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// Peer a draws weapons, bullets, traps and triggers as well as characters; peer b is headless.
// The heroes' guns kick and their bullets flash and hit on peer a only, and the two peers' ticks
// stay equal.
TEST_F(DemoLevel1Bot, WeaponsBulletsAndTrapsDrawnOnOnePeerLeaveItsTicksAsTheHeadlessPeersAre) {
    view::CharacterLooks::Load(ReadAsset("View/Looks.json"));
    view::ObjectLooks::Load(ReadAsset("View/ObjectLooks.json"));
    std::set<const engine::GameObject*> drawn;
    const auto onA = [this] { return sim::TandemManager::Instance() == a.manager; };
    view::CharacterLooks::dressFilter = [onA](PropertyHolder&) { return onA(); };
    view::ObjectLooks::dressFilter = [onA, &drawn](engine::GameObject& o) {
        if (!onA()) return false;
        drawn.insert(&o);
        return true;
    };
    std::map<std::string, int> effects;
    view::BulletViewHooks::createEffect = [&effects](const std::string& path, const engine::Vector2&) -> engine::GameObject* {
        ++effects[path];
        return nullptr;
    };
    view::CharacterLooks::Install();
    view::ObjectLooks::Install();
    // Frames in which a hero's gun plays its kick, on the drawing peer.
    int kickingFrames = 0;
    // The most bullets peer a shows at once: the fight may be over by the end.
    int mostBullets = 0;
    // Frames in which a hero's pistol shows its reload view (a clip of 12 lasts 20 s of fight).
    int reloadingFrames = 0;
    const auto plain = script;
    script = [&, plain](Peer& p, int tick) {
        plain(p, tick);
        if (&p != &a) return;
        for (auto* c : world.World().FindComponents<view::BaseWeaponRenderController>()) {
            if (c->IsKicking()) ++kickingFrames;
        }
        for (auto* c : world.World().FindComponents<view::PistolWeaponRenderController>()) {
            if (c->isReloadShown()) ++reloadingFrames;
        }
        int shown = 0;
        for (auto* c : world.World().FindComponents<view::BaseBulletRenderController>(true)) {
            if (drawn.count(&c->GetGameObject())) ++shown;
        }
        mostBullets = std::max(mostBullets, shown);
    };
    StartFight();
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(20 * second);
    script = plain;
    view::CharacterLooks::Uninstall();
    view::ObjectLooks::Uninstall();
    view::CharacterLooks::dressFilter = nullptr;
    view::ObjectLooks::dressFilter = nullptr;
    view::BulletViewHooks::createEffect = nullptr;
    std::map<Peer*, int> weaponViews, bullets, crystals;
    for (auto* c : world.World().FindComponents<view::BaseWeaponRenderController>(true)) ++weaponViews[drawn.count(&c->GetGameObject()) ? &a : &b];
    for (auto* c : world.World().FindComponents<view::SwitchTriggerRenderController>(true)) ++crystals[drawn.count(&c->GetGameObject()) ? &a : &b];
    EXPECT_EQ(crystals[&a], 1) << "the level's switch";
    EXPECT_EQ(crystals[&b], 0);
    for (auto* c : world.World().FindComponents<view::BaseBulletRenderController>(true)) ++bullets[drawn.count(&c->GetGameObject()) ? &a : &b];
    EXPECT_GE(weaponViews[&a], 2) << "both heroes' pistols";
    EXPECT_EQ(weaponViews[&b], 0);
    EXPECT_GE(mostBullets, 1);
    EXPECT_EQ(bullets[&b], 0);
    EXPECT_GT(kickingFrames, 0);
    EXPECT_GT(reloadingFrames, 0);
    // The pistol's kick (after the damage delay, 0 for the demo pistol) ends 0.02 s before the next shot.
    int pistols = 0;
    for (auto* c : world.World().FindComponents<view::PistolWeaponRenderController>(true)) {
        if (!drawn.count(&c->GetGameObject()) || !c->weapon()) continue;
        ++pistols;
        const float interval = c->weapon()->attackInterval().AsFloat();
        EXPECT_NEAR(c->normalGlideSequence.delayTime + c->normalGlideSequence.Total(), interval - 0.02f, 1e-4f);
    }
    EXPECT_GE(pistols, 2);
    EXPECT_GT(effects["Assets.Resources.Prefab.Battle.CommonEffect.MuzzleFlash.prefab"], 0);
    EXPECT_GT(effects["Assets.Resources.Prefab.Battle.CommonEffect.BulletImpact.prefab"], 0);
    ASSERT_GT(checksums[&a].size(), 100u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

// A rage potion and a healing potion dropped in the level on both peers: on peer a, which draws,
// the rage potion's own template floats through its row's controller's frames and the healing
// potion shows its row's picture on the common template, whose controller its empty cell clears;
// headless peer b gives them no picture, and the two peers' ticks stay equal.
TEST_F(DemoLevel1Bot, DroppedBottlesShowTheirRowsOnTheDrawingPeerAndLeaveItsTicksAsTheHeadlessPeers) {
    for (const char* t : {DropUtils::kBottlePrefab, "Assets.Resources.Prefab.Battle.MapItem.ColliderObj.Trigger.RageBottle.prefab"}) {
        templates[t] = &engine::BuildTemplate(world.World(), ReadAsset(TemplateFile(t)), t);
    }
    bots = false;
    // The rage potion's frames and the rows' pictures, each a stand-in of its own name.
    const auto texture = engine::Texture::Solid("frame", 2, 2, engine::Color::White());
    const auto stand = [&texture](const std::string& name) {
        auto sprite = engine::Sprite::Create(texture);
        sprite->name = name;
        engine::SpriteLibrary::Register(std::move(sprite));
    };
    for (const char* frame : {"MapItem/Bottle_Rage_1", "MapItem/Bottle_Rage_2"}) stand(frame);
    for (const auto& row : config::BottleConfig::Current().rowList()) stand(row->SpritePath);
    view::ObjectLooks::Load(ReadAsset("View/ObjectLooks.json"));
    // The sorting layers the looks' renderers take (the character looks define them in the client).
    view::SpriteSortingLayerUtil::DefineEngineLayers();
    const auto onA = [this] { return sim::TandemManager::Instance() == a.manager; };
    view::ObjectLooks::dressFilter = [onA](engine::GameObject&) { return onA(); };
    view::ObjectLooks::Install();
    const auto rage = config::BottleConfig::Current().Get("Bottle_Rage");
    const auto heal = config::BottleConfig::Current().Get("Bottle_Heal");
    ASSERT_EQ(rage->AnimatorPath, "Assets.Resources.Animation.Bottle.Rage.controller");
    ASSERT_TRUE(heal->PrefabName.empty() && heal->AnimatorPath.empty());
    constexpr int kDropAt = 10;
    std::map<Peer*, std::vector<engine::Ref<engine::GameObject>>> dropped;
    std::set<std::string> floated;  // the rage potion's pictures on peer a
    const auto shown = [](engine::GameObject* bottle) -> engine::SpriteRenderer* {
        engine::Transform* sprite = bottle ? bottle->GetTransform().Find("Sprite") : nullptr;
        return sprite ? sprite->GetGameObject().GetComponent<engine::SpriteRenderer>() : nullptr;
    };
    const auto plain = script;
    script = [&, plain](Peer& p, int tick) {
        plain(p, tick);
        if (tick == kDropAt) {
            // Far from the heroes, who stand still: nobody takes them.
            dropped[&p].emplace_back(DropUtils::CreateBottle(*rage, TDVector2(FP(-15), FP(10))));
            dropped[&p].emplace_back(DropUtils::CreateBottle(*heal, TDVector2(FP(-17), FP(10))));
        }
        if (&p == &a && tick > kDropAt) {
            const engine::SpriteRenderer* r = shown(dropped[&a][0].Get());
            floated.insert(r && r->sprite ? r->sprite->name : "-");
        }
    };
    StartFight();
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(kDropAt + 2 * second);
    script = plain;
    view::ObjectLooks::Uninstall();
    view::ObjectLooks::dressFilter = nullptr;
    ASSERT_EQ(dropped[&a].size(), 2u);
    ASSERT_EQ(dropped[&b].size(), 2u);
    EXPECT_EQ(floated, (std::set<std::string>{"MapItem/Bottle_Rage", "MapItem/Bottle_Rage_1", "MapItem/Bottle_Rage_2"}));
    const auto animatorOf = [](engine::GameObject* bottle) {
        engine::Transform* sprite = bottle->GetTransform().Find("Sprite");
        return sprite ? sprite->GetGameObject().GetComponent<engine::Animator>() : nullptr;
    };
    ASSERT_NE(dropped[&a][0].Get(), nullptr);
    ASSERT_NE(animatorOf(dropped[&a][0].Get()), nullptr);
    ASSERT_NE(animatorOf(dropped[&a][0].Get())->Controller(), nullptr);
    EXPECT_EQ(animatorOf(dropped[&a][0].Get())->Controller()->name, rage->AnimatorPath);
    ASSERT_NE(dropped[&a][1].Get(), nullptr);
    const engine::SpriteRenderer* healShown = shown(dropped[&a][1].Get());
    ASSERT_NE(healShown, nullptr);
    ASSERT_NE(healShown->sprite, nullptr);
    EXPECT_EQ(healShown->sprite->name, heal->SpritePath);
    ASSERT_NE(animatorOf(dropped[&a][1].Get()), nullptr) << "the common template's animates";
    EXPECT_EQ(animatorOf(dropped[&a][1].Get())->Controller(), nullptr);
    for (const auto& bottle : dropped[&b]) {
        ASSERT_NE(bottle.Get(), nullptr);
        EXPECT_EQ(bottle->GetTransform().Find("Sprite"), nullptr);
    }
    ASSERT_GT(checksums[&a].size(), 100u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
    view::ObjectLooks::Clear();
    engine::SpriteLibrary::Clear();
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// Peer a draws the characters, and the heroes' guns as hammers: the punches, and the events the
// hammer raises for its holder's arms on every use, stay on peer a; the two peers' ticks agree.
TEST_F(DemoLevel1Bot, HammerViewsDrawnOnOnePeerLeaveItsTicksAsTheHeadlessPeersAre) {
    std::string looks = ReadAsset("View/ObjectLooks.json");
    const std::string pistol = "\"PistolWeaponRenderController\"";
    const auto at = looks.find(pistol);
    ASSERT_NE(at, std::string::npos);
    looks.replace(at, pistol.size(), "\"HammerWeaponRenderController\"");
    view::CharacterLooks::Load(ReadAsset("View/Looks.json"));
    view::ObjectLooks::Load(looks);
    const auto onA = [this] { return sim::TandemManager::Instance() == a.manager; };
    view::CharacterLooks::dressFilter = [onA](PropertyHolder&) { return onA(); };
    view::ObjectLooks::dressFilter = [onA](engine::GameObject&) { return onA(); };
    int uses = 0;
    std::vector<std::pair<std::string, core::EventHandle>> heard;
    for (int i = 0; i < 16; ++i) {
        const std::string name = "GameEventOnHammerWeaponUse" + std::to_string(i);
        heard.emplace_back(name, core::EventDispatcher::Instance().AddListener(name, [&uses](const core::EventArgs&) { ++uses; }));
    }
    view::CharacterLooks::Install();
    view::ObjectLooks::Install();
    StartFight();
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(20 * second);
    view::CharacterLooks::Uninstall();
    view::ObjectLooks::Uninstall();
    view::CharacterLooks::dressFilter = nullptr;
    view::ObjectLooks::dressFilter = nullptr;
    for (const auto& [name, handle] : heard) core::EventDispatcher::Instance().RemoveListener(name, handle);
    int hammers = 0;
    for (auto* c : world.World().FindComponents<view::HammerWeaponRenderController>(true)) hammers += c->weapon() ? 1 : 0;
    EXPECT_GE(hammers, 2) << "both heroes' guns";
    EXPECT_GT(uses, 0);
    ASSERT_GT(checksums[&a].size(), 100u);
    EXPECT_EQ(checksums[&a], checksums[&b]);
    EXPECT_EQ(traces[&a], traces[&b]);
    EXPECT_TRUE(a.manager->Lockstep()->ChecksumOk());
    EXPECT_TRUE(b.manager->Lockstep()->ChecksumOk());
}

}  // namespace
}  // namespace battle::level::test

namespace battle::level::test {
namespace {

// The factor room from its scene file: the interact button goes to the hero's own hand, as in the
// client's runs, and the room's trigger manager hears the stand; each peer counts the light factor
// popups it opened.
class FactorRoomWalk : public DemoLevel1Bot, public ::match::WaitingRoomServices {
protected:
    FactorRoomWalk() {
        sceneName = "RoomFactor";
        bots = false;
    }
    // The hand's buttons, as the client's run routes them.
    class HandButtons final : public equipment::EquipmentInputServices {
    public:
        bool PickUp(PropertyHolder& holder) override {
            auto* hand = BasePickUpController::Of(holder);
            return hand && hand->PickUp();
        }
        void PickUpButtonUp(PropertyHolder& holder) override {
            if (auto* hand = BasePickUpController::Of(holder)) hand->OnButtonUp();
        }
        void UpdateBeforeInputController(PropertyHolder& holder) override {
            if (auto* hand = BasePickUpController::Of(holder)) hand->UpdateBeforeInputController();
        }
    };
    void ShowFactorNotification() override { popups[Current()].push_back(TandemManager::Ticks()); }

    void SetUp() override {
        DemoLevel1Bot::SetUp();
        engine::ComponentRegistry::Global().TypeOf<BasePickUpController>();
        heroTemplate->AddComponent<BasePickUpController>();
        InputServices::Set(&hands);
        makeTriggers = [](engine::GameObject& o) -> TriggerManager& { return o.AddComponent<::match::RoomTriggerManager>(); };
        saved = ::match::RoomCustomTandemManager::roomServices;
        ::match::RoomCustomTandemManager::roomServices = this;
    }
    void TearDown() override {
        ::match::RoomCustomTandemManager::roomServices = saved;
        DemoLevel1Bot::TearDown();
    }

    HandButtons hands;
    ::match::WaitingRoomServices* saved = nullptr;
    std::map<Peer*, std::vector<int>> popups;  // the ticks a peer's popup opened at
};

// A person walks the hero from where it was born onto the factor stand and presses interact there:
// the light factor popup opens on the person's own peer, never on the other's, and not for a press
// made before the walk, away from the stand. The walk is the records of a held stick with the
// prediction's hand-over (as a person's device sends them) toward the stand's place in the scene
// file, then the interact key once there; both peers see the hero walk alike on every tick.
TEST_F(FactorRoomWalk, APersonWalksTheHeroToTheFactorStandAndItsInteractOpensTheLightFactorPopupOnItsOwnPeer) {
    constexpr int kPressAway = 20, kWalkFrom = 30, kRunTo = 200;
    const TDVector2 stand(FP(0), FP(3));
    LevelBotEyes sight1(1);
    auto keys = std::make_shared<PcInputState>();
    std::atomic<int> pressedOnStand{-1};
    ScriptedInputDevice walker([&, keys](int tick) {
        const BotSight sight = sight1.Look();
        const TDVector2& from = sight.shown ? *sight.shown : sight.position;
        const bool there = sight.tick >= 0 && TDVector2::Distance(sight.position, stand) < FP(1) / FP(4);
        ControlFrame f;
        if (tick == kPressAway || (there && pressedOnStand.load() < 0)) {
            f.Hold(Control::Fire2).Press(Control::Fire2);
            if (tick != kPressAway) pressedOnStand = sight.tick;
        }
        keys->Update(f);
        PlayerInputRecord r = keys->Record();
        if (tick >= kWalkFrom && !there && sight.tick >= 0 && sight.step > FP::Zero) {
            r.move = (stand - from).normalized();
            const FP ahead = sight.step * FP(BotPlayer::kClaimSteps);
            r.predictionPos = TDVector2::Distance(from, stand) <= ahead ? stand : from + r.move * ahead;
            r.predictionTick = sight.tick;
            r.predictionVelocity = sight.speedState;
        }
        return r;
    });
    person = &walker;
    StartFight();
    const TDVector2 born = a.Hero(1)->pos();
    std::map<Peer*, std::vector<std::int64_t>> walked;
    script = [&, fight = script](Peer& p, int tick) {
        fight(p, tick);
        if (&p == &a) sight1.See();
        const TDVector2 at = p.Hero(1)->pos();
        walked[&p].push_back(at.x.RawValue());
        walked[&p].push_back(at.y.RawValue());
    };
    RunTo(kRunTo);

    EXPECT_EQ(a.objects.at("FactorStand").Get()->GetComponent<sim::TDTransform2D>()->position(), stand);
    EXPECT_GT(TDVector2::Distance(born, stand), FP(2)) << "born away from the stand";
    ASSERT_GE(pressedOnStand.load(), 0) << "never reached the stand: " << a.Hero(1)->pos().x.AsFloat() << ", "
                                        << a.Hero(1)->pos().y.AsFloat();
    ASSERT_EQ(popups[&a].size(), 1u) << "the press on the stand, not the one away from it";
    EXPECT_GT(popups[&a][0], pressedOnStand.load());
    EXPECT_TRUE(popups[&b].empty()) << "another player's hero on the stand opens nothing here";
    EXPECT_EQ(walked[&a], walked[&b]);
    EXPECT_EQ(checksums[&a], checksums[&b]);
}

}  // namespace
}  // namespace battle::level::test
