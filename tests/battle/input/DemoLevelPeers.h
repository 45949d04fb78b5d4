#pragma once
// Two peers of a demo level read from its scene file under assets/: the level harness of the
// level tests (relay, heroes, level services) with the scene's roots instantiated into each
// peer's scene and placed for the simulation, the tables from assets/Config, and the monster
// templates read from their template files.

#include "battle/match/MatchTalk.h"
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <cstdint>
#include <string>
#include <vector>

#include "battle/characters/CharacterHealth.h"
#include "battle/characters/WallHealth.h"
#include "battle/level/LevelPeers.h"
#include "battle/level/LevelScene.h"
#include "battle/level/SimpleTriggers.h"
#include "battle/levelobjects/GoldItem.h"
#include "battle/levelobjects/SetPieces.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/level/BigAIBornItem.h"
#include "battle/skills/SkillHolder.h"
#include "battle/traps/BaseTrap.h"
#include "battle/traps/MoveTrap.h"
#include "platform/timeline/Timeline.h"
#include "config/tables/ConfigRegistry.h"
#include "config/tables/PrefabInitConfig.h"
#include "platform/engine/SceneFile.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "sim/lockstep/TDFollowTransform2D.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "common/TreePaths.h"

namespace battle::level::test {

inline std::filesystem::path AssetsDir() {
    return tree_paths::AssetsDir();
}

inline std::string ReadAsset(const std::filesystem::path& relative) {
    std::ifstream in(AssetsDir() / relative, std::ios::binary);
    if (!in) throw std::runtime_error("missing asset " + relative.string());
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// "Assets.Resources.Prefab.A.B.prefab" -> "Prefab/A/B.prefab".
inline std::filesystem::path TemplateFile(const std::string& dotted) {
    std::string rest = dotted.substr(std::string("Assets.Resources.").size());
    rest = rest.substr(0, rest.size() - std::string(".prefab").size());
    for (char& ch : rest) {
        if (ch == '.') ch = '/';
    }
    return rest + ".prefab";
}

// Every table of the demo that has a file under assets/Config (the weapons, skills and bullets
// of the heroes' real equipment read from many of them).
inline void LoadDemoTables() {
    for (const config::ConfigTableEntry& table : config::ConfigTableRegistry()) {
        const std::filesystem::path file = std::filesystem::path("Config") / (std::string(table.name) + ".txt");
        if (std::filesystem::exists(AssetsDir() / file)) table.loadInstance(ReadAsset(file));
    }
}

// Every class the demo scenes and character templates name.
inline void RegisterDemoComponents() {
    auto& r = engine::ComponentRegistry::Global();
    r.TypeOf<sim::TDTransform2D>();
    r.TypeOf<sim::TDFollowTransform2D>();  // the monsters' hit centres
    r.TypeOf<sim::TDCircleCollider2D>();
    r.TypeOf<sim::TDRigidBody2D>();
    r.TypeOf<sim::FastPhysicsItem>();
    r.TypeOf<BaseStateManager>();
    r.TypeOf<CharacterHealth>();
    r.TypeOf<PropertyHolder>();
    r.TypeOf<AIBornItem>();
    r.TypeOf<AimToTarget>();
    r.TypeOf<BaseTrigger>();
    r.TypeOf<OnceTrigger>();
    r.TypeOf<SerializeData>();
    r.TypeOf<BuilderCreateSerializeData>();
    r.TypeOf<SceneSerializeData>();
    r.TypeOf<GoldItem>();
    r.TypeOf<traps::BaseTrap>();
    r.TypeOf<traps::MoveTrap1>();
    r.TypeOf<SwitchTrigger>();
    r.TypeOf<BossPickUpController>();
    r.TypeOf<BigAIBornItem>();
    r.TypeOf<SizeSerialize>();
    r.TypeOf<engine::timeline::PlayableDirector>();
    r.TypeOf<BaseTimelineItem>();
    r.TypeOf<WallHealth>();
    r.Register<resources::CharacterPrefabInit>("CharacterPrefabInit");
    // The NPCs' talk parts (idle without a talk scene).
    match::MatchTalk::RegisterClasses();
}

// Skill containers of the level's traps: their uses are the skills library's, not the level's.
class IdleContainer final : public skills::ISkillContainer {
public:
    void Init(const config::SkillContainerConfigRow&, skills::SkillHolder&, std::string) override {}
    void InitUseObj(const skills::SkillUser*) override {}
    void AddTracking() override {}
    void ChangeStateAttackObj(const void*) override {}
    void SetPropertyHolder(PropertyHolder*) override {}
    void Destroy() override {}
    void Use(int) override {}
    void Stop(int) override {}
    void StopAccumlate(int) override {}
};

// The raw positions of the living monsters, in index order.
inline std::vector<std::int64_t> MonsterTrace() {
    std::vector<std::int64_t> out;
    for (PropertyHolder* m : LivingMonsters()) {
        out.push_back(m->index);
        out.push_back(m->pos().x.RawValue());
        out.push_back(m->pos().y.RawValue());
    }
    return out;
}

class DemoLevelPeers : public LevelPeers {
protected:
    void TearDown() override {
        skillHolders.reset();
        LevelPeers::TearDown();
    }

    void LoadScene(const std::string& sceneName) {
        RegisterDemoComponents();
        skillHolders = std::make_unique<skills::SkillHolderManager>(skillWorld, [] { return std::make_unique<IdleContainer>(); });
        for (const char* table : {"AIBornConfig", "BigAIBornConfig", "BigAIBornItemConfig", "PrefabInitConfig", "TrapConfig", "StaticSceneObjConfig", "TreasureConfig",
                                  "BottleConfig", "GoldConfig", "SkillContainerConfig", "BuffSkillConfig"}) {
            config::FindConfigTable(table)->loadInstance(ReadAsset(std::filesystem::path("Config") / (std::string(table) + ".txt")));
        }
        // A spawner's template id names a row whose base template is the character's file.
        for (const auto& row : config::PrefabInitConfig::Current().rowList()) {
            if (row->BasePrefabName.find(".Character.") == std::string::npos) continue;
            engine::GameObject& t =
                engine::BuildTemplate(world.World(), ReadAsset(TemplateFile(row->BasePrefabName)), row->BasePrefabName);
            templates[row->ID] = &t;
        }
        sceneRoots = engine::BuildSceneObjects(world.World(), ReadAsset("Scenes/" + sceneName + ".scene"), sceneName + ".scene");
    }

    // The level part of a peer: the file's roots in the peer's scene, placed.
    void PlaceScene(Peer& p, engine::Scene& scene) {
        world.World().SetActiveScene(scene);
        std::vector<engine::GameObject*> made;
        for (engine::GameObject* root : sceneRoots) made.push_back(&world.World().Instantiate(*root));
        PrepareLevelScene(made, p.manager->GetGameObject());
        for (engine::GameObject* root : made) {
            p.objects[root->Name()] = engine::Ref<engine::GameObject>(root);
            for (engine::GameObject* child : root->Children()) p.objects[child->Name()] = engine::Ref<engine::GameObject>(child);
        }
    }

    void StartLevel() {
        Start([this](Peer& p, engine::Scene& scene) { PlaceScene(p, scene); });
    }

    std::vector<engine::GameObject*> sceneRoots;
    skills::SkillWorld skillWorld;
    std::unique_ptr<skills::SkillHolderManager> skillHolders;
};

}  // namespace battle::level::test
