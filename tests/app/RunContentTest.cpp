// The run's content: the bundles the build made of assets/ answer every key as the assets
// folder does, and a missing or corrupt entry is an error naming its key.
#include "app/RunContent.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>

#include <nlohmann/json.hpp>

#include "app/RunBattle.h"
#include "battle/aicharacters/CharacterAIController.h"
#include "battle/characters/CharacterHealth.h"
#include "battle/characters/PropertyHolder.h"
#include "battle/equipment/BattleWeaponServices.h"
#include "battle/levelobjects/LevelObjectServices.h"
#include "battle/levelobjects/SpecialPickUps.h"
#include "battle/level/SerializeData.h"
#include "battle/levelobjects/DropUtils.h"
#include "battle/match/MatchEquipment.h"
#include "battle/match/MatchTalk.h"
#include "app/RunPrefabRows.h"
#include "app/WaitingRoom.h"
#include "battle/characters/PropertyManager.h"
#include "battle/level/BaseTrigger.h"
#include "battle/match/RoomCustomTandemManager.h"
#include "startup/resources/CharacterPrefabInit.h"
#include "common/LogCapture.h"
#include "common/TempFolder.h"
#include "config/ConfigManager.h"
#include "config/ILoadConfig.h"
#include "app/MatchClient.h"
#include "config/tables/AIBornConfig.h"
#include "config/tables/PetConfig.h"
#include "config/tables/PrefabInitConfig.h"
#include "config/tables/SkillConfig.h"
#include "config/tables/PropertyAdditionConfig.h"
#include "config/tables/PropertyConfig.h"
#include "config/tables/SkinConfig.h"
#include "config/tables/TalkSelfConfig.h"
#include "platform/engine/AssetStore.h"
#include "platform/engine/Clock.h"
#include "platform/engine/GameObject.h"
#include "platform/engine/SceneFile.h"
#include "platform/engine/Transform.h"
#include "platform/engine/World.h"
#include "sim/broadphase/FastPhysicsItem.h"
#include "startup/resources/PrefabInit.h"
#include "startup/resources/PrefabRows.h"
#include "startup/bundles/AssetBundleManager.h"
#include "startup/bundles/HashUtil.h"
#include "platform/render/SpriteRenderer.h"
#include "ui/framework/Registration.h"
#include "ui/widgets/SpriteManager.h"
#include "ui/widgets/UtilsView.h"
#include "view/effects/FollowEffects.h"
#include "platform/render/Sprite.h"
#include "platform/render/SpriteRenderer.h"
#include "view/effects/WarningSprites.h"
#include "battle/traps/EffectTrapRenderController.h"
#include "battle/traps/MoveTrap.h"
#include "startup/resources/GameResourceManager.h"
#include "core/timers/VessaTimerManager.h"
#include "common/TreePaths.h"

namespace app {
namespace {

namespace fs = std::filesystem;

class RunContentTest : public ::testing::Test {
protected:
    // Cases load tables of their own over those a manager may have loaded as a whole set: the
    // next fixture that asks for the set loads it again.
    void TearDown() override { config::ConfigManager::ResetForTesting(); }
    // The bundles of a package folder (the build's content unless given).
    std::shared_ptr<RunContent> Bundles(const fs::path& package = tree_paths::ContentDir()) {
        std::string error;
        manager = OpenBundles(world, data.Path(), package, error);
        if (!manager) ADD_FAILURE() << error;
        return manager ? BundleContent(*manager) : nullptr;
    }
    static bool Logged(const testcommon::LogCapture& log, const std::string& key) {
        for (const auto& [type, message] : log.Entries()) {
            if (type == engine::LogType::Error && message.find(key) != std::string::npos) return true;
        }
        return false;
    }

    engine::ManualClock clock;
    engine::World world{clock};
    testcommon::TempFolder data{"run_content"};
    BundleWorks::AssetBundleManager* manager = nullptr;
};

// Every pet looks like itself: the template its summon skill makes names a sprite of its own (no
// other character's template names it: the bats keep "Monster/Bat"), its look draws a character picture no
// other look draws, and both are cut from a place of the art no other sprite of their atlas is.
TEST(RunContentLooks, EveryPetsTemplateAndPictureAreItsOwn) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    const auto art = nlohmann::json::parse(std::ifstream(fs::path(tree_paths::AssetsDir()) / ".." / "art" / "atlases.json"));
    const auto looks = nlohmann::json::parse(std::ifstream(fs::path(tree_paths::AssetsDir()) / "View" / "Looks.json"));
    // The art entry of "atlas/sprite" and whether another entry of its atlas is cut from the same place.
    const auto ownCut = [&art](const std::string& sprite) {
        const std::size_t slash = sprite.find('/');
        if (slash == std::string::npos || !art["atlases"].contains(sprite.substr(0, slash))) return false;
        const auto& atlas = art["atlases"][sprite.substr(0, slash)];
        nlohmann::json cut;
        for (const auto& e : atlas) {
            if (e.value("name", "") == sprite.substr(slash + 1)) cut = e["tile"];
        }
        if (cut.is_null()) return false;
        for (const auto& e : atlas) {
            if (e.value("name", "") != sprite.substr(slash + 1) && e.contains("tile") && e["tile"] == cut) return false;
        }
        return true;
    };
    const struct {
        const char* pet;
        const char* sprite;
        const char* picture;
    } cases[] = {{"Wolf", "Monster/Wolf", "Characters/PetWolf"}, {"Owl", "Monster/Owl", "Characters/PetOwl"}};
    ASSERT_EQ(config::PetConfig::Current().rowList().size(), std::size(cases)) << "a pet row without its case here";
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pet);
        const auto pet = config::PetConfig::Current().Get(c.pet);
        const auto skill = config::SkillConfig::Current().Get(pet->SkillConfig);
        ASSERT_TRUE(skill->CreatePrefabName && skill->CreatePrefabName->size() == 1);
        const auto made = config::PrefabInitConfig::Current().Get((*skill->CreatePrefabName)[0]);
        EXPECT_EQ(made->Value3, c.sprite);
        for (const auto& row : config::PrefabInitConfig::Current().rowList()) {
            // The hall's standing pet of the same property row aside.
            if (row->ID != made->ID && row->Value1 != made->Value1) {
                EXPECT_NE(row->Value3, made->Value3) << row->ID;
            }
        }
        EXPECT_TRUE(ownCut(made->Value3));
        const auto& look = looks["characters"][made->Value1];
        EXPECT_EQ(look["rowSprites"], nlohmann::json::array({made->Value3}));
        const std::string picture = look["body"].value("picture", "");
        EXPECT_EQ(picture, c.picture);
        EXPECT_TRUE(ownCut(picture));
        for (const auto& [name, other] : looks["characters"].items()) {
            if (name != made->Value1) {
                EXPECT_NE(other["body"].value("picture", ""), picture) << name;
            }
        }
    }
}

