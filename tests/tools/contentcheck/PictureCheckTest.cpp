#include "PictureCheck.h"
#include "common/TreePaths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace contentcheck {
namespace {

namespace fs = std::filesystem;

class PictureCheckTest : public ::testing::Test {
protected:
    void SetUp() override {
        root = fs::temp_directory_path() / ("picture_check_" + std::to_string(::getpid()));
        fs::create_directories(root / "assets" / "Config");
        fs::create_directories(root / "content" / "art" / "Atlas");
        Write(root / "content" / "art" / "Atlas" / "CommonUI.json",
              R"({"texture": "Assets.Resources.Atlas.CommonUI.png", "sprites": [{"name": "CommonUI/headBig_0", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 100}]})");
    }
    void TearDown() override { fs::remove_all(root); }
    static void Write(const fs::path& file, const std::string& text) { std::ofstream(file) << text; }
    // The floor's sheet with pictures of those names.
    void WriteFloorSheet(const std::vector<std::string>& names) const {
        std::string sprites;
        for (const std::string& name : names) {
            sprites += std::string(sprites.empty() ? "" : ", ") + R"({"name": "LevelFloor/)" + name + R"(", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 32})";
        }
        Write(root / "content" / "art" / "Atlas" / "LevelFloor.json", R"({"texture": "t", "sprites": [)" + sprites + "]}");
    }
    fs::path root;
};

TEST_F(PictureCheckTest, NamesTheRowAndCodePicturesTheSheetsLackAndNothingElse) {
    // Atlas templates come only from the built sheets: a row naming an atlas without one names a
    // picture nobody loads. Names of the object looks and effect sound keys are not atlas pictures;
    // a picture column (the weapon's icon) must name its atlas.
    fs::create_directories(root / "assets" / "View");
    Write(root / "assets" / "View" / "Looks.json", R"({"sprites": [{"name": "Effect/Heal", "shape": "disc"}]})");
    fs::create_directories(root / "content" / "sounds" / "Prefab" / "Sounds" / "SoundEffects");
    Write(root / "content" / "sounds" / "Prefab" / "Sounds" / "SoundEffects" / "SoundEffects.prefab",
          R"({"components": [{"type": "SerializeData", "fields": {"entries": [{"key": "Trigger/stageClear", "value": "x"}]}}]})");
    Write(root / "assets" / "Config" / "ItemConfig.txt",
          "1$CommonUI/headBig_0$BigMap/Reward_Elite\n2$x;CommonUI/headBig_9\n3$Effect/Heal$Trigger/stageClear$plain words\n");
    Write(root / "assets" / "Config" / "WeaponConfig.txt", "Pistol$p.prefab$Pistol_Holder$Weapon_Pistol$Pistol_Name$0$$\n");
    const std::string_view code[] = {"CommonUI/headBig_0", "CommonUI/cardFrameNew_1", "Money/Diamond_Big"};
    const auto findings = CheckPictures(root / "assets", root / "content", code);
    struct Want {
        std::string table;
        int row;
        std::string value;
        std::string problem;
    };
    const Want want[] = {
        {"code", 0, "CommonUI/cardFrameNew_1", "sheet lacks"},
        {"code", 0, "Money/Diamond_Big", "no sheet"},
        {"ItemConfig", 1, "BigMap/Reward_Elite", "no sheet"},
        {"ItemConfig", 2, "CommonUI/headBig_9", "sheet lacks"},
        {"WeaponConfig", 1, "Weapon_Pistol", "without its atlas"},
    };
    ASSERT_EQ(findings.size(), std::size(want));
    for (std::size_t i = 0; i < std::size(want); ++i) {
        EXPECT_EQ(findings[i].table, want[i].table) << i;
        EXPECT_EQ(findings[i].row, want[i].row) << i;
        EXPECT_EQ(findings[i].value, want[i].value) << i;
        EXPECT_NE(findings[i].problem.find(want[i].problem), std::string::npos) << i << ": " << findings[i].problem;
    }
    EXPECT_EQ(findings[4].column, "Sprite");
}

// A painted look of a name its atlas's sheet holds takes the name from the sheet's picture, so a
// panel showing it as an item (a potion's icon on the card reward) draws the painted shape: the
// check names every such look unless it takes the sheet's own picture.
TEST_F(PictureCheckTest, NamesAPaintedLookThatHidesItsSheetsPicture) {
    Write(root / "content" / "art" / "Atlas" / "BottleIcon.json",
          R"({"texture": "t", "sprites": [{"name": "BottleIcon/Heal", "rect": [0, 0, 64, 64], "border": [0, 0, 0, 0], "ppu": 100},)"
          R"( {"name": "BottleIcon/Rage", "rect": [66, 0, 64, 64], "border": [0, 0, 0, 0], "ppu": 100}]})");
    fs::create_directories(root / "assets" / "View");
    Write(root / "assets" / "View" / "ObjectLooks.json",
          R"({"sprites": [{"name": "BottleIcon/Heal", "shape": "disc", "width": 6, "height": 8},)"
          R"( {"name": "BottleIcon/Rage", "picture": "BottleIcon/Rage", "picturePpu": 128, "shape": "disc"},)"
          R"( {"name": "BottleIcon/Pulse", "picture": "BottleIcon/Rage", "shape": "disc"},)"
          R"( {"name": "Effect/Heal", "shape": "disc"}]})");
    Write(root / "assets" / "View" / "Looks.json", R"({"characters": {"Slime": {"body": {"name": "CommonUI/headBig_0", "shape": "blob"}}}})");
    const auto findings = CheckPictures(root / "assets", root / "content", {});
    std::vector<std::string> named;
    for (const auto& f : findings) named.push_back(f.table + " " + f.column + " " + f.value);
    EXPECT_EQ(named, (std::vector<std::string>{"View/Looks.json sprites CommonUI/headBig_0", "View/ObjectLooks.json sprites BottleIcon/Heal"}));
    for (const auto& f : findings) EXPECT_NE(f.problem.find("paints a shape over the picture"), std::string::npos) << f.problem;
}

// A ship part's numbered pieces name their pictures by a format: each of the pieces 1 to 5 must
// be in the sheet.
TEST_F(PictureCheckTest, ANumberedPiecesFormatNamesEachPieceItsSheetLacks) {
    std::string sprites;
    for (int k = 1; k <= 4; ++k) sprites += R"({"name": "Room/rail_)" + std::to_string(k) + R"(", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 32},)";
    Write(root / "content" / "art" / "Atlas" / "Room.json",
          R"({"texture": "Assets.Resources.Atlas.Room.png", "sprites": [)" + sprites.substr(0, sprites.size() - 1) + "]}");
    Write(root / "assets" / "Config" / "ShipBodyEffectConfig.txt", "Rail$105$Room/rail_{0}\nTentacle$103$Room/arm_{0}\n");
    const auto findings = CheckPictures(root / "assets", root / "content", {});
    std::vector<std::string> named;
    for (const auto& f : findings) named.push_back(f.value + " " + std::to_string(f.row));
    EXPECT_EQ(named, (std::vector<std::string>{"Room/rail_5 1", "Room/arm_1 2", "Room/arm_2 2", "Room/arm_3 2", "Room/arm_4 2", "Room/arm_5 2"}));
}

// Each picture a template or scene names, by how the view resolves it: a sprite field is read
// through the sprite library as the file loads, so it names an object look or a sprite of a sheet
// the view registers first; the mini-map names resolve when shown, through the sprite loader (any
// sheet, or a texture); a big picture is a texture; a preloaded atlas needs its sheet. Every
// finding names the file, the object, the field and the name.
TEST_F(PictureCheckTest, NamesEachTemplateAndScenePictureTheViewCannotResolve) {
    Write(root / "content" / "art" / "Atlas" / "BattleEffect.json",
          R"({"texture": "t", "sprites": [{"name": "BattleEffect/Heal", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 32}]})");
    fs::create_directories(root / "content" / "art" / "Texture" / "PV");
    Write(root / "content" / "art" / "Texture" / "PV" / "PV.png", "");
    fs::create_directories(root / "assets" / "View");
    Write(root / "assets" / "View" / "Looks.json", R"({"sprites": [{"name": "Effect/Spark", "shape": "disc"}]})");
    fs::create_directories(root / "assets" / "Prefab" / "Effect");
    fs::create_directories(root / "assets" / "Scenes");
    struct Case {
        const char* component;
        const char* field;
        std::string value;  // the field's JSON
        std::vector<std::string> expected;
    };
    const std::string at = "Prefab/Effect/Fx.prefab column Fx/Body ";
    const Case cases[] = {
        {"SpriteRenderer", "sprite", R"("BattleEffect/Heal")", {}},
        {"SpriteRenderer", "sprite", R"("Effect/Spark")", {}},
        {"SpriteRenderer", "sprite", "null", {}},
        {"SpriteRenderer", "sprite", R"("BattleEffect/Gone")",
         {at + "SpriteRenderer.sprite: \"BattleEffect/Gone\" names a picture no object look and no atlas sheet the view registers holds"}},
        // In a sheet, but one the sprite library holds only after a panel asked for it.
        {"Image", "sprite", R"("CommonUI/headBig_0")",
         {at + "Image.sprite: \"CommonUI/headBig_0\" names a picture of the atlas CommonUI, whose sheet the sprite library holds only "
               "once a panel asks for it: the file is read before"}},
        {"SpriteRandom", "sprites", R"(["Effect/Spark", "Effect/Dust"])",
         {at + "SpriteRandom.sprites: \"Effect/Dust\" names a picture no object look and no atlas sheet the view registers holds"}},
        {"BaseTrigger", "miniMapItemSpritePath", R"("CommonUI/headBig_0")", {}},
        {"BaseTrigger", "miniMapItemSpritePath", R"("Effect/Spark")",
         {at + "BaseTrigger.miniMapItemSpritePath: \"Effect/Spark\" names a picture of an atlas the content has no sheet for"}},
        {"BaseTrigger", "miniMapItemSpritePath", R"("CommonUI/gps_none")",
         {at + "BaseTrigger.miniMapItemSpritePath: \"CommonUI/gps_none\" names a picture its atlas's sheet lacks"}},
        {"AstarFindNode", "miniMapSprite", R"("Assets.Resources.Texture.PV.pv.png")", {}},
        {"AutoLoadBigPicture", "loadPath", R"("Assets.Resources.Texture.PV.Other.png")",
         {at + "AutoLoadBigPicture.loadPath: \"Assets.Resources.Texture.PV.Other.png\" names a texture the content lacks"}},
        // Put on the image when its object awakes: a sprite of any built sheet.
        {"AutoLoadSprite", "spritePath", R"("CommonUI/headBig_0")", {}},
        {"AutoLoadSprite", "spritePath", R"("CommonUI/gps_none")",
         {at + "AutoLoadSprite.spritePath: \"CommonUI/gps_none\" names a picture its atlas's sheet lacks"}},
        {"AutoLoadAtlas", "atlasPath", R"(["Assets.Resources.Prefab.Atlas.CommonUI.prefab", "Assets.Resources.Prefab.Atlas.Money.prefab"])",
         {at + "AutoLoadAtlas.atlasPath: \"Assets.Resources.Prefab.Atlas.Money.prefab\" names an atlas template the content has no sheet for"}},
        // The field of another component is no picture.
        {"Text", "sprite", R"("Nothing/here")", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.component) + "." + c.field + " " + c.value);
        Write(root / "assets" / "Prefab" / "Effect" / "Fx.prefab",
              std::string(R"({"name": "Fx", "children": [{"name": "Body", "components": [{"type": ")") + c.component + R"(", "fields": {")" +
                  c.field + "\": " + c.value + "}}]}]}");
        std::vector<std::string> described;
        for (const Finding& f : CheckTemplatePictures(root / "assets", root / "content")) described.push_back(Describe(f));
        EXPECT_EQ(described, c.expected);
    }
    // A scene's objects and its data's fog list, part by part; a file that does not parse is named.
    // (Its floor's pictures are all in the floor's sheet.)
    fs::remove(root / "assets" / "Prefab" / "Effect" / "Fx.prefab");
    WriteFloorSheet({"Grass_0", "Grass_1", "Grass_2", "Grass_3", "Grass_4", "Grass_5"});
    Write(root / "assets" / "Scenes" / "Map.scene",
          R"({"objects": [{"name": "SceneData", "components": [{"type": "SceneSerializeData", "fields": {"entries": [)"
          R"({"key": "FloorTiles", "value": "Grass"}, {"key": "CloudSpriteArray", "value": "Effect/Spark;Effect/Fog"}]}}]}]})");
    Write(root / "assets" / "Scenes" / "Broken.scene", "{\"objects\": [");
    const auto findings = CheckTemplatePictures(root / "assets", root / "content");
    ASSERT_EQ(findings.size(), 2u);
    EXPECT_EQ(findings[0].table, "Scenes/Broken.scene");
    EXPECT_NE(findings[0].problem.find("does not parse"), std::string::npos);
    EXPECT_EQ(Describe(findings[1]), "Scenes/Map.scene column SceneData SceneSerializeData.CloudSpriteArray: \"Effect/Fog\" names a picture "
                                     "no object look and no atlas sheet the view registers holds");
}

