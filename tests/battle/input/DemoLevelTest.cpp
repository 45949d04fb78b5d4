// The first demo level from its scene file on two peers: its spawners bring the waves of their
// rows and its clean-up trigger opens the warp gate where the file puts it, the same on both.
#include <cstdint>
#include <map>
#include <set>

#include "DemoLevelPeers.h"
#include "battle/level/SceneFindNode.h"
#include "battle/bigmap/BigMapSettings.h"
#include "battle/characters/DeadLayerItemInit.h"
#include "battle/characters/BaseInputController.h"
#include "battle/characters/BasePhysicsController.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "battle/level/LevelObjects.h"
#include "battle/levelobjects/LevelObjectTriggers.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/mapeditor/MapEditorPrefabInit.h"
#include "battle/traps/EffectTrapRenderController.h"
#include "battle/match/MatchEquipment.h"
#include "battle/match/ProcessManager.h"
#include "core/utils/UtilsMath.h"
#include "platform/render/SpriteRenderer.h"
#include "sim/broadphase/FastPhysicsManager.h"
#include "startup/resources/PrefabInit.h"

namespace battle::level::test {
namespace {

TDVector2 At(int x, int y) { return TDVector2(FP(x), FP(y)); }

std::map<std::string, int> LivingByRow() {
    std::map<std::string, int> out;
    for (PropertyHolder* m : LivingMonsters()) ++out[m->propertyConfigId];
    return out;
}

class DemoLevel1 : public DemoLevelPeers {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        LoadScene("Demo_Level1");
    }
};

TEST_F(DemoLevel1, TheFilePlacesTheObjectsAndTheWavesComeOnTheirTicks) {
    std::map<Peer*, std::vector<std::int64_t>> traces;
    script = [&traces](Peer& p, int tick) {
        if (tick % 20 == 0) {
            for (std::int64_t v : MonsterTrace()) traces[&p].push_back(v);
        }
    };
    StartLevel();
    Peer& p = A();
    EXPECT_EQ(p.Get<sim::TDTransform2D>("SlimeSpawner")->position(), At(6, 2));
    EXPECT_EQ(p.Get<sim::TDTransform2D>("Chest")->position(), At(0, -5));

    // Slimes at 1, 5 and 9 s, bats at 2 and 6 s; two players add one to every group; the nest's
    // two slimes at 3 s.
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    RunTo(3 * second);
    EXPECT_EQ(LivingByRow(), (std::map<std::string, int>{{"Slime", 4}, {"Wolf", 2}}));
    RunTo(10 * second);
    EXPECT_FALSE(traces[&a].empty());
    EXPECT_EQ(traces[&a], traces[&b]);
}

TEST_F(DemoLevel1, TheLastMonsterDeadOpensTheGateAtTheLevelEnd) {
    const int second = (FP(1) / TandemManager::DeltaTime()).AsInt();
    script = [second](Peer&, int tick) {
        if (tick == 10 * second) {
            for (PropertyHolder* m : LivingMonsters()) m->DestroyProperty(true, true);
        }
    };
    StartLevel();
    RunTo(10 * second - 1);
    EXPECT_EQ(A().triggers->warpGate(), nullptr);
    RunTo(12 * second);
    for (Peer* p : {&a, &b}) {
        p->manager->Activate();
        engine::GameObject* gate = p->triggers->warpGate();
        ASSERT_NE(gate, nullptr);
        // on the first free cell of width 1 to the right of the level end
        EXPECT_EQ(gate->GetComponent<sim::TDTransform2D>()->position(), At(12, 0) + TDVector2(FP(3) * FP(1) * (FP::One / FP(3)), FP(0)));
    }
}

// Spawned monsters are dressed by their template row (the size of their broadphase item from
// their circle or the row's sizes), so each peer's casts find that peer's monsters.
TEST_F(DemoLevel1, SpawnedMonstersAreFoundByTheirOwnPeersCasts) {
    sim::FastPhysicsManager::Hooks().treeKeys = ::match::ProcessManager::BroadphaseTreeKeys(false);
    Start([this](Peer& p, engine::Scene& scene) {
        PlaceScene(p, scene);
        p.manager->services.broadphase = &sim::FastPhysicsManager::Hooks();
    });
    RunTo(3 * (FP(1) / TandemManager::DeltaTime()).AsInt());
    for (Peer* p : {&a, &b}) {
        SCOPED_TRACE(p == &a ? "peer a" : "peer b");
        p->manager->Activate();
        std::set<const engine::GameObject*> living;
        for (PropertyHolder* m : LivingMonsters()) {
            living.insert(&m->GetGameObject());
            // Slimes and bats have no sizes in their rows: the box around their circle.
            EXPECT_EQ(m->GetComponent<sim::FastPhysicsItem>()->Size(), TDVector2(FP::One, FP::One)) << m->propertyConfigId;
        }
        ASSERT_EQ(living.size(), 6u);  // two slimes and two bats of the spawners, the nest's two
        std::set<const engine::GameObject*> found;
        for (sim::FastPhysicsItem* item :
             sim::FastPhysicsManager::BoxCastAll(TDVector2::zero, TDVector2(FP(100), FP(100)), 1 << 10)) {
            found.insert(&item->GetGameObject());
        }
        EXPECT_EQ(found, living);
    }
    sim::FastPhysicsManager::Hooks().treeKeys.clear();
}

// A row's sizes: the big slime's circle and item from its Value10 (1500 by 1500 thousandths).
TEST_F(DemoLevel1, ATemplateRowSizesTheSpawnedCharacter) {
    StartLevel();
    A();
    engine::GameObject& made = *SyncedInstantiateNamed(*templates.at("Monster_SlimeBig"), "Monster_SlimeBig", At(0, 0));
    const FP side = core::Utils::ToMilliFP(1500);
    EXPECT_EQ(made.GetComponent<sim::FastPhysicsItem>()->Size(), TDVector2(side, side));
    EXPECT_EQ(made.GetComponent<sim::TDCircleCollider2D>()->radius, side * FP::Half);
    // Made through a path, the object keeps the template's own sizes.
    engine::GameObject& plain = *SyncedInstantiateNamed(*templates.at("Monster_SlimeBig"), "Assets.Resources.Prefab.Battle.Character.Monster.SlimeBig.prefab", At(0, 0));
    EXPECT_EQ(plain.GetComponent<sim::FastPhysicsItem>()->Size(), TDVector2::zero);
}

// Every demo level from its file: the waves of its spawner rows (two players add one to every
// group of the rows that count players), the gate trigger and the scene's way on.
struct LevelCase {
    const char* scene;
    const char* next;
    std::map<std::string, int> waves;  // living characters by property row once the waves are in
    TDVector2 gateTrigger;
};

class DemoLevels : public DemoLevelPeers, public ::testing::WithParamInterface<LevelCase> {
protected:
    void SetUp() override {
        LevelPeers::SetUp();
        LoadScene(GetParam().scene);
    }
};

TEST_P(DemoLevels, WavesComeFromTheRowsAndBothPeersSeeTheSame) {
    StartLevel();
    EXPECT_EQ(NextSceneOf(A().manager->GetGameObject()), GetParam().next);
    EXPECT_EQ(A().Get<sim::TDTransform2D>("LevelEnd")->position(), GetParam().gateTrigger);
    RunTo(10 * (FP(1) / TandemManager::DeltaTime()).AsInt());
    std::vector<std::int64_t> seen[2];
    for (int i = 0; i < 2; ++i) {
        (i == 0 ? a : b).manager->Activate();
        EXPECT_EQ(LivingByRow(), GetParam().waves) << (i == 0 ? "peer a" : "peer b");
        seen[i] = MonsterTrace();
    }
    EXPECT_EQ(seen[0], seen[1]);
}

INSTANTIATE_TEST_SUITE_P(
    Scenes, DemoLevels,
    ::testing::Values(LevelCase{"Demo_Level1", "Demo_Level2", {{"Slime", 8}, {"Wolf", 4}}, At(12, 0)},
                      LevelCase{"Demo_Level2", "Demo_Boss", {{"Slime", 5}, {"SlimeBig", 1}, {"Wolf", 4}}, At(14, 0)},
                      LevelCase{"Demo_Boss", "", {{"Samael", 1}, {"Slime", 6}}, At(14, 0)}),
    [](const ::testing::TestParamInfo<LevelCase>& p) { return std::string(p.param.scene); });

// Every scene and template file under assets/ reads with the game's component classes.
TEST(DemoContent, EverySceneAndTemplateFileReads) {
    RegisterDemoComponents();
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<SoulItem>();
    r.TypeOf<StarItem>();
    r.TypeOf<BasePhysicsController>();
    r.TypeOf<BaseInputController>();
    r.TypeOf<DeadLayerItemInit>();
    r.TypeOf<level::BaseShopTriggerRenderController>();
    r.TypeOf<match::GroundSkillHolderItem>();
    equipment::BattleWeaponServices::RegisterTemplateClasses();
    r.Register<resources::NormalPrefabInit>("NormalPrefabInit");
    r.Register<resources::MatrixPrefabInit>("MatrixPrefabInit");
    r.Register<::level::SceneFindNode>("AstarFindNode");
    battle::bigmap::RegisterBigMapSettings();
    r.TypeOf<engine::SpriteRenderer>();  // the adventure map's path pieces
    r.TypeOf<battle::mapeditor::MapEditorPrefabInit>();  // the hall's marker of the pets not worn
    r.TypeOf<battle::traps::CreateEffectTrapRenderController>();  // the timed grass level's thorn carpet
    sim::test::TestWorld world;
    int files = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(AssetsDir())) {
        const auto rel = std::filesystem::relative(entry.path(), AssetsDir());
        const std::string ext = entry.path().extension().string();
        if (ext != ".scene" && ext != ".prefab") continue;
        if (rel.begin()->string() == "Prefab" && (++rel.begin())->string() == "UI") continue;  // the UI's, read by its tests
        // The battle's effects (and the named ones under Prefab/Effect, and the thorn carpet's
        // cell) name view classes and effect pictures this program does not load; the runs
        // that play them read them (RunContentTest).
        if (rel.string().rfind("Prefab/Battle/CommonEffect/", 0) == 0) continue;
        if (rel.string().rfind("Prefab/Effect/", 0) == 0) continue;
        if (rel.filename() == "ThornsEffect.prefab") continue;
        SCOPED_TRACE(rel.string());
        const std::string text = ReadAsset(rel);
        if (ext == ".scene") {
            EXPECT_NO_THROW((void)engine::BuildSceneObjects(world.World(), text, rel.string()));
        } else {
            EXPECT_NO_THROW((void)engine::BuildTemplate(world.World(), text, rel.string()));
        }
        ++files;
    }
    EXPECT_GT(files, 40);
}

}  // namespace
}  // namespace battle::level::test