// The first place of the art an entry is cut from: its tile, or its first composed layer's tile
// (null without one).
nlohmann::json FirstTile(const nlohmann::json& entry) {
    if (entry.contains("tile")) return entry["tile"];
    for (const auto& layer : entry.value("layers", nlohmann::json::array())) {
        if (layer.contains("tile")) return layer["tile"];
    }
    return nullptr;
}

// The same of the art entry of "atlas/sprite" (null when the mapping has none).
nlohmann::json FirstTileOf(const nlohmann::json& art, const std::string& sprite) {
    const std::size_t slash = sprite.find('/');
    if (slash == std::string::npos || !art["atlases"].contains(sprite.substr(0, slash))) return nullptr;
    for (const auto& e : art["atlases"][sprite.substr(0, slash)]) {
        if (e.value("name", "") == sprite.substr(slash + 1)) return FirstTile(e);
    }
    return nullptr;
}

// The guide stage's Alice and boss look like themselves: the characters its spawners make draw a
// figure no other character of the looks draws and no other character picture is cut from, and
// their other pictures (the template's sprite, the talk boxes' face, the boss's bar and
// announcement) show the same figure.
TEST(RunContentLooks, TheGuideStagesAliceAndBossAreFiguresOfTheirOwn) {
    std::string tables;
    ASSERT_TRUE(LoadClientTables(tables));
    const fs::path assets = tree_paths::AssetsDir();
    const auto art = nlohmann::json::parse(std::ifstream(assets / ".." / "art" / "atlases.json"));
    const auto looks = nlohmann::json::parse(std::ifstream(assets / "View" / "Looks.json"));
    const auto scene = nlohmann::json::parse(std::ifstream(assets / "Scenes" / "BeginnerGuideStage1.scene"));
    // The spawner row the data of the scene's object of that name names, at any depth.
    const std::function<std::string(const nlohmann::json&, const std::string&)> bornOf = [&bornOf](const nlohmann::json& objects,
                                                                                                  const std::string& object) {
        for (const auto& o : objects) {
            if (o.value("name", "") == object) {
                for (const auto& c : o.value("components", nlohmann::json::array())) {
                    if (c.value("type", "") != "BuilderCreateSerializeData") continue;
                    for (const auto& e : c["fields"]["entries"]) {
                        if (e.value("key", "") == "AIBornConfig") return e.value("value", "");
                    }
                }
            }
            const std::string inside = bornOf(o.value("children", nlohmann::json::array()), object);
            if (!inside.empty()) return inside;
        }
        return std::string();
    };
    const struct {
        const char* spawner;
        const char* row;
        const char* rowSprite;
        const char* picture;
        std::vector<std::string> alike;
    } cases[] = {
        {"AliceSpawner", "BeginnerGuide_NPCAlice", "Monster/GuideAlice", "Characters/GuideAlice",
         {"GuideNotification/headBig_Alice", "CommonUI/headBig_Alice"}},
        {"BossSpawner", "BeginnerGuide_FinalBossUlner_2", "Boss/GuideUlner", "Characters/GuideUlner",
         {"BossHead/GuideUlner", "VSNotification/BossGuideUlner"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.row);
        const auto born = config::AIBornConfig::Current().Get(bornOf(scene["objects"], c.spawner));
        ASSERT_TRUE(born->AIPrefabName && born->AIPrefabName->size() == 1);
        const auto made = config::PrefabInitConfig::Current().Get((*born->AIPrefabName)[0]);
        EXPECT_EQ(made->Value1, c.row);
        EXPECT_EQ(made->Value3, c.rowSprite);
        const auto& look = looks["characters"][c.row];
        EXPECT_EQ(look["rowSprites"], nlohmann::json::array({c.rowSprite}));
        const std::string picture = look["body"].value("picture", "");
        EXPECT_EQ(picture, c.picture);
        const nlohmann::json figure = FirstTileOf(art, picture);
        ASSERT_FALSE(figure.is_null()) << picture;
        for (const auto& [name, other] : looks["characters"].items()) {
            const std::string otherPicture = other["body"].value("picture", "");
            if (name != c.row && !otherPicture.empty()) {
                EXPECT_NE(FirstTileOf(art, otherPicture), figure) << name << " draws " << otherPicture;
            }
        }
        for (const auto& e : art["atlases"]["Characters"]) {
            if ("Characters/" + e.value("name", "") != picture) {
                EXPECT_NE(FirstTile(e), figure) << e.value("name", "");
            }
        }
        EXPECT_EQ(FirstTileOf(art, c.rowSprite), figure);
        for (const std::string& sprite : c.alike) EXPECT_EQ(FirstTileOf(art, sprite), figure) << sprite;
    }
    const auto boss = config::PropertyConfig::Current().Get("BeginnerGuide_FinalBossUlner_2");
    EXPECT_EQ(boss->BossBloodSpritePath, "BossHead/GuideUlner");
    EXPECT_EQ(boss->BossVSSpritePath, "VSNotification/BossGuideUlner");
}

// Every talker of the lobby halls is a figure of its own: the row its holder names draws a picture
// of the Characters atlas cut from a place of the art that no other character of the looks and no
// other Characters picture is cut from, so no two of the hall's people (nor a hero or monster)
// look alike and none is a painted square.
TEST(RunContentLooks, EveryTalkerOfTheLobbyHallsIsAFigureOfItsOwn) {
    const fs::path assets = tree_paths::AssetsDir();
    const auto art = nlohmann::json::parse(std::ifstream(assets / ".." / "art" / "atlases.json"));
    const auto looks = nlohmann::json::parse(std::ifstream(assets / "View" / "Looks.json"));
    // The property rows of the scene's objects that talk, at any depth.
    const std::function<void(const nlohmann::json&, std::set<std::string>&)> talkers = [&talkers](const nlohmann::json& objects,
                                                                                                  std::set<std::string>& rows) {
        for (const auto& o : objects) {
            std::string row;
            bool talks = false;
            for (const auto& c : o.value("components", nlohmann::json::array())) {
                if (c.value("type", "") == "NPCTalker") talks = true;
                if (c.value("type", "") == "PropertyHolder") row = c["fields"].value("PropertyConfig", "");
            }
            if (talks && !row.empty()) rows.insert(row);
            talkers(o.value("children", nlohmann::json::array()), rows);
        }
    };
    std::set<std::string> rows;
    for (const char* hall : {"Demo_ClientLobby", "Demo_LobbyHall"}) {
        std::set<std::string> own;
        talkers(nlohmann::json::parse(std::ifstream(assets / "Scenes" / (std::string(hall) + ".scene")))["objects"], own);
        EXPECT_GE(own.size(), 4u) << hall;
        rows.insert(own.begin(), own.end());
    }
    EXPECT_EQ(rows.size(), 15u) << "the store, smith, alchemist, claw machine, Alice, the sigil stone and the rest";
    for (const std::string& row : rows) {
        SCOPED_TRACE(row);
        ASSERT_TRUE(looks["characters"].contains(row));
        const std::string picture = looks["characters"][row]["body"].value("picture", "");
        EXPECT_EQ(picture, "Characters/" + row);
        const nlohmann::json figure = FirstTileOf(art, picture);
        ASSERT_FALSE(figure.is_null()) << picture;
        for (const auto& [name, other] : looks["characters"].items()) {
            const std::string otherPicture = other["body"].value("picture", "");
            if (name != row && !otherPicture.empty()) {
                EXPECT_NE(FirstTileOf(art, otherPicture), figure) << name << " draws " << otherPicture;
            }
        }
        for (const auto& e : art["atlases"]["Characters"]) {
            if ("Characters/" + e.value("name", "") != picture) {
                EXPECT_NE(FirstTile(e), figure) << e.value("name", "");
            }
        }
    }
}

// A run over loose files reads the assets folder with the built art laid over it: a file either
// holds is there, a folder both hold is their union, and the assets folder's file wins a clash.
TEST(LooseAssets, TheBuiltArtIsLaidOverTheAssetsFolder) {
    testcommon::TempFolder assets{"loose_assets"};
    testcommon::TempFolder art{"loose_art"};
    testcommon::TempFolder store{"loose_store"};
    assets.Write("Config/A.txt", "table");
    assets.Write("Prefab/UI/Panel.prefab", "panel");
    assets.Write("Prefab/UI/Same.txt", "assets");
    art.Write("Prefab/UI/Same.txt", "generated");
    art.Write("Prefab/Atlas/Reward.prefab", "atlas");
    art.Write("Atlas/Reward.json", "sheet");
    struct Case {
        const char* key;
        std::optional<std::string> text;
    };
    const std::vector<Case> cases{
        {"Assets.Resources.Config.A.txt", "table"},          {"Assets.Resources.Prefab.UI.Panel.prefab", "panel"},
        {"Assets.Resources.Prefab.UI.Same.txt", "assets"},   {"Assets.Resources.Prefab.Atlas.Reward.prefab", "atlas"},
        {"Assets.Resources.Atlas.Reward.json", "sheet"},     {"Assets.Resources.Prefab.Atlas.Missing.prefab", std::nullopt},
    };
    std::string error;
    ASSERT_TRUE(LinkLooseAssets(store.Path(), assets.Path(), error, {art.Path()})) << error;
    const engine::AssetStore laid(store.Path());
    for (const Case& c : cases) EXPECT_EQ(laid.LoadText(c.key), c.text) << c.key;
    // Linked, not copied: a file written later is read.
    assets.Write("Config/B.txt", "later");
    EXPECT_EQ(laid.LoadText("Assets.Resources.Config.B.txt"), "later");
    // Without built art the folder is the assets folder alone.
    ASSERT_TRUE(LinkLooseAssets(store.Path(), assets.Path(), error)) << error;
    EXPECT_EQ(laid.LoadText("Assets.Resources.Prefab.UI.Same.txt"), "assets");
    EXPECT_EQ(laid.LoadText("Assets.Resources.Atlas.Reward.json"), std::nullopt);
}

TEST_F(RunContentTest, TheBundlesAnswerAsTheAssetsFolder) {
    ui::RegisterUIComponents();  // the loading screen's template carries UI components, as the client has them
    auto folder = FolderContent(tree_paths::AssetsDir());
    auto bundles = Bundles();
    ASSERT_TRUE(bundles);
    for (const char* key : {"Assets.Resources.AITree.Monster.MeleeChaser.json", "Assets.Resources.Config.SkillConfig.txt",
                            "Assets.Resources.MyScriptableObject.asset"}) {
        const auto fromFolder = folder->Text(key);
        ASSERT_TRUE(fromFolder) << key;
        EXPECT_EQ(bundles->Text(key), fromFolder) << key;
    }
    EXPECT_EQ(bundles->SceneText("Demo_Level1"), folder->SceneText("Demo_Level1"));
    EXPECT_EQ(bundles->Tables().LoadConfig("PropertyConfig"), folder->Tables().LoadConfig("PropertyConfig"));
    const std::string bar = "Assets.Resources.Prefab.UI.Common.LoadingSlider.prefab";
    const auto a = folder->Template(world, bar);
    const auto b = bundles->Template(world, bar);
    ASSERT_TRUE(a && a->Root() && b && b->Root());
    EXPECT_EQ(b->Root()->Name(), a->Root()->Name());
    EXPECT_EQ(b->Root()->ChildCount(), a->Root()->ChildCount());
    EXPECT_EQ(b->Root()->ChildCount(), 4U);
}

TEST_F(RunContentTest, AMissingEntryIsAnErrorNamingItsKey) {
    auto folder = FolderContent(tree_paths::AssetsDir());
    auto bundles = Bundles();
    ASSERT_TRUE(bundles);
    for (RunContent* content : {folder.get(), bundles.get()}) {
        testcommon::LogCapture log;
        const std::string tree = "Assets.Resources.AITree.Monster.NoSuchTree.json";
        EXPECT_FALSE(content->Text(tree));
        EXPECT_TRUE(Logged(log, tree));
        const std::string prefab = "Assets.Resources.Prefab.NoSuch.prefab";
        EXPECT_EQ(content->Template(world, prefab), nullptr);
        EXPECT_TRUE(Logged(log, prefab));
        try {
            content->SceneText("No_Such_Level");
            ADD_FAILURE() << "a missing scene was read";
        } catch (const engine::ContentError& e) {
            EXPECT_NE(std::string(e.what()).find("No_Such_Level"), std::string::npos) << e.what();
        }
    }
    // A key never reaches outside the folder.
    testcommon::LogCapture log;
    EXPECT_FALSE(folder->Text("Assets.Resources...Config.SkillConfig.txt"));
    EXPECT_FALSE(folder->Text("Assets.Resources.Config/../../x.txt"));
    // Nor does a scene name from the room's keys.
    for (const std::string name : {"../Scenes/Demo_Level1", "Scenes/../Demo_Level1", "", "..\\x"}) {
        EXPECT_THROW(folder->SceneText(name), engine::ContentError) << name;
    }
}

TEST_F(RunContentTest, ACorruptBundleIsRefusedNamingItsKey) {
    testcommon::TempFolder package("run_content_package");
    fs::copy(tree_paths::ContentDir(), package.Path(), fs::copy_options::recursive);
    const std::string key = "Assets.Resources.AITree.Monster.MeleeChaser.json";
    const std::string table = "Assets.Resources.Config.SkillConfig.txt";
    for (const std::string& damaged : {key, table}) {
        const fs::path file = package.Path() / "AssetBundles" / BundleWorks::BundleFileName(damaged, false);
        ASSERT_TRUE(fs::exists(file)) << file;
        std::fstream bytes(file, std::ios::in | std::ios::out | std::ios::binary);
        bytes.seekp(-1, std::ios::end);
        bytes.put('#');
    }
    auto bundles = Bundles(package.Path());
    ASSERT_TRUE(bundles);
    testcommon::LogCapture log;
    EXPECT_FALSE(bundles->Text(key));
    EXPECT_TRUE(Logged(log, key));
    EXPECT_FALSE(bundles->Tables().LoadConfig("SkillConfig"));
    EXPECT_TRUE(Logged(log, table));
    // The other entries still read.
    EXPECT_TRUE(bundles->Text("Assets.Resources.AITree.Boss.Boss.json"));
}

TEST_F(RunContentTest, APackageWithoutBundlesIsRefused) {
    testcommon::TempFolder empty("run_content_empty");
    std::string error;
    testcommon::LogCapture log;
    EXPECT_EQ(OpenBundles(world, data.Path(), empty.Path(), error), nullptr);
    EXPECT_NE(error.find(empty.Path().string()), std::string::npos) << error;
    EXPECT_EQ(BundleWorks::AssetBundleManager::Instance(), nullptr);
}

// Made on every peer, with or without a window: the classes the level registers build it, and it
// draws the effect atlas's star above the picker.
TEST_F(RunContentTest, TheStarEffectComesFromTheBundles) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    engine::GameObject* effect =
        battle::level::ResourceLevelObjectServices().InstantiateStarEffect(battle::level::LevelObjectServices::kPickUpStarEffect);
    ASSERT_NE(effect, nullptr);
    EXPECT_EQ(effect->Name().rfind("PickUpStarEffect", 0), 0U) << effect->Name();
    const engine::Transform* picture = effect->GetTransform().Find("Sprite");
    ASSERT_NE(picture, nullptr);
    const auto* renderer = picture->GetGameObject().GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name, "BattleEffect/PickUpStar");
    EXPECT_EQ(renderer->sprite->Rect().width, 48);
}