// A scene's floor set draws each of its variants from the floor's sheet: a variant the sheet lacks
// is named with the scene, its data's object and the picture; a set the floor does not know is the
// scene check's finding, not this one's.
TEST_F(PictureCheckTest, NamesEachFloorPictureTheFloorsSheetLacks) {
    WriteFloorSheet({"Grass_0", "Grass_1", "Grass_2", "Grass_3", "Grass_4", "Stone_0", "Stone_1", "Stone_2", "Stone_3"});
    fs::create_directories(root / "assets" / "Scenes");
    const auto scene = [&](const std::string& file, const std::string& floor) {
        Write(root / "assets" / "Scenes" / file,
              R"({"objects": [{"name": "SceneData", "components": [{"type": "SceneSerializeData", "fields": {"entries": [)"
              R"({"key": "FloorTiles", "value": ")" + floor + R"("}, {"key": "FloorArea", "value": "0 0 4 4"}]}}]}]})");
    };
    scene("Cave.scene", "Stone");
    scene("Field.scene", "Grass");
    scene("Beach.scene", "Sand");
    scene("Typo.scene", "Gras");
    std::vector<std::string> described;
    for (const Finding& f : CheckTemplatePictures(root / "assets", root / "content")) described.push_back(Describe(f));
    const std::string none = "\" names a picture no object look and no atlas sheet the view registers holds";
    std::vector<std::string> expected;
    for (int i = 0; i < 8; ++i) {
        expected.push_back("Scenes/Beach.scene column SceneData SceneSerializeData.FloorTiles: \"LevelFloor/Sand_" + std::to_string(i) + none);
    }
    expected.push_back("Scenes/Field.scene column SceneData SceneSerializeData.FloorTiles: \"LevelFloor/Grass_5" + none);
    EXPECT_EQ(described, expected);
}

