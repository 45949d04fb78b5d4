/*
 * Tests derive from the fixture, place enemies and walls, call Start and then RunTo, and read what
 * was collected. Config rows lead from skill to launcher to bullet template to bullet row, and the
 * service object here builds launchers and notes each spawn on the way. During a tick the probe
 * first runs the script that creates and uses the skill, then, in the late update, records bullets
 * and health. The fixture installs itself into static hooks, so setup and teardown must stay
 * paired.
 */
#pragma once
// A small battle for the weapon tests, built in code on a running local lockstep: a wall in the
// physics world, enemies as broadphase items with health, a turret that fires a spawn skill
// through a launcher, and a probe that writes down every tick what the bullets and the enemies
// do, in raw fixed point.

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "battle/characters/CharacterHealth.h"
#include "battle/skills/CreatePrefabSkill.h"
#include "battle/skills/SkillTestSupport.h"
#include "battle/weapons/ArrowBullet.h"
#include "battle/weapons/BaseBullet.h"
#include "battle/weapons/BaseBulletMatrix.h"
#include "battle/weapons/GroundStabLauncher.h"
#include "battle/weapons/NormalBulletLauncher.h"
#include "battle/weapons/WeaponServices.h"
#include "battle/weapons/WeaponSpawnWorld.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "sim/lockstep/LockstepTestWorld.h"
#include "sim/lockstep/SimulationServerCommunicator.h"
#include "sim/lockstep/TDCollider2D.h"
#include "sim/lockstep/TDTransform2D.h"
#include "sim/lockstep/TandemManager.h"

namespace battle::weapons::test {

using sim::FP;
using sim::TDVector2;

// Layer numbers, turned into masks by shifting: enemies give 1024 and the turret 2048. Start
// registers the enemy mask as the broadphase's tree key, so changing the layer here carries
// through to it.
inline constexpr int kEnemyLayer = 10;
inline constexpr int kTurretLayer = 11;

// The turret: a trap that fires, with the masks its bullets hit with.
class TestTurret final : public engine::Behaviour, public ILauncherTrap {
public:
    int GetAttackLayerMask() const override { return 1 << kEnemyLayer; }
    int GetAimLayerMask() const override { return 1 << kEnemyLayer; }
    int GetFriendAttackLayerMask() const override { return 1 << kTurretLayer; }
    int GetFriendFindLayerMask() const override { return 1 << kTurretLayer; }
    // Both this and GetLayerMask hand the same attack and friend masks to the shared helpers, so
    // the choice of layers and the check of a single object rest on the same input. The turret
    // passes itself as the asking object.
    bool IsTarget(int target, const engine::GameObject& go, const PropertyHolder* holder) const override {
        return IsTargetByMasks(target, GetAttackLayerMask(), GetFriendFindLayerMask(), &GetGameObject(), 0, go, holder);
    }
    int GetLayerMask(int target) const override {
        return LayerMaskByMasks(target, GetAttackLayerMask(), GetFriendFindLayerMask(), GetGameObject().Name());
    }
    void RefreshLayerMask() override {}
    // The turret is its own mask object, so whoever asks for the source of the masks gets the
    // object that carries this component.
    engine::GameObject* MaskObject() const override { return &GetGameObject(); }
    sim::TDCollider2D* MaskCollider() const override { return nullptr; }
};

// Runs the scene's script in the synced update and writes the trace after everything moved.
class Probe final : public sim::TandemBehaviour {
public:
    // Both callbacks receive the current tick number, and an empty one is skipped. Start fills
    // them; a test that replaces the script afterwards also loses the creation of the skill.
    std::function<void(int)> script;
    std::function<void(int)> record;
    void OnSyncedUpdate() override {
        if (script) script(sim::TandemManager::Ticks());
    }
    // The late update comes after the synced updates of the same tick, so the record holds the
    // positions reached in this tick and not those of the one before.
    void OnSyncedLateUpdate() override {
        if (record) record(sim::TandemManager::Ticks());
    }
};

// Launcher objects are built in code: a follow transform on the root, groups below it, born
// points below the groups (each a local position and rotation).
class SceneServices final : public WeaponServices {
public:
    // The values are relative to the parent object: the group for a normal launcher, the root for
    // a stab launcher. Rotation is in degrees.
    struct BornPoint {
        TDVector2 local;
        FP rotation;
    };
    // Keyed by prefab path, then a list of groups, each a list of born points. A stab launcher has
    // no group objects and reads only the first list, which must exist because at(0) throws
    // otherwise.
    std::map<std::string, std::vector<std::vector<BornPoint>>> launchers;
    // Paths listed here get a GroundStabLauncher instead of a normal one. Such a path needs an
    // entry in launchers too, since that map is searched first.
    std::set<std::string> stabLaunchers;
    // Not owned. It must be set before a launcher from the map is built, because the build
    // dereferences it.
    engine::Scene* scene = nullptr;
    // Handed out by pointer through SkillWorld(), so the skill and the weapon code share one
    // instance. Its timer and clock are filled in by the script on tick 1.
    skills::SkillWorld world;
    int spawned = 0;
    struct Spawn {
        int tick;
        TDVector2 position;
        FP rotation;
    };
    std::vector<Spawn> spawns;