// A skill's warnings as the view loads them: each template carries its shape's component over a
// sliced picture of the effect atlas, so the size a skill sets is the size drawn.
TEST_F(RunContentTest, TheWarningTemplatesDrawTheSizesTheSkillsSet) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    view::RegisterWarningClasses();
    view::RegisterFollowEffectClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    const float m = std::sqrt(8.0f);  // the circle's margin at a diameter of 4
    const struct {
        int effectType;
        const char* name;
        engine::Vector2 set;
        engine::Vector2 drawn;
        engine::Vector2 read;
    } cases[] = {
        {0, "LineWarningEffect", {30, 0.5f}, {30, 0.1f}, {30, 0.1f}},
        {1, "RectWarningEffect", {3, 2}, {3, 2}, {3, 2}},
        {2, "CircleWarningEffect", {4, 4}, {4 + m, 4 + m}, {4, 4}},
        // The marker keeps its picture's own size (40 pixels at 64 a unit).
        {4, "SpriteTypeWarningEffect", {7, 7}, {0.625f, 0.625f}, {1, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* warning = core::Utils::GetWarningObj(c.effectType);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->Name().rfind(c.name, 0), 0U) << warning->Name();
        auto* shape = warning->GetComponent<view::WarningSetSpriteRenderer>();
        ASSERT_NE(shape, nullptr);
        ASSERT_NE(shape->spriteRenderer(), nullptr);
        ASSERT_NE(shape->spriteRenderer()->sprite, nullptr);
        shape->SetSize(c.set);
        EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().x, c.drawn.x);
        EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().y, c.drawn.y);
        EXPECT_FLOAT_EQ(shape->GetSize().x, c.read.x);
        EXPECT_FLOAT_EQ(shape->GetSize().y, c.read.y);
    }
    // A marker follows its user.
    EXPECT_NE(core::Utils::GetWarningObj(4)->GetComponent<view::FollowEffect2>(), nullptr);
}