// The object looks' clip frames are looked up as the looks file is read: each names an object look
// or a sprite of a sheet the view registers first, in a controller, a trigger or a trap alike.
TEST_F(PictureCheckTest, NamesEachLooksFrameTheViewCannotResolve) {
    Write(root / "content" / "art" / "Atlas" / "BattleEffect.json",
          R"({"texture": "t", "sprites": [{"name": "BattleEffect/Birth_0_1", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 64}]})");
    fs::create_directories(root / "assets" / "View");
    Write(root / "assets" / "View" / "ObjectLooks.json", R"({
      "sprites": [{"name": "Effect/Spark", "shape": "disc"}],
      "controllers": [
        {"name": "Ring.controller", "states": [{"clip": "Ring", "frames": ["BattleEffect/Birth_0_1", "Effect/Spark", "BattleEffect/Birth_0_9"]}]},
        {"name": "Still.controller", "states": [{"clip": "Still", "frames": []}]},
        {"name": "Late.controller", "states": [{"clip": "Late", "frames": ["CommonUI/headBig_0"]}]}],
      "triggers": {"Chest": {"states": [{"clip": "Open", "frames": ["Chest/open"]}]}},
      "traps": {"Flame": {"states": [{"clip": "0", "frames": ["BattleEffect/Birth_0_1"]}]}}})");
    std::vector<std::string> described;
    for (const Finding& f : CheckTemplatePictures(root / "assets", root / "content")) described.push_back(Describe(f));
    const std::string none = "\" names a picture no object look and no atlas sheet the view registers holds";
    EXPECT_EQ(described,
              (std::vector<std::string>{
                  "View/ObjectLooks.json column controllers Ring.controller clip Ring frames: \"BattleEffect/Birth_0_9" + none,
                  "View/ObjectLooks.json column controllers Late.controller clip Late frames: \"CommonUI/headBig_0\" names a picture of the "
                  "atlas CommonUI, whose sheet the sprite library holds only once a panel asks for it: the file is read before",
                  "View/ObjectLooks.json column triggers Chest clip Open frames: \"Chest/open" + none}));
}