    // Only paths in the launchers map are built here; any other goes to the base class. Each child
    // is parented first, then its follow transform finds that parent, and the local position and
    // rotation come last because they are relative to it.
    engine::GameObject* InstantiateLocal(const std::string& path) override {
        const auto it = launchers.find(path);
        if (it == launchers.end()) return WeaponServices::InstantiateLocal(path);
        engine::World& w = engine::World::Current();
        engine::GameObject& root = w.CreateObject(path, *scene);
        root.AddComponent<sim::TDFollowTransform2D>();
        if (stabLaunchers.contains(path)) {
            // Born points are the root's own children.
            root.AddComponent<GroundStabLauncher>();
            for (const BornPoint& p : it->second.at(0)) {
                engine::GameObject& point = w.CreateObject("Born", *scene);
                point.SetParent(&root, false);
                auto& f = point.AddComponent<sim::TDFollowTransform2D>();
                f.FindParent();
                f.SetLocalPosition(p.local);
                f.SetLocalRotation(p.rotation);
            }
            return &root;
        }
        root.AddComponent<NormalBulletLauncher>();
        int g = 0;
        // The groups become children named Group0, Group1 and so on, in list order, with their
        // born points one level deeper. The groups keep their default local pose, so a born
        // point's offset is in effect measured from the root.
        for (const auto& group : it->second) {
            engine::GameObject& go = w.CreateObject("Group" + std::to_string(g++), *scene);
            go.SetParent(&root, false);
            go.AddComponent<sim::TDFollowTransform2D>().FindParent();
            for (const BornPoint& p : group) {
                engine::GameObject& point = w.CreateObject("Born", *scene);
                point.SetParent(&go, false);
                auto& f = point.AddComponent<sim::TDFollowTransform2D>();
                f.FindParent();
                f.SetLocalPosition(p.local);
                f.SetLocalRotation(p.rotation);
            }
        }
        return &root;
    }
    // Lets the base class do the spawn and notes only the ones that returned an object. The entry
    // holds the requested pose and the tick of the call; a delay is passed on but not added to
    // that tick.
    engine::GameObject* SyncInstantiate(const std::string& path, const TDVector2& position, FP rotation, FP delay,
                                        CheckNumLimitHelper* cap) override {
        engine::GameObject* go = WeaponServices::SyncInstantiate(path, position, rotation, delay, cap);
        if (go != nullptr) {
            ++spawned;
            spawns.push_back({sim::TandemManager::Ticks(), position, rotation});
        }
        return go;
    }
    skills::SkillWorld* SkillWorld() override { return &world; }
};

// Holds the world, the services and everything recorded from one run. SetUp prepares tables and
// templates only; nothing ticks until Start has built the turret, probe and manager and RunTo
// pushes frames. The recorded lists are not cleared between RunTo calls, so they cover the whole
// run.
class WeaponScene : public ::testing::Test {
protected:
    static void LoadRows() {
        using skills::test::LoadTable;
        // Most rows vary one property of the same bullet, so a difference between two traces can
        // be put down to it. Of the unpaired rows, B_turnShort has two move parameters where
        // B_turn has five, B_turnNoSpeeds has no changed speed, and B_areaNoBuffs has two target
        // kinds but one buff.
        LoadTable("BulletConfig",
                  {{"B_stop", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "0"}}},
                   {"B_pierce", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "1"}}},
                   {"B_ghost", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "300"}, {"PenetrateNum", "-1"}}},
                   {"B_through", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "5"},
                                  {"IsPenetrateStaticObj", "1"}}},
                   {"B_ice", {{"MoveSpeed", "0;0;0;0"}, {"LiveTime", "1000"}, {"PenetrateNum", "0"}}},
                   {"B_area", {{"MoveSpeed", "0;0;0;0"}, {"LiveTime", "1000"}, {"PenetrateNum", "0"}, {"Target", "0;4"},
                               {"BuffSkill", "Buff_Slow;Buff_Mark"}}},
                   {"B_turn", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "0"},
                               {"MoveChangeDeltaTime", "200"}, {"MoveParam", "1;-900;0;0;0"},
                               {"MoveSpeedChange", "10000;0;0;0"}}},
                   // Rows whose lists do not pair up with their move changes or target kinds.
                   {"B_turnShort", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "0"},
                                    {"MoveChangeDeltaTime", "200"}, {"MoveParam", "1;-900"}, {"MoveSpeedChange", "10000;0;0;0"}}},
                   {"B_turnNoSpeeds", {{"MoveSpeed", "10000;0;0;0"}, {"LiveTime", "2000"}, {"PenetrateNum", "0"},
                                       {"MoveChangeDeltaTime", "200"}, {"MoveParam", "1;-900;0;0;0"}}},
                   {"B_areaNoBuffs", {{"MoveSpeed", "0;0;0;0"}, {"LiveTime", "1000"}, {"PenetrateNum", "0"}, {"Target", "0;4"},
                                      {"BuffSkill", "Buff_Slow"}}}});
        // Each launcher row joins a launcher path to a bullet path, and both must match what SetUp
        // registers. For example, skill S_one names L_one, which fires Assets.Bolt.Stop, whose
        // template reads row B_stop.
        LoadTable("LauncherConfig",
                  {{"L_one", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.Stop"}, {"StartLength", "0"},
                              {"AimTargetType", "3"}}},
                   {"L_pierce", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.Pierce"},
                                 {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_ghost", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.Ghost"},
                                {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_through", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.Through"},
                                  {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_arrow", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Arrow"},
                                {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_ice", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Ice"},
                              {"StartLength", "3000"}, {"AimTargetType", "3"}}},
                   {"L_stab", {{"LauncherPath", "Assets.Launcher.Stab"}, {"BulletPath", "Assets.Bolt.Ghost"},
                               {"DeltaLength", "3000"}, {"DeltaTime", "100"}, {"CreateNum", "-1"}, {"IsRotate", "1"},
                               {"AimTargetType", "3"}}},
                   {"L_area", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Area"},
                               {"StartLength", "3000"}, {"AimTargetType", "3"}}},
                   {"L_turn", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.Turn"},
                               {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_turnShort", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.TurnShort"},
                                    {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_turnNoSpeeds", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.Bolt.TurnNoSpeeds"},
                                       {"StartLength", "0"}, {"AimTargetType", "3"}}},
                   {"L_areaNoBuffs", {{"LauncherPath", "Assets.Launcher.One"}, {"BulletPath", "Assets.AreaNoBuffs"},
                                      {"StartLength", "3000"}, {"AimTargetType", "3"}}},
                   {"L_waves", {{"LauncherPath", "Assets.Launcher.Fan"}, {"BulletPath", "Assets.Bolt.Stop"},
                                {"StartLength", "500;1000;1500"}, {"DelayTime", "100;200"}, {"AimTargetType", "3"}}},
                   {"L_fixed", {{"LauncherPath", "Assets.Launcher.Row"}, {"BulletPath", "Assets.Bolt.Ghost"},
                                {"StartLength", "1000"}, {"PositionType", "1"}, {"AimTargetType", "3"}}}});
        std::vector<skills::test::Row> skills;
        for (const char* l : {"L_one", "L_pierce", "L_ghost", "L_through", "L_turn", "L_waves", "L_fixed", "L_arrow", "L_ice", "L_stab",
                              "L_area", "L_turnShort", "L_turnNoSpeeds", "L_areaNoBuffs"}) {
            // Adding 1 to the pointer skips the leading L, so L_one becomes _one and the skill id
            // S_one. Minimum and maximum damage are both 10, which keeps the health in the trace
            // free of random draws.
            skills.push_back({std::string("S") + (l + 1),
                              {{"ClassName", "CreatePrefabSkill"}, {"Damage", "0;10;10"}, {"Launcher", l}, {"HitSounds", "Miss;Hit"}}});
        }
        // The stab held back behind its circle warnings.
        skills.push_back({"S_stabWarned", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "0;10;10"}, {"Launcher", "L_stab"},
                                           {"WarningTime", "500"}, {"WarningType", "1"}}});
        // The waves behind their line warnings.
        skills.push_back({"S_wavesWarned", {{"ClassName", "CreatePrefabSkill"}, {"Damage", "0;10;10"}, {"Launcher", "L_waves"},
                                            {"WarningTime", "300"}, {"WarningType", "2"}, {"WarningEffectType", "3"}}});
        LoadTable("SkillConfig", skills);
    }

    // The services must hold their scene, launchers and templates before a skill is used, so they
    // are made current only at the end. They are installed as a pointer to a fixture member, which
    // TearDown takes back.
    void SetUp() override {
        LoadRows();
        scene = &world.AddScene("Battle");
        services.scene = scene;
        // The braces nest as groups, then born points. One has a single point facing along the
        // launcher, while Fan has two points in the same place turned 15 degrees to either side,
        // so each wave sends out two bullets that spread.
        services.launchers["Assets.Launcher.One"] = {{{TDVector2(), FP::Zero}}};
        services.launchers["Assets.Launcher.Fan"] = {{{TDVector2(), FP(15)}, {TDVector2(), FP(-15)}}};
        // A stab launcher's points hang directly on the root: one sits a unit ahead and is turned
        // 90 degrees, the other sits on the root and is turned 180.
        services.launchers["Assets.Launcher.Stab"] = {{{TDVector2(FP(1), FP::Zero), FP(90)}, {TDVector2(), FP(180)}}};
        services.stabLaunchers.insert("Assets.Launcher.Stab");
        // One group of three points at clearly different offsets, so a spawn position shows which
        // point it came from.
        services.launchers["Assets.Launcher.Row"] = {{{TDVector2(), FP::Zero}, {TDVector2(FP(5), FP(5)), FP::Zero},
                                                      {TDVector2(FP(9), FP(9)), FP::Zero}}};
        for (const auto& [path, row] : std::map<std::string, std::string>{{"Assets.Bolt.Stop", "B_stop"},
                                                                          {"Assets.Bolt.Pierce", "B_pierce"},
                                                                          {"Assets.Bolt.Ghost", "B_ghost"},
                                                                          {"Assets.Bolt.Through", "B_through"},
                                                                          {"Assets.Bolt.Turn", "B_turn "},
                                                                          {"Assets.Bolt.TurnShort", "B_turnShort"},
                                                                          {"Assets.Bolt.TurnNoSpeeds", "B_turnNoSpeeds"}}) {
            engine::GameObject& t = world.World().CreateTemplate(path);
            t.AddComponent<sim::TDTransform2D>();
            auto& trigger = t.AddComponent<sim::FastPhysicsTrigger>();
            trigger.isStatic = true;
            auto& b = t.AddComponent<BaseBullet>();
            b.bulletConfig = row;
            b.triggerWidth = 500;
            b.triggerHeight = 500;
            services.RegisterTemplate(path, t);
        }
        {
            // Uses the same bullet row and trigger size as Assets.Bolt.Stop, so whatever differs
            // between the two in a trace comes from the ArrowBullet class.
            engine::GameObject& t = world.World().CreateTemplate("Assets.Arrow");
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<sim::FastPhysicsTrigger>().isStatic = true;
            auto& b = t.AddComponent<ArrowBullet>();
            b.bulletConfig = "B_stop";
            b.triggerWidth = 500;
            b.triggerHeight = 500;
            services.RegisterTemplate("Assets.Arrow", t);
        }
        // The area bullets do not move, as their rows have zero speed, and their trigger is four
        // times as wide and high as a bolt's. The two templates differ only in the row they read.
        for (const auto& [path, row] : std::map<std::string, std::string>{{"Assets.Area", "B_area"},
                                                                          {"Assets.AreaNoBuffs", "B_areaNoBuffs"}}) {
            engine::GameObject& t = world.World().CreateTemplate(path);
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<sim::FastPhysicsTrigger>().isStatic = true;
            auto& b = t.AddComponent<BaseBulletMatrix>();
            b.bulletConfig = row;
            b.triggerWidth = 2000;
            b.triggerHeight = 2000;
            services.RegisterTemplate(path, t);
        }
        {
            engine::GameObject& t = world.World().CreateTemplate("Assets.Ice");
            t.AddComponent<sim::TDTransform2D>();
            t.AddComponent<sim::FastPhysicsTrigger>().isStatic = true;
            auto& b = t.AddComponent<SamaelIceAttBullet>();
            b.bulletConfig = "B_ice";
            b.triggerWidth = 1000;
            b.triggerHeight = 1000;
            // Shorter than the LiveTime of 1000 in row B_ice, so the two limits can be told apart
            // by the tick on which the bullet ends.
            b.destroyTimeMs = 400;
            services.RegisterTemplate("Assets.Ice", t);
        }
        WeaponServices::Set(&services);
        WeaponSpawnWorld::Install();
    }
    // What is cleared here is static and would outlive the fixture, leaving later tests with
    // pointers into a destroyed object. The skill goes before the services are unset, so its
    // destruction still finds them in place.
    void TearDown() override {
        skills::SkillWorld::viewGroundWarning = nullptr;
        skills::SkillWorld::viewHideGroundWarning = nullptr;
        skill.reset();
        WeaponServices::Set(nullptr);
        skills::SpawnWorld::Set(nullptr);
        sim::FastPhysicsManager::Hooks().treeKeys.clear();
    }

    // Call this before the ticks that should include the enemy. The health pointer is kept without
    // ownership and read on every recorded tick, so the object must stay alive for the rest of the
    // run. Health starts full at hp.
    engine::GameObject& Enemy(const std::string& name, TDVector2 at, int hp = 100) {
        engine::GameObject& o = world.World().CreateObject(name, *scene);
        o.SetLayer(kEnemyLayer);
        o.AddComponent<sim::TDTransform2D>().SetPosition(at);
        o.AddComponent<sim::FastPhysicsItem>().SetSize(TDVector2(FP(1), FP(1)));
        auto& health = o.AddComponent<CharacterHealth>();
        health.maxHP = hp;
        health.SetCurHP(hp);
        enemies.push_back(&health);
        return o;
    }
    // Walls carry a box collider and no broadphase item, so bullets meet them through the physics
    // world and not through the lookup that finds enemies.
    engine::GameObject& Wall(TDVector2 at, TDVector2 size) {
        engine::GameObject& o = world.World().CreateObject("Wall", *scene);
        o.AddComponent<sim::TDTransform2D>().SetPosition(at);
        o.AddComponent<sim::TDBoxCollider2D>().size = size;
        return o;
    }

    // Starts the lockstep with the turret at the origin; the skill fires at `fireTick`.
    void Start(const std::string& skillId, int fireTick) { Start(skillId, std::vector<int>{fireTick}); }
    // Builds the turret, probe and manager but runs no tick itself. Fire ticks count from 1, and a
    // tick listed twice uses the skill twice. Ticks beyond the last RunTo are simply not reached.
    void Start(const std::string& skillId, std::vector<int> fireTicks) {
        turret = &world.World().CreateObject("Turret", *scene);
        turret->SetLayer(kTurretLayer);
        turret->AddComponent<sim::TDTransform2D>();
        turret->AddComponent<TestTurret>();
        probe = &world.World().CreateObject("Probe", *scene).AddComponent<Probe>();
        // The id and the tick list are captured by value because the script runs long after this
        // call has returned.
        probe->script = [this, skillId, fireTicks](int tick) {
            // The skill is created here and not in Start because the lockstep's timer and clock
            // are needed first. It comes before the firing loop, so a fire tick of 1 already finds
            // the skill.
            if (tick == 1) {
                services.world.timer = sim::TandemManager::Timer();
                services.world.now = [] { return sim::TandemManager::Time(); };
                auto base = skills::BaseSkill::Create(services.world, skillId, nullptr, nullptr);
                // Every SkillConfig row loaded by this fixture names CreatePrefabSkill as its
                // class, which is what the cast relies on. A row of another class would leave the
                // skill null.
                skill.reset(dynamic_cast<skills::CreatePrefabSkill*>(base.release()));
                skills::SkillUser user;
                user.kind = skills::SkillUserKind::Trap;
                user.object = turret;
                user.name = turret->Name();
                skill->InitUserSkillObj(&user, nullptr);
            }
            for (const int t : fireTicks) {
                if (tick != t) continue;
                // Read when the skill fires, not when Start is called, so a test may set the flag
                // at any time before the fire tick.
                if (warned) {
                    skill->UseSkillDirectly(0);
                } else {
                    skill->UseSkill(0);
                }
            }
        };
        probe->record = [this](int tick) { Record(tick); };
        // The hooks are static and also serve as the manager's broadphase below. Only the enemy
        // mask is a key, so a test that wants bullets to find items on another layer has to add
        // that layer's mask.
        sim::FastPhysicsManager::Hooks().treeKeys = {1 << kEnemyLayer};
        engine::GameObject& m = world.World().CreateObject("Manager", *scene);
        m.AddComponent<sim::MySimulationServerCommunicator>();
        manager = &m.AddComponent<sim::MyTandemManager>();
        // A single local player is enough for the lockstep to run without a remote peer. The
        // manager keeps a pointer to the room, which is why the room is a fixture member.
        room.players = {{1, "me", true}};
        manager->services.room = &room;
        manager->services.broadphase = &sim::FastPhysicsManager::Hooks();
    }
    // Frames until the lockstep has run `ticks` ticks.
    void RunTo(int ticks) {
        // The manager has no lockstep until it has been through a frame, so one is run first. On
        // later calls the lockstep exists and this is skipped.
        if (manager->Lockstep() == nullptr) world.Frame();
        // The target is an absolute tick: RunTo(50) and then RunTo(80) runs 30 more, and a target
        // already reached runs none. The cap of 10000 frames stops a stalled lockstep from hanging
        // the test, but the loop then ends without reporting it, so lastTick shows how far the run
        // came.
        for (int i = 0; i < 10000 && lastTick < ticks; ++i) {
            manager->Lockstep()->ForceSetSimulationStateRunning();
            // A frame without clock time after each tick runs the engine's deferred destroys.
            world.Frame(manager->Lockstep()->NewUpdate(true) ? 0.0 : 0.02);
        }
    }

    // Writes one trace line per tick, such as "12: b(x,y,rotation) hp100", with raw fixed point
    // numbers so that even the smallest change of a value shows. Updating lastTick here is what
    // lets RunTo finish.
    void Record(int tick) {
        lastTick = tick;
        std::string line = std::to_string(tick) + ":";
        for (BaseBullet* b : world.World().FindComponents<BaseBullet>(false)) {
            const TDVector2 p = b->GetComponent<sim::TDTransform2D>()->position();
            if (b->isDestroy) {
                // An ended bullet can still be found on later ticks, so its id is remembered and
                // only the first sighting adds an end to the trace and to ends. The position is
                // where it stood on that tick.
                if (ended.insert(b->GetGameObject().InstanceId()).second) {
                    line += " end(" + std::to_string(p.x.RawValue()) + "," + std::to_string(p.y.RawValue()) + ")";
                    ends.push_back({tick, p});
                }
                continue;
            }
            line += " b(" + std::to_string(p.x.RawValue()) + "," + std::to_string(p.y.RawValue()) + "," +
                    std::to_string(b->GetComponent<sim::TDTransform2D>()->rotation().RawValue()) + ")";
        }
        // Health follows in the order the enemies were created, so adding one earlier in a test
        // shifts the columns of its trace.
        for (CharacterHealth* h : enemies) line += " hp" + std::to_string(h->curHP());
        trace.push_back(line);
        // Ended arrows count as well, since isDestroy is not checked. The value therefore tells
        // how long the arrow object stayed in the world, not how long it flew.
        for (ArrowBullet* a : world.World().FindComponents<ArrowBullet>(false)) {
            if (a->index != 0) lastSeenArrow = tick;  // the template has no spawn number
        }
        for (BaseBullet* b : world.World().FindComponents<BaseBullet>(false)) {
            // Entries are created only when a live bullet is found, so a tick without bullets has
            // no key in the map.
            if (!b->isDestroy) positions[tick].push_back(b->GetComponent<sim::TDTransform2D>()->position());
        }
    }
    // Returns a copy, empty both for a tick without live bullets and for one that was not run.
    // Check lastTick first when an empty result is meant to prove that the bullets are gone.
    [[nodiscard]] std::vector<TDVector2> BulletsAt(int tick) const {
        const auto it = positions.find(tick);
        return it == positions.end() ? std::vector<TDVector2>{} : it->second;
    }

    sim::test::TestWorld world;
    sim::test::FakeRoom room;
    engine::Scene* scene = nullptr;
    SceneServices services;
    sim::MyTandemManager* manager = nullptr;
    engine::GameObject* turret = nullptr;
    Probe* probe = nullptr;
    std::unique_ptr<skills::CreatePrefabSkill> skill;
    // The skill is used the warned way (its own warning first) rather than at once.
    bool warned = false;
    std::vector<CharacterHealth*> enemies;
    std::vector<std::string> trace;
    std::map<int, std::vector<TDVector2>> positions;
    // Instance ids of bullets whose end is already recorded; Record uses them to keep ends free of
    // duplicates.
    std::set<std::uint64_t> ended;
    std::vector<std::pair<int, TDVector2>> ends;  // (tick, where) of every bullet that ended
    int lastTick = 0;
    // Stays 0 if no arrow with a spawn number was ever seen.
    int lastSeenArrow = 0;
};

}  // namespace battle::weapons::test