// A held-back spawn's circle warning: the circle template at the spot, drawn at the size asked
// (with the circle's margin), back in its pool when its time is up.
TEST_F(RunContentTest, ACircleWarningStandsAtItsSpotForItsTime) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    view::RegisterWarningClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    core::VessaTimerManager::Instance();
    engine::GameObject* warning = view::ShowGroundWarning(nullptr, 2, {2, -3}, {0.5f, 0.5f}, 0.0f, 0.5f);
    ASSERT_NE(warning, nullptr);
    EXPECT_EQ(warning->Name().rfind("CircleWarningEffect", 0), 0U) << warning->Name();
    const engine::Vector3 at = warning->GetTransform().Position();
    EXPECT_FLOAT_EQ(at.x, 2.0f);
    EXPECT_FLOAT_EQ(at.y, -3.0f);
    auto* shape = warning->GetComponent<view::CircleWarningSetSpriteRenderer>();
    ASSERT_NE(shape, nullptr);
    const float m = std::sqrt(0.125f);  // half the diagonal of a 0.5 circle's box
    EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().x, 0.5f + m);
    EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().y, 0.5f + m);
    EXPECT_FLOAT_EQ(shape->GetSize().x, 0.5f);
    const engine::Ref<engine::GameObject> ref(warning);
    const auto frame = [this](double seconds) {
        clock.Advance(seconds);
        world.RunFrame();
    };
    frame(0.4);
    ASSERT_TRUE(ref);
    EXPECT_TRUE(warning->ActiveSelf());
    frame(0.2);
    ASSERT_TRUE(ref);
    EXPECT_FALSE(warning->ActiveSelf());
    // A warning returned early (a level's end) and handed out again keeps the new showing's
    // time: the old showing's timer leaves it alone.
    engine::GameObject* early = view::ShowGroundWarning(nullptr, 2, {0, 0}, {1, 1}, 0.0f, 1.0f);
    ASSERT_EQ(early, warning);
    resources::GameResourceManager::Instance().ReturnGameObject(*early);
    engine::GameObject* next = view::ShowGroundWarning(nullptr, 2, {1, 1}, {1, 1}, 0.0f, 2.0f);
    ASSERT_EQ(next, warning);
    frame(1.1);
    EXPECT_TRUE(next->ActiveSelf());
    frame(1.0);
    EXPECT_FALSE(next->ActiveSelf());
}