TEST_F(PictureCheckTest, ContentBuiltWithoutSheetsIsOneFinding) {
    fs::remove_all(root / "content" / "art");
    const auto findings = CheckPictures(root / "assets", root / "content", {});
    ASSERT_EQ(findings.size(), 1u);
    EXPECT_NE(findings[0].problem.find("no atlas sheet"), std::string::npos);
}

TEST_F(PictureCheckTest, NamesTheSoundsAndTracksTheBuiltTemplatesLack) {
    fs::create_directories(root / "content" / "sounds" / "Prefab" / "Sounds" / "SoundEffects");
    fs::create_directories(root / "content" / "sounds" / "Prefab" / "Sounds" / "BGM");
    Write(root / "content" / "sounds" / "Prefab" / "Sounds" / "SoundEffects" / "SoundEffects.prefab",
          R"({"name": "SoundEffects", "components": [{"type": "SerializeData", "fields": {"entries": [{"key": "Sound_SlimeHit", "value": "x"}, {"key": "UI/CommonBtn03", "value": "x"}]}}]})");
    Write(root / "content" / "sounds" / "Prefab" / "Sounds" / "BGM" / "sea2.prefab", "{}");
    Write(root / "assets" / "Config" / "DamageConfig.txt", "1$Sound_SlimeHit$Sound_BossHit\n");
    const std::string_view sounds[] = {"UI/CommonBtn03", "UI/rewardShow"};
    const std::string_view music[] = {"sea2", "gameWin"};
    // A sound column names sounds whatever their names; a setting of a sound names its first.
    Write(root / "assets" / "Config" / "SkillContainerConfig.txt", "Charge$$$$0$$$Accumlate_Charge$$\nQuiet$$$$0$$$$$\n");
    Write(root / "assets" / "Config" / "BaseSettingConfig.txt",
          "PickUpGoldSoundEffect$0$0$0$PickUpGold;Other$$$\nShopBuySoundEffect$0$0$0$UI/CommonBtn03$$$\nBigMap$0$0$0$Not_A_Sound$$$\n");
    // The scenes' music.
    fs::create_directories(root / "assets" / "Scenes");
    Write(root / "assets" / "Scenes" / "Field.scene",
          R"({"objects": [{"name": "SceneData", "components": [{"type": "SceneSerializeData", "fields": {"entries": [{"key": "BGM", "value": "battle"}]}}]}]})");
    Write(root / "assets" / "Scenes" / "Beach.scene",
          R"({"objects": [{"name": "SceneData", "components": [{"type": "SceneSerializeData", "fields": {"entries": [{"key": "BGM", "value": "sea2"}]}}]}]})");
    const auto findings = CheckSounds(root / "assets", root / "content", sounds, music);
    std::vector<std::string> described;
    for (const Finding& f : findings) described.push_back(f.table + " " + std::to_string(f.row) + " " + f.column + " " + f.value);
    EXPECT_EQ(described, (std::vector<std::string>{"code 0  UI/rewardShow", "code 0  gameWin", "BaseSettingConfig 1 Value2 PickUpGold",
                                                   "BaseSettingConfig 1 Value2 Other", "DamageConfig 1  Sound_BossHit",
                                                   "SkillContainerConfig 1 AccumlateSound Accumlate_Charge", "Scenes/Field.scene 0 BGM battle"}));
    // Content built without its sounds is one finding.
    fs::remove_all(root / "content" / "sounds");
    EXPECT_EQ(CheckSounds(root / "assets", root / "content", sounds, music).size(), 1u);
}

// The panels form a hero's head as "<atlas>/<family><index>", the skin number after it in a skinned
// family: every hero of the head order and every skin the skin table gives one must be in its
// family's sheet (a skinless family shows only the first look).
TEST_F(PictureCheckTest, NamesEachNumberedHeroHeadTheSheetsLack) {
    std::string sprites;
    for (const char* name : {"headBig_0", "headBig_01", "headBig_1", "headBig_2", "headBig_3", "headBig_4", "headBig_5", "headMini_0"}) {
        sprites += std::string(sprites.empty() ? "" : ", ") + R"({"name": "CommonUI/)" + name + R"(", "rect": [0, 0, 8, 8], "border": [0, 0, 0, 0], "ppu": 100})";
    }
    Write(root / "content" / "art" / "Atlas" / "CommonUI.json", R"({"texture": "t", "sprites": [)" + sprites + "]}");
    Write(root / "assets" / "Config" / "SkinConfig.txt", "BloodMage$a$b\nBloodMage1$a$b\nBowman$a$b\nBowman2$a$b\nBowmanX$a$b\n");
    const config::HeadFamily families[] = {{"CommonUI/headBig_", true}, {"CommonUI/headMini_", false}, {"Nowhere/head_", false}};
    std::vector<std::string> named;
    for (const Finding& f : CheckHeadPictures(root / "assets", root / "content", families)) named.push_back(f.value + " " + f.problem);
    EXPECT_EQ(named, (std::vector<std::string>{
                         "CommonUI/headBig_12 names a head its atlas's sheet lacks",
                         "CommonUI/headBig_6 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_1 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_2 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_3 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_4 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_5 names a head its atlas's sheet lacks",
                         "CommonUI/headMini_6 names a head its atlas's sheet lacks",
                         "Nowhere/head_0 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_1 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_2 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_3 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_4 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_5 names a head of an atlas the content has no sheet for",
                         "Nowhere/head_6 names a head of an atlas the content has no sheet for",
                     }));
}