// A skill's lane or line warning: its template centred at the spot, turned and drawn at the
// size asked; its owner's stop takes it down early, other owners' warnings stay, and the rest
// go back to their pool when their time is up.
TEST_F(RunContentTest, AGroundWarningStandsTurnedAtItsSpotUntilItsOwnerStopsOrItsTimeIsUp) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    view::RegisterWarningClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    core::VessaTimerManager::Instance();
    const int dash = 0;
    const int shot = 0;
    const struct {
        const void* owner;
        int effectType;
        const char* name;
        engine::Vector2 at, size;
        float degrees;
        engine::Vector2 drawn;
        float seconds;
    } cases[] = {
        {&dash, 1, "RectWarningEffect", {2, 0.2f}, {4, 0.8f}, 30, {4, 0.8f}, 0.3f},
        {&shot, 3, "LineWarningEffect", {-1, 5}, {30, 0.5f}, 270, {30, 0.1f}, 0.3f},
        {&shot, 3, "LineWarningEffect", {1, 5}, {30, 0.5f}, 90, {30, 0.1f}, 0.3f},
        {&dash, 1, "RectWarningEffect", {0, 0}, {1, 1}, 0, {1, 1}, 0.6f},
    };
    std::vector<engine::Ref<engine::GameObject>> shown;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        engine::GameObject* warning = view::ShowGroundWarning(c.owner, c.effectType, c.at, c.size, c.degrees, c.seconds);
        ASSERT_NE(warning, nullptr);
        EXPECT_EQ(warning->Name().rfind(c.name, 0), 0U) << warning->Name();
        EXPECT_TRUE(warning->ActiveSelf());
        const engine::Vector3 at = warning->GetTransform().Position();
        EXPECT_FLOAT_EQ(at.x, c.at.x);
        EXPECT_FLOAT_EQ(at.y, c.at.y);
        EXPECT_NEAR(warning->GetTransform().EulerAngles().z, c.degrees, 1e-3f);
        auto* shape = warning->GetComponent<view::WarningSetSpriteRenderer>();
        ASSERT_NE(shape, nullptr);
        EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().x, c.drawn.x);
        EXPECT_FLOAT_EQ(shape->spriteRenderer()->DrawnSize().y, c.drawn.y);
        shown.emplace_back(warning);
    }
    for (const auto& w : shown) ASSERT_TRUE(w);
    const auto frame = [this](double seconds) {
        clock.Advance(seconds);
        world.RunFrame();
    };
    view::HideGroundWarnings(&shot);
    EXPECT_TRUE(shown[0]->ActiveSelf());
    EXPECT_FALSE(shown[1]->ActiveSelf());
    EXPECT_FALSE(shown[2]->ActiveSelf());
    EXPECT_TRUE(shown[3]->ActiveSelf());
    // The shot's line handed out again is not the stopped showing's: its old timer leaves it.
    engine::GameObject* again = view::ShowGroundWarning(&shot, 3, {0, 0}, {30, 1}, 0, 1.0f);
    ASSERT_TRUE(again == shown[1].Get() || again == shown[2].Get());
    frame(0.4);
    EXPECT_FALSE(shown[0]->ActiveSelf());
    EXPECT_TRUE(shown[3]->ActiveSelf());
    EXPECT_TRUE(again->ActiveSelf());
    frame(0.3);
    EXPECT_FALSE(shown[3]->ActiveSelf());
    EXPECT_TRUE(again->ActiveSelf());
    // Stopping an owner with nothing up does nothing; the shot's stop takes its new line down.
    view::HideGroundWarnings(&dash);
    view::HideGroundWarnings(&shot);
    EXPECT_FALSE(again->ActiveSelf());
}

// The marker over a character: the marker template beside the top of the body sprite (40 % of
// its width right, half its height up), following the character until its time is up or its
// owner stops first.
TEST_F(RunContentTest, AMarkerWarningFollowsItsCharacterUntilItsTimeIsUpOrItsOwnerStops) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    view::RegisterWarningClasses();
    view::RegisterFollowEffectClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    core::VessaTimerManager::Instance();
    engine::GameObject& user = world.CreateObject("Diver");
    user.GetTransform().SetPosition({3, -1, 0});
    auto& body = user.AddComponent<engine::SpriteRenderer>();
    body.sprite = engine::Sprite::Create(engine::Texture::Solid("DiverBody", 50, 80, engine::Color::White()));  // 100 a unit
    const auto frame = [this](double seconds) {
        clock.Advance(seconds);
        world.RunFrame();
    };
    const int dive = 0;
    engine::GameObject* marker = view::ShowMarkerWarning(&dive, user.GetTransform(), body, 0.5f);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Name().rfind("SpriteTypeWarningEffect", 0), 0U) << marker->Name();
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().x, 3.2f);
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().y, -0.6f);
    user.GetTransform().SetPosition({4, 1, 0});
    frame(0.2);
    EXPECT_TRUE(marker->ActiveSelf());
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().x, 4.2f);
    EXPECT_FLOAT_EQ(marker->GetTransform().Position().y, 1.4f);
    frame(0.4);
    EXPECT_FALSE(marker->ActiveSelf());
    // A stop before the time takes it down at once.
    engine::GameObject* again = view::ShowMarkerWarning(&dive, user.GetTransform(), body, 5.0f);
    ASSERT_NE(again, nullptr);
    EXPECT_TRUE(again->ActiveSelf());
    view::HideGroundWarnings(&dive);
    EXPECT_FALSE(again->ActiveSelf());
}

// A thorn carpet's cell: a plain picture, made by a view-only trap look.
TEST_F(RunContentTest, TheThornCellComesFromTheBundles) {
    ASSERT_TRUE(Bundles());
    RunBattle::RegisterLevelClasses();
    ui::SpriteManager::RegisterSheet("BattleEffect");
    engine::GameObject* cell = resources::GameResourceManager::Instance().LoadSyncAndInstantiate(
        battle::traps::CreateEffectTrapRenderController().createEffectPath);
    ASSERT_NE(cell, nullptr);
    const auto* renderer = cell->GetComponent<engine::SpriteRenderer>();
    ASSERT_NE(renderer, nullptr);
    ASSERT_NE(renderer->sprite, nullptr);
    EXPECT_EQ(renderer->sprite->name, "BattleEffect/Thorns");
    EXPECT_EQ(renderer->sprite->Rect().width, 48);
}

// A level of the adventure's ordinary way lays a thorn carpet: a moving trap with the carpet look,
// which grows toward the trap's first way point.
TEST_F(RunContentTest, TheTimedGrassLevelLaysAThornCarpetBehindASlidingTrap) {
    RunBattle::RegisterLevelClasses();
    const auto content = FolderContent(tree_paths::AssetsDir());
    std::vector<battle::traps::CreateEffectTrapRenderController*> carpets;
    for (engine::GameObject* root : engine::BuildSceneObjects(world, content->SceneText("Grass_Time_1"), "Grass_Time_1.scene")) {
        for (auto* c : root->GetComponentsInChildren<battle::traps::CreateEffectTrapRenderController>(true)) carpets.push_back(c);
    }
    ASSERT_EQ(carpets.size(), 1u);
    const battle::traps::CreateEffectTrapRenderController& carpet = *carpets[0];
    EXPECT_NE(carpet.GetGameObject().GetComponent<battle::traps::MoveTrap1>(), nullptr) << "the carpet follows a sliding trap";
    ASSERT_NE(carpet.moveTra.Get(), nullptr);
    EXPECT_EQ(carpet.moveTra->Parent(), &carpet.GetGameObject());
    EXPECT_EQ(carpet.moveTra->Name(), "MovePos1") << "toward its way point";
    EXPECT_EQ(carpet.createEffectPath, battle::traps::CreateEffectTrapRenderController().createEffectPath);
}

// Hits, bullets and spawners find the character behind a broadphase item through its first
// custom slot: every character template of the run makes a holder that fills it.
TEST_F(RunContentTest, EveryCharacterTemplatesBroadphaseItemLeadsToItsHolder) {
    auto content = Bundles();
    ASSERT_TRUE(content);
    RunBattle::RegisterLevelClasses();
    battle::equipment::BattleWeaponServices::RegisterTemplateClasses();
    for (const char* key : {"Assets.Resources.Prefab.Battle.Character.Player.BloodMage.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Player.Bowman.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Monster.Slime.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Monster.SlimeBig.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Monster.Bat.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Monster.CrowdSlime.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Monster.CrowdArcher.prefab",
                            "Assets.Resources.Prefab.Battle.Character.Boss.SlimeKing.prefab"}) {
        SCOPED_TRACE(key);
        testcommon::LogCapture log;
        std::shared_ptr<engine::TemplateAsset> made = content->Template(world, key);
        ASSERT_TRUE(made && made->Root()) << (log.Entries().empty() ? std::string() : log.Entries().front().second);
        engine::GameObject& character = world.Instantiate(*made->Root());
        auto* holder = character.GetComponent<battle::PropertyHolder>();
        auto* item = character.GetComponent<sim::FastPhysicsItem>();
        ASSERT_NE(holder, nullptr);
        ASSERT_NE(item, nullptr);
        EXPECT_EQ(sim::FastPhysicsItem::As<battle::PropertyHolder>(item->customData), holder);
        world.DestroyImmediate(character);
    }
}