TEST(GamePictures, TheBuiltContentHasEveryPictureAndSoundTheRowsTheTemplatesTheScenesAndTheCodeName) {
    for (const auto& f : CheckSounds(fs::path(tree_paths::SourceDir()) / "assets", tree_paths::ContentDir())) {
        ADD_FAILURE() << f.table << " " << f.row << " " << f.value << ": " << f.problem;
    }
    const auto findings = CheckPictures(fs::path(tree_paths::SourceDir()) / "assets", tree_paths::ContentDir());
    for (const auto& f : findings) ADD_FAILURE() << f.table << " " << f.row << " " << f.value << ": " << f.problem;
    for (const auto& f : CheckTemplatePictures(fs::path(tree_paths::SourceDir()) / "assets", tree_paths::ContentDir())) ADD_FAILURE() << Describe(f);
    for (const auto& f : CheckHeadPictures(fs::path(tree_paths::SourceDir()) / "assets", tree_paths::ContentDir())) ADD_FAILURE() << f.value << ": " << f.problem;
}

// Every atlas the code asks a picture of by a literal name (a picture lookup's argument, or a
// picture constant) has a built sheet: a panel asking for an atlas nobody made shows nothing and
// logs the missing template.
TEST(GamePictures, EveryAtlasTheCodeNamesHasABuiltSheet) {
    std::set<std::string> sheets;
    for (const auto& file : fs::directory_iterator(fs::path(tree_paths::ContentDir()) / "art" / "Atlas")) {
        if (file.path().extension() == ".json") sheets.insert(file.path().stem().string());
    }
    const std::regex lookup(
        R"re(\b(?:LoadSpriteForce|SetSprite|SetThemeSprite|Native)\(\s*(?:[^,()"]*,\s*)?(?:core::Format\(|std::string\()?"([A-Za-z][A-Za-z0-9_]*)/)re");
    const std::regex constant(R"re(\bk\w*(?:Icon|Sprite|Frame|Picture|Poster)s?\s*(?:\[\])?\s*=\s*\{?\s*"([A-Za-z][A-Za-z0-9_]*)/)re");
    const fs::path src = fs::path(tree_paths::SourceDir()) / "src";
    std::set<std::string> named;
    std::vector<std::string> missing;
    for (const auto& file : fs::recursive_directory_iterator(src)) {
        const auto ext = file.path().extension();
        if (ext != ".cpp" && ext != ".h") continue;
        std::ifstream in(file.path());
        int number = 0;
        for (std::string line; std::getline(in, line);) {
            ++number;
            if (line.find("/") == std::string::npos) continue;
            for (const std::regex* pattern : {&lookup, &constant}) {
                for (std::sregex_iterator it(line.begin(), line.end(), *pattern), end; it != end; ++it) {
                    const std::string atlas = (*it)[1];
                    named.insert(atlas);
                    if (!sheets.contains(atlas)) {
                        missing.push_back(atlas + " (" + file.path().lexically_relative(src).string() + ":" + std::to_string(number) + ")");
                    }
                }
            }
        }
    }
    // The scan finds the lookups: the shop's coin, the common panels' pictures, and names made
    // with a format (the memoirs' medals) or kept in a constant (the fire book's poster).
    for (const char* atlas : {"Reward", "CommonUI", "NewMemoirsNotification", "HuntingActivityNotification"}) {
        EXPECT_TRUE(named.contains(atlas)) << atlas;
    }
    EXPECT_EQ(missing, std::vector<std::string>{});
}

}  // namespace
}  // namespace contentcheck