// The template the drops lay a skill holder with (the console's, a chest's): a static pick-up
// item on the pick-ups' layer, not a trigger, whose ground item reads the holder the drop tagged
// it with as it starts (here with no holder manager to build it, so the start stops there).
TEST_F(RunContentTest, TheSkillHolderItemTemplateIsAGroundItemThatReadsItsTaggedHolder) {
    auto content = Bundles();
    ASSERT_TRUE(content);
    RunBattle::RegisterLevelClasses();
    std::shared_ptr<engine::TemplateAsset> made = content->Template(world, battle::level::DropUtils::kSkillHolderPrefab);
    ASSERT_TRUE(made && made->Root());
    engine::GameObject& item = world.Instantiate(*made->Root());
    EXPECT_EQ(item.Layer(), 24);
    ASSERT_NE(item.GetComponent<sim::FastPhysicsItem>(), nullptr);
    EXPECT_EQ(item.GetComponent<battle::level::BaseTrigger>(), nullptr) << "a trigger would be taken first";
    auto* ground = item.GetComponent<match::GroundSkillHolderItem>();
    auto* tags = item.GetComponent<battle::level::BuilderCreateSerializeData>();
    ASSERT_TRUE(ground && tags);
    tags->Set("SkillHolder", "Rage_Holder");
    EXPECT_THROW(ground->OnSyncedStart(), std::logic_error);
    EXPECT_EQ(ground->skillHolderId, "Rage_Holder");
}

// The shipped slime template dressed as the run dresses a row's character: each object made
// from it takes the columns of the row it is made for, and a reuse for another row keeps
// nothing of the last.
TEST_F(RunContentTest, ARowDressedShippedCharacterTakesEachRowsColumnsAndNothingOfTheLast) {
    auto content = Bundles();
    ASSERT_TRUE(content);
    RunBattle::RegisterLevelClasses();
    battle::equipment::BattleWeaponServices::RegisterTemplateClasses();
    const auto table = [&](const char* name) {
        const std::optional<std::string> text = content->Tables().LoadConfig(name);
        EXPECT_TRUE(text) << name;
        return text.value_or("");
    };
    config::PropertyConfig::LoadInstance(table("PropertyConfig"));
    config::PropertyAdditionConfig::LoadInstance(table("PropertyAdditionConfig"));
    config::SkinConfig::LoadInstance(table("SkinConfig"));
    config::TalkSelfConfig::LoadInstance(table("TalkSelfConfig"));
    const std::string slime = "Assets.Resources.Prefab.Battle.Character.Monster.Slime.prefab";
    // A row of every column the receiver takes, beside the shipped ones.
    config::PrefabInitConfig::LoadInstance(
        table("PrefabInitConfig") +
        resources::test::PrefabRow({{0, "Flagged_Slime"}, {1, slime}, {2, "Slime"}, {3, "1000;1000;0;0"},
                                    {6, "Assets.Resources.AITree.Monster.RangedKiter.asset"}, {10, "Wolf_Self1;Wolf_Self2"},
                                    {12, "700"}, {13, "1"}, {14, "1"}, {16, "1"}, {17, "1"}, {18, "Talk_Slime"},
                                    {19, "Assets.Resources.AITree.WalkAround.BaseWalkAround.asset"}, {20, "1"},
                                    {22, "1"}, {28, "1"}}));
    std::shared_ptr<engine::TemplateAsset> made = content->Template(world, slime);
    ASSERT_TRUE(made && made->Root());
    RunBattle::PrepareRowCharacter(*made->Root(), *config::PrefabInitConfig::Current().Get("Monster_Slime"));
    engine::GameObject& character = world.Instantiate(*made->Root());
    auto* init = character.GetComponent<resources::PrefabInit>();
    auto* holder = character.GetComponent<battle::PropertyHolder>();
    auto* health = character.GetComponent<battle::CharacterHealth>();
    auto* mind = character.GetComponent<battle::ai::CharacterAIController>();
    ASSERT_TRUE(init && holder && health && mind);

    init->Init("Flagged_Slime", false);
    ASSERT_EQ(holder->additionRowList.size(), 2U);
    EXPECT_EQ(holder->additionRowList[0]->ID, "Wolf_Self1");
    EXPECT_EQ(holder->additionRowList[1]->ID, "Wolf_Self2");
    EXPECT_TRUE(holder->cannotSetAsTarget);
    EXPECT_TRUE(holder->isBlockFriendBullet);
    EXPECT_EQ(holder->_dontShowShowOutEffect, 2);
    EXPECT_TRUE(holder->isDontPlayAnimationOnDead);
    EXPECT_TRUE(holder->isKinematicDefault);
    EXPECT_TRUE(health->isDontUseLevelManager);
    EXPECT_EQ(mind->aiTree, "Assets.Resources.AITree.Monster.RangedKiter.asset");
    EXPECT_EQ(mind->delayRunAIWhenStart, 700);
    EXPECT_EQ(mind->talkSelfId, "Talk_Slime");
    EXPECT_EQ(mind->walkAroundAITreePath, "Assets.Resources.AITree.WalkAround.BaseWalkAround.asset");

    init->Init("Monster_Slime", false);
    EXPECT_TRUE(holder->additionRowList.empty());
    EXPECT_FALSE(holder->cannotSetAsTarget);
    EXPECT_FALSE(holder->isBlockFriendBullet);
    EXPECT_EQ(holder->_dontShowShowOutEffect, 0);
    EXPECT_FALSE(holder->isDontPlayAnimationOnDead);
    EXPECT_FALSE(holder->isKinematicDefault);
    EXPECT_FALSE(health->isDontUseLevelManager);
    EXPECT_EQ(mind->aiTree, "Assets.Resources.AITree.Monster.MeleeChaser.asset");
    EXPECT_EQ(mind->delayRunAIWhenStart, 0);
    EXPECT_TRUE(mind->talkSelfId.empty());
    EXPECT_TRUE(mind->walkAroundAITreePath.empty());
    world.DestroyImmediate(character);
}

// An NPC character's own columns: its trigger hands (Value25 entry 0, false when missing) and
// whether it is recorded as its player's (Value26); a plain character's initialiser leaves both.
// Value25 entry 1 takes the buff bars off any character, NPC or not.
// Rooms of difficulty 1 and 2 wait in the room with the factor stand, the others in the room
// without one. At the stand the local hero using it opens the light factor popup, another
// player's hero there opens nothing on this client.
TEST_F(RunContentTest, TheFactorRoomsStandOpensTheFactorPopupForTheLocalHeroOnly) {
    ui::RegisterUIComponents();
    RunBattle::RegisterLevelClasses();  // as the waiting room does before it loads its scene
    const auto content = FolderContent(tree_paths::AssetsDir());
    auto standOf = [&](const char* scene) {
        battle::level::BaseTrigger* stand = nullptr;
        for (engine::GameObject* root : engine::BuildSceneObjects(world, content->SceneText(scene), std::string(scene) + ".scene")) {
            root->VisitHierarchy([&stand](engine::GameObject& o) {
                auto* t = o.GetComponent<battle::level::BaseTrigger>();
                if (t && t->triggerType == battle::level::TriggerType::FactorNotification) stand = t;
            }, true);
        }
        return stand;
    };
    for (int difficulty : {0, 3}) EXPECT_STREQ(WaitingRoom::SceneFor(difficulty), WaitingRoom::kSceneName) << difficulty;
    for (int difficulty : {1, 2}) EXPECT_STREQ(WaitingRoom::SceneFor(difficulty), WaitingRoom::kFactorSceneName) << difficulty;
    EXPECT_EQ(standOf(WaitingRoom::kSceneName), nullptr) << "a room without factors has no factor stand";
    battle::level::BaseTrigger* stand = standOf(WaitingRoom::kFactorSceneName);
    ASSERT_NE(stand, nullptr) << "no trigger of type 23 in " << WaitingRoom::kFactorSceneName;
    EXPECT_NE(stand->GetGameObject().GetComponent<sim::FastPhysicsItem>(), nullptr) << "the stand has a box to stand on";

    struct Opened final : match::WaitingRoomServices {
        int popups = 0;
        void ShowFactorNotification() override { ++popups; }
    } services;
    auto* saved = match::RoomCustomTandemManager::roomServices;
    match::RoomCustomTandemManager::roomServices = &services;
    auto& local = world.CreateObject("LocalHero").AddComponent<battle::PropertyHolder>();
    auto& other = world.CreateObject("OtherHero").AddComponent<battle::PropertyHolder>();
    battle::PropertyManager::Instance().localPlayer = engine::Ref<battle::PropertyHolder>(&local);
    auto& triggers = world.CreateObject("Triggers").AddComponent<match::RoomTriggerManager>();
    triggers.Trigger(*stand, other);
    EXPECT_EQ(services.popups, 0);
    triggers.Trigger(*stand, local);
    EXPECT_EQ(services.popups, 1);
    battle::PropertyManager::Instance().localPlayer = {};
    match::RoomCustomTandemManager::roomServices = saved;
}

TEST_F(RunContentTest, AnNpcRowSetsItsTriggerHandsAndRecordFlagAtEachInitialisation) {
    // As the client does before any talker is made: a talker added first would take its class's
    // own name and keep a later scene's "NPCTalker" out.
    match::MatchTalk::RegisterClasses();
    config::PrefabInitConfig::LoadInstance(
        resources::test::PrefabRow({{0, "Npc_Both"}, {1, "Assets.Npc"}, {3, "1000;1000;0;0"}, {26, "1;0"}, {27, "1"}}) +
        resources::test::PrefabRow({{0, "Npc_None"}, {1, "Assets.Npc"}, {3, "1000;1000;0;0"}}) +
        resources::test::PrefabRow({{0, "Npc_Second"}, {1, "Assets.Npc"}, {3, "1000;1000;0;0"}, {26, "0;1"}}));
    engine::GameObject& npc = world.CreateObject("Npc");
    auto& init = npc.AddComponent<resources::NPCCharacterPrefabInit>();
    auto& hands = npc.AddComponent<battle::level::NpcPickUpController>();
    auto& talker = npc.AddComponent<match::NpcTalkerBehaviour>();
    auto& npcHolder = npc.AddComponent<battle::PropertyHolder>();
    npc.AddComponent<CharacterRowReceiver>();
    struct Case {
        const char* row;
        bool pickUp;
        bool dontSerialize;
        int buffSlider;
    };
    for (const Case& c : {Case{"Npc_Both", true, true, 0}, Case{"Npc_None", false, false, 0}, Case{"Npc_Second", false, false, 2},
                          Case{"Npc_Both", true, true, 0}}) {
        init.Init(c.row, false);
        EXPECT_EQ(hands.isPickUpTrigger, c.pickUp) << c.row;
        EXPECT_EQ(talker.dontSerialize(), c.dontSerialize) << c.row;
        EXPECT_EQ(npcHolder.IsNotNeedBuffSlider, c.buffSlider) << c.row;
    }
    world.DestroyImmediate(npc);

    engine::GameObject& plain = world.CreateObject("Plain");
    auto& plainInit = plain.AddComponent<resources::CharacterPrefabInit>();
    auto& plainHands = plain.AddComponent<battle::level::NpcPickUpController>();
    auto& plainTalker = plain.AddComponent<match::NpcTalkerBehaviour>();
    plain.AddComponent<CharacterRowReceiver>();
    auto& plainHolder = plain.AddComponent<battle::PropertyHolder>();
    plainHands.isPickUpTrigger = true;
    plainInit.Init("Npc_None", false);
    EXPECT_TRUE(plainHands.isPickUpTrigger);
    EXPECT_FALSE(plainTalker.dontSerialize());
    plainInit.Init("Npc_Second", false);
    EXPECT_EQ(plainHolder.IsNotNeedBuffSlider, 2);
    EXPECT_TRUE(plainHands.isPickUpTrigger);
    world.DestroyImmediate(plain);
}

}  // namespace
}  // namespace app
