// The content check over a copy of the sample tables with faults put in, and the program over the
// repository's own assets.
#include "ContentCheck.h"
#include "PictureCheck.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

#include "common/TempFolder.h"
#include "common/TreePaths.h"

namespace contentcheck {
namespace {

namespace fs = std::filesystem;

fs::path SourceAssets() {
  return tree_paths::AssetsDir();
}

std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Compact form of a finding, so a whole result compares in one expectation.
std::string Brief(const Finding& f) {
  return f.table + ":" + std::to_string(f.row) + ":" + f.key + ":" + f.column + ":" + f.value;
}

std::vector<std::string> Briefs(const std::vector<Finding>& findings) {
  std::vector<std::string> out;
  for (const auto& f : findings) out.push_back(Brief(f));
  return out;
}

// Group 1 of each match of `pattern` on the source lines that hold `needle` (std::regex over
// every line is slow), with the file it is in; `skipFolder` names a folder left out.
struct SourceMatch {
  std::string text, file;
};
std::vector<SourceMatch> SourceMatches(std::string_view needle, const std::regex& pattern, std::string_view skipFolder = {}) {
  const fs::path src = fs::path(tree_paths::SourceDir()) / "src";
  std::vector<SourceMatch> found;
  for (const auto& file : fs::recursive_directory_iterator(src)) {
    const auto ext = file.path().extension();
    if (ext != ".cpp" && ext != ".h") continue;
    if (!skipFolder.empty() && file.path().parent_path().filename() == skipFolder) continue;
    std::istringstream text(ReadText(file.path()));
    for (std::string line; std::getline(text, line);) {
      if (line.find(needle) == std::string::npos) continue;
      for (std::sregex_iterator it(line.begin(), line.end(), pattern), end; it != end; ++it) {
        found.push_back({(*it)[1], file.path().lexically_relative(src).string()});
      }
    }
  }
  return found;
}

// A copy of the sample tables; cells are changed row by row.
class ContentCheckTest : public ::testing::Test {
 protected:
  void SetUp() override { fs::copy(SourceAssets() / "Config", folder_.Path() / "Config"); }

  fs::path Table(const std::string& name) const { return folder_.Path() / "Config" / (name + ".txt"); }

  // Sets cell `column` of the row whose key is `key` (rows of the samples have no quoted cells).
  void SetCell(const std::string& table, const std::string& key, size_t column, const std::string& value) {
    std::istringstream in(ReadText(Table(table)));
    std::string out, line;
    bool found = false;
    while (std::getline(in, line)) {
      if (line.starts_with(key + "$")) {
        std::vector<std::string> cells;
        for (size_t start = 0;;) {
          const size_t end = line.find('$', start);
          cells.push_back(line.substr(start, end == std::string::npos ? std::string::npos : end - start));
          if (end == std::string::npos) break;
          start = end + 1;
        }
        ASSERT_LT(column, cells.size());
        cells[column] = value;
        line.clear();
        for (size_t i = 0; i < cells.size(); ++i) line += (i ? "$" : "") + cells[i];
        found = true;
      }
      out += line + "\n";
    }
    ASSERT_TRUE(found) << table << " " << key;
    folder_.Write(fs::path("Config") / (table + ".txt"), out);
  }

  // The rows and tables the panels read by name are left to the tests of the shipped content.
  std::vector<Finding> Check(std::span<const Reference> refs, std::span<const ListGroup> groups = GameListGroups()) {
    return CheckContent(folder_.Path(), refs, groups, {}, {});
  }

  testcommon::TempFolder folder_{"content_check"};
};

TEST_F(ContentCheckTest, TableReferencesReportEachDanglingPartWithItsRowAndColumn) {
  SetCell("WeaponConfig", "Shotgun", 2, "Missing_Holder");
  SetCell("SkillHolderConfig", "Pistol_Holder", 1, "Pistol_Attack;;Gone");
  SetCell("TalentPageConfig", "1001", 1, "101; 104;0;999");  // int parts read as the table does; 0 is none
  const Reference refs[] = {{"WeaponConfig", "SkillHolder", Target::Table, "SkillHolderConfig"},
                            {"SkillHolderConfig", "SkillContainerName", Target::Table, "SkillContainerConfig"},
                            {"TalentPageConfig", "TalentID", Target::Table, "TalentConfig"}};
  const auto findings = Check(refs);
  EXPECT_EQ(Briefs(findings), (std::vector<std::string>{"WeaponConfig:2:Shotgun:SkillHolder:Missing_Holder",
                                                        "SkillHolderConfig:1:Pistol_Holder:SkillContainerName:Gone",
                                                        "TalentPageConfig:2:1001:TalentID:999"}));
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(Describe(findings[0]),
            "WeaponConfig row 2 (Shotgun) column SkillHolder: \"Missing_Holder\" names no SkillHolderConfig row");
}

TEST_F(ContentCheckTest, AssetKeysResolveAgainstTheFilesAndTemplateIds) {
  folder_.Write("Scenes/Demo_Level.scene", R"({"objects": []})");
  folder_.Write("Prefab/Unit/Hero.prefab", R"({"name": "Hero"})");
  folder_.Write("AITree/Monster/Chaser.json", R"({"Tree": {}})");
  folder_.Write("Config/SceneConfig.txt", "Demo_Level$a$b$c\nNo_Level$a$b$c\n");
  folder_.Write("Config/AIBornConfig.txt",
                "Born_A$-1$1000$4000$Assets.Resources.Prefab.Unit.HERO.prefab;;DemoProp$80;20$"
                "Assets.Resources.AITree.Monster.Chaser.asset$1$1$$0$8$$\n"
                "Born_B$-1$1000$4000$Assets.Resources.Prefab.Unit.Gone.prefab;No_Template$80;20$"
                "Assets.Resources.AITree.Monster.Gone.asset$1$1$$0$8$$\n");
  const Reference refs[] = {{"SceneConfig", "ID", Target::Scene},
                            {"AIBornConfig", "AIPrefabName", Target::Template},
                            {"AIBornConfig", "SpecialBehaviourTree", Target::Tree}};
  const auto findings = Check(refs);
  EXPECT_EQ(Briefs(findings),
            (std::vector<std::string>{"SceneConfig:2:No_Level:ID:No_Level",
                                      "AIBornConfig:2:Born_B:AIPrefabName:Assets.Resources.Prefab.Unit.Gone.prefab",
                                      "AIBornConfig:2:Born_B:AIPrefabName:No_Template",
                                      "AIBornConfig:2:Born_B:SpecialBehaviourTree:Assets.Resources.AITree.Monster.Gone.asset"}));
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(findings[0].problem, "names no scene");
  EXPECT_EQ(findings[2].problem, "names no template");
  EXPECT_EQ(findings[3].problem, "names no behaviour tree");
}

// A long map's big maps are titled by their exact scene name (not a row's key), and its path
// asset is a file under assets/ that holds layouts, named without regard to case.
TEST_F(ContentCheckTest, LongMapBigMapsNeedATitleRowAndTheirPathAssetAFile) {
  folder_.Write("BigMap/BigMapGrassPath.asset", R"({"pathDataList": []})");
  SetCell("LongBigMapConfig", "LongMapDifficulty1", 2, "Difficult_BigMapGrass;BigMapSnow");
  SetCell("LongBigMapConfig", "LongMapDifficulty2", 2, "BigMapGrassButton");
  SetCell("LongBigMapConfig", "LongMapDifficultyDP1", 8, "Assets.Resources.BigMap.bigmapgrasspath.asset");
  SetCell("LongBigMapConfig", "LongMapDifficultyDP2", 8, "Assets.Resources.BigMapPath.Grass_Abyss.asset");
  folder_.Write("Languages.asset", R"({"languages": ["Chinese"], "terms": {}})");
  SetCell("LongBigMapConfig", "LongMapDifficultyDP", 8, "Assets.Resources.Languages.asset");
  std::vector<Reference> refs;
  for (const Reference& ref : GameReferences()) {
    if (ref.table == "LongBigMapConfig" && (ref.target == Target::PathAsset || ref.targetTable == "BigMapIntroduceConfig")) {
      refs.push_back(ref);
    }
  }
  ASSERT_EQ(refs.size(), 2u) << "the title row and the path asset of a long map's big maps";
  const auto findings = Check(refs);
  EXPECT_EQ(Briefs(findings), (std::vector<std::string>{"LongBigMapConfig:4:LongMapDifficulty1:BigMap:BigMapSnow",
                                                        "LongBigMapConfig:5:LongMapDifficulty2:BigMap:BigMapGrassButton",
                                                        "LongBigMapConfig:3:LongMapDifficultyDP:BigMapPathAsset:"
                                                        "Assets.Resources.Languages.asset",
                                                        "LongBigMapConfig:7:LongMapDifficultyDP2:BigMapPathAsset:"
                                                        "Assets.Resources.BigMapPath.Grass_Abyss.asset"}));
  ASSERT_EQ(findings.size(), 4u);
  EXPECT_EQ(Describe(findings[0]), "LongBigMapConfig row 4 (LongMapDifficulty1) column BigMap: \"BigMapSnow\" names no "
                                   "BigMapIntroduceConfig row by BigMapSceneName");
  EXPECT_EQ(findings[3].problem, "names no big map path asset");

  const Reference unknown[] = {{"LongBigMapConfig", "BigMap", Target::Table, "BigMapIntroduceConfig", "SceneName"}};
  EXPECT_THROW(Check(unknown), std::logic_error) << "a target column the table lacks is a fault of the list";
}

// Controllers resolve against the view's stand-ins by their exact path; each column named as an
// animator path of any table is checked.
TEST_F(ContentCheckTest, AnimatorControllerPathsResolveAgainstTheViewsControllers) {
  folder_.Write("View/ObjectLooks.json",
                R"({"controllers": [{"name": "Assets.Resources.Animation.Pet.Wolf.Wolf_Controller.controller", "states": []}]})");
  SetCell("PetConfig", "Owl", 6, "Assets.Resources.Animation.Pet.wolf.Wolf_Controller.controller");
  const Reference refs[] = {{"PetConfig", "AnimatorPath", Target::Controller}};
  const auto findings = Check(refs);
  EXPECT_EQ(Briefs(findings), (std::vector<std::string>{"PetConfig:2:Owl:AnimatorPath:Assets.Resources.Animation.Pet.wolf.Wolf_Controller.controller"}));
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(findings[0].problem, "names no animator controller");
  // A character look's controller is the view's too.
  folder_.Write("View/Looks.json", R"({"characters": {"Owl": {"body": {}, "states": []}}})");
  SetCell("PetConfig", "Owl", 6, "Character/Owl");
  EXPECT_TRUE(Check(refs).empty());
  SetCell("PetConfig", "Owl", 6, "Character/Wolf");
  EXPECT_EQ(Briefs(Check(refs)), (std::vector<std::string>{"PetConfig:2:Owl:AnimatorPath:Character/Wolf"}));
  // So are its skins', by the names the skin rows give.
  folder_.Write("View/Looks.json", R"({"characters": {"Owl": {"body": {}, "states": [],
      "skins": {"Assets.Resources.Animation.Pet.Owl.Owl_Controller.controller": {"picture": "PlayerCharacter/Owl"}}}}})");
  SetCell("PetConfig", "Owl", 6, "Assets.Resources.Animation.Pet.Owl.Owl_Controller.controller");
  EXPECT_TRUE(Check(refs).empty());

  std::set<std::string> columns;
  for (const Reference& ref : GameReferences()) {
    if (ref.target == Target::Controller) columns.insert(std::string(ref.table) + "." + std::string(ref.column));
  }
  for (const char* column : {"PetConfig.AnimatorPath", "BottleConfig.AnimatorPath", "MaterialFallConfig.AnimatorPath",
                             "SkinConfig.PlayerAnimatorPath", "SkinConfig.Summon5SkillAnimatorPath",
                             "BirthAndEesurrectionEffectConfig.PlayerReliveAnimatorPath",
                             "ShipBodyEffectConfig.FactorEquipAnimationRoomPath", "PrefabInitConfig.Value4",
                             "BuffSkillConfig.UISingleAnimator"}) {
    EXPECT_TRUE(columns.contains(column)) << column;
  }

  // The code's own controllers, the transfer window's one per skin row and a level's appearance
  // and revival per out effect row ("0" and "Flame").
  folder_.Write("View/ObjectLooks.json", R"({"controllers": [
      {"name": "Assets.Resources.Animation.UI.Emoji.0.0_Controller.controller", "states": []},
      {"name": "Assets.Resources.Animation.UI.BloodMageSkin1.BloodMageSkin1_Controller.controller", "states": []},
      {"name": "Assets.Resources.Animation.UI.BloodMageSkin.BloodMageSkin_Controller.controller", "states": []},
      {"name": "Assets.Resources.Animation.Effect.NewShowOutEffect_0.NewShowOutEffect_0_Controller.controller", "states": []},
      {"name": "Assets.Resources.Animation.Effect.newRoleReviveEffect_0.newRoleReviveEffect_0_Controller.controller", "states": []},
      {"name": "Assets.Resources.Animation.Effect.newRoleReviveEffect_Flame.newRoleReviveEffect_Flame_Controller.controller", "states": []}]})");
  const std::string_view code[] = {"Assets.Resources.Animation.UI.Emoji.0.0_Controller.controller",
                                   "Assets.Resources.Animation.UI.Emoji.1.1_Controller.controller"};
  std::vector<std::string> described;
  for (const Finding& f : CheckControllers(folder_.Path(), code)) described.push_back(Describe(f));
  EXPECT_EQ(described,
            (std::vector<std::string>{
                "code: plays the animator controller \"Assets.Resources.Animation.UI.Emoji.1.1_Controller.controller\", which the "
                "content lacks",
                "SkinConfig row 3 (Bowman) column ID: \"Bowman\" has no transfer window controller "
                "\"Assets.Resources.Animation.UI.BowmanSkin.BowmanSkin_Controller.controller\"",
                "BirthAndEesurrectionEffectConfig row 2 (Flame) column ID: \"Flame\" has no appearance controller "
                "\"Assets.Resources.Animation.Effect.NewShowOutEffect_Flame.NewShowOutEffect_Flame_Controller.controller\""}));
}

// Every controller path the sources name is in the code's list: a literal one as it stands, a
// formatted one at one value at least (the skins' are the rows').
TEST(ContentCheckAssets, TheCodeControllerListHoldsEveryControllerPathOfTheSources) {
  const std::set<std::string_view> listed(GameCodeControllers().begin(), GameCodeControllers().end());
  const auto named = SourceMatches("Assets.Resources.Animation.", std::regex(R"re("(Assets\.Resources\.Animation\.[^"]*\.controller)")re"));
  std::vector<std::string> unlisted;
  for (const SourceMatch& m : named) {
    if (m.text.find("Skin{1}") != std::string::npos) continue;
    bool found = listed.contains(m.text);
    if (!found && m.text.find('{') != std::string::npos) {
      const std::regex pattern(std::regex_replace(std::regex_replace(m.text, std::regex(R"(\.)"), R"(\.)"),
                                                  std::regex(R"(\{[0-9]\})"), "[^.]+"));
      found = std::any_of(listed.begin(), listed.end(), [&](std::string_view l) { return std::regex_match(std::string(l), pattern); });
    }
    if (!found) unlisted.push_back(m.text + " (" + m.file + ")");
  }
  EXPECT_GE(named.size(), 8u);
  EXPECT_EQ(unlisted, std::vector<std::string>{});
}

TEST_F(ContentCheckTest, AMissingOrBadTableIsAFindingAndItsReferencesAreLeftAlone) {
  fs::remove(Table("CheapConfig"));
  std::string text = ReadText(Table("TreasureConfig"));
  text.replace(text.find("$1500$"), 6, "$1.5s$");
  folder_.Write("Config/TreasureConfig.txt", text);
  const Reference refs[] = {{"TreasureFallConfig", "Treasure", Target::Table, "TreasureConfig"}};
  const auto findings = Check(refs);
  ASSERT_EQ(findings.size(), 2u) << Describe(findings.back());
  EXPECT_EQ(Brief(findings[0]), "CheapConfig:0:::");
  EXPECT_EQ(findings[1].table, "TreasureConfig");
  EXPECT_EQ(findings[1].row, 1);
  EXPECT_EQ(Describe(findings[1]), "TreasureConfig row 1: does not load: 1.5sCan not Translate To int");
}

TEST_F(ContentCheckTest, AReferenceToAnUndeclaredTableOrColumnIsAFaultOfTheList) {
  const Reference noColumn[] = {{"WeaponConfig", "NoSuchColumn", Target::Table, "SkillHolderConfig"}};
  EXPECT_THROW(Check(noColumn), std::logic_error);
  const Reference noTable[] = {{"WeaponConfig", "SkillHolder", Target::Table, "NoSuchConfig"}};
  EXPECT_THROW(Check(noTable), std::logic_error);
  EXPECT_NO_THROW(Check(GameReferences()));
}

// The rules the readers rely on, each broken on its own in a copy of the samples.
struct InvariantCase {
  std::string table, key;
  size_t column;
  std::string value;
  std::string finding;  // Brief of the one finding
};

TEST_F(ContentCheckTest, EachReaderInvariantIsAFindingOfItsRow) {
  const InvariantCase cases[] = {
      {"NewHunterConfig", "3", 0, "9", "NewHunterConfig:3:9:ID:9"},
      {"NewHunterConfig", "2", 1, "Hunter/Badge_2", "NewHunterConfig:2:2:IconBgSprite:1 entries"},
      {"DailySignConfig", "2", 0, "12", "DailySignConfig:2:12:ID:12"},
      {"AnniversarySignConfig", "1", 1, "50000001", ""},  // box 50000001's first type is the diamond material
      {"NewTreasureConfig", "200009", 5, "-5;7", "AnniversarySignConfig:7:7:RewardItemStr:200009"},
      {"NewTreasureConfig", "200009", 7, "", "AnniversarySignConfig:7:7:RewardItemStr:200009"},
      {"PlayerLevelConfig", "6", 4, "99", "PlayerLevelConfig:4:6:RewardItemInt:99"},
      {"PlayerLevelConfig", "4", 3, "Nothing", "PlayerLevelConfig:3:4:RewardItemStr:Nothing"},
      {"PlayerLevelConfig", "2", 4, "999", "PlayerLevelConfig:2:2:RewardItemInt:999"},
      {"PlayerLevelConfig", "4", 3, "Crystal_50", "PlayerLevelConfig:3:4:RewardItemStr:Crystal_50"},  // a kind it cannot show
      {"PlayerHeadConfig", "10000", 0, "10009", "PlayerHeadConfig:0:::"},
      {"MaterialConfig", "1201", 0, "1299", "MaterialConfig:0:::"},
      {"BaseSettingConfig", "AnniversaryCrystalExchange", 5, "100;100", "BaseSettingConfig:"},
      {"BaseSettingConfig", "ExchangePanelB", 7, "3002", "BaseSettingConfig:"},
      {"BaseSettingConfig", "ActivityCommonRuleId", 4, "NoRule", "BaseSettingConfig:"},
      {"BaseI2LocalizeConfig", "MaterialTypeName", 1, "a;b", "BaseI2LocalizeConfig:"},
      {"BaseI2LocalizeConfig", "TransferDetail", 1, "TransferDetail;TransferDetail2", "BaseI2LocalizeConfig:"},
      {"CommonRuleConfig", "ExchangeRule", 5, "only", "CommonRuleConfig:18:ExchangeRule:DetailRuleArray_I2Localize:1 entries"},
      {"CommonRuleConfig", "ExchangeRule", 1, "one", "CommonRuleConfig:18:ExchangeRule:TitleUISprite:1 entries"},
      {"HuntingActivitySortConfig", "1", 2, "a", "HuntingActivitySortConfig:2:1:Name_I2Localize:1 entries"},
      {"HuntingActivitySortConfig", "3", 0, "7", "HuntingActivitySortConfig:4:7:Index:7"},
      {"BaseSettingConfig", "BowmanTalentPage", 5, "2000;99", "BaseSettingConfig:"},
      {"BaseSettingConfig", "EditorNewCardPackageBaseCard", 4, "Fire_Card1;Card_1", "BaseSettingConfig:"},
      {"BaseSettingConfig", "FollowViewInfo", 4, "FollowOfficial;NoLink;FollowVideo", "BaseSettingConfig:"},
      {"BaseSettingConfig", "FollowViewInfo", 5, "1001;77;1001", "BaseSettingConfig:"},
      {"PetSigilConfig", "3032", 2, "3", "PetSigilConfig:0:::"},
      {"MaterialConfig", "3032", 0, "3099", "PetSigilConfig:8:3032:ID:3032"},
      {"BaseI2LocalizeConfig", "PetGemTypeName", 1, "a;b;c;d", "BaseI2LocalizeConfig:"},
      {"NewCardPackageConfig", "Fire_FireBallCard", 9, "CardBig/Fire_Card1", "NewCardPackageConfig:6:Fire_FireBallCard:UISpriteBig:CardBig/Fire_Card1"},
      {"NewCardPackageConfig", "Speed_Card1", 10, "CardEditor/Ice_Card1", "NewCardPackageConfig:4:Speed_Card1:EditorSprite:CardEditor/Ice_Card1"},
      // A settlement key a long map's run can form, its row renamed away: a short difficult run
      // (one stage, few scenes), and the abyss's special map lost with nobody alive.
      {"CountConfig", "LongMapDifficulty-e", 0, "LongMapDifficulty-x", "LongBigMapConfig:2:LongMapDifficulty:Difficulty:1"},
      {"CountConfig", "LongMapDifficulty3DP-ss", 0, "Gone", "LongBigMapConfig:3:LongMapDifficultyDP:Difficulty:2"},
      // A pet level's addition without a talent card counts for nothing, for the owner or the pet.
      {"PropertyAdditionConfig", "Wolf_Owner3", 7, "", "PropertyAdditionConfig:13:Wolf_Owner3:TalentCard:"},
      {"PropertyAdditionConfig", "Wolf_Self50", 7, "", "PropertyAdditionConfig:110:Wolf_Self50:TalentCard:"},
  };
  for (const InvariantCase& c : cases) {
    const std::string original = ReadText(Table(c.table));
    SetCell(c.table, c.key, c.column, c.value);
    const auto findings = Check({});
    folder_.Write(fs::path("Config") / (c.table + ".txt"), original);
    if (c.finding.empty()) {
      EXPECT_TRUE(findings.empty()) << c.table << " " << c.key << ": " << Describe(findings.front());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << c.table << " " << c.key;
    EXPECT_EQ(Brief(findings[0]).rfind(c.finding, 0), 0u) << Brief(findings[0]) << " / " << Describe(findings[0]);
  }
}

// A pet's level and stage steps, each table's row renamed away (or the pet's top level moved):
// the first gap of each pet and table is named with the step that needs it.
TEST_F(ContentCheckTest, EachPetStepItCanTakeHasItsPriceAndEachLevelItsAdditions) {
  struct Edit {
    std::string table, key;
    size_t column;
    std::string value;
  };
  struct Case {
    std::vector<Edit> edits;
    std::string finding;  // Describe of the one finding, or empty for none
  };
  const Case cases[] = {
      {{{"PetLevelConfig", "Owl9", 0, "Owl99"}},
       "PetLevelConfig: has no row \"Owl9\" (the price of the pet Owl's step from level 9, short of level 10 its stage "
       "step needs; it rises to level 50)"},
      {{{"PetLevelConfig", "Wolf15", 0, "Wolf99"}},
       "PetLevelConfig: has no row \"Wolf15\" (the price of the pet Wolf's step from level 15, short of level 20 its "
       "stage step needs; it rises to level 50)"},
      {{{"PetLevelConfig", "Wolf49", 0, "Wolf99"}},
       "PetLevelConfig: has no row \"Wolf49\" (the price of the pet Wolf's step from level 49; it rises to level 50)"},
      {{{"PetLevelConfig", "Wolf0", 0, "Wolf99"}},
       "PetLevelConfig: has no row \"Wolf0\" (the level price shown for the pet Wolf not owned)"},
      {{{"PetAdditionConfig", "Owl3", 0, "Owl99"}},
       "PetAdditionConfig: has no row \"Owl3\" (the pet Owl worn at level 3; it rises to level 50)"},
      {{{"PetAdditionConfig", "Wolf50", 0, "Wolf99"}},
       "PetAdditionConfig: has no row \"Wolf50\" (the pet Wolf worn at level 50; it rises to level 50)"},
      {{{"PetStarLevelConfig", "Wolf102", 0, "Wolf99"}},
       "PetStarLevelConfig: has no row \"Wolf102\" (the price of the pet Wolf's step from stage 2, open at level 20; "
       "it rises to level 50)"},
      {{{"PetStarLevelConfig", "Owl104", 0, "Owl99"}},
       "PetStarLevelConfig: has no row \"Owl104\" (the price of the pet Owl's step from stage 4, open at level 40; it "
       "rises to level 50)"},
      {{{"PetStarLevelConfig", "Owl100", 0, "Owl99"}},
       "PetStarLevelConfig: has no row \"Owl100\" (the stage price shown for the pet Owl not owned)"},
      // No step past the cap of 50, whatever the pet row's top level says.
      {{{"PetConfig", "Owl", 2, "60"}}, ""},
      // A pet that stops at level 20 takes no step from 20 and no stage step past the third.
      {{{"PetConfig", "Owl", 2, "20"}, {"PetLevelConfig", "Owl20", 0, "Owl99"}, {"PetAdditionConfig", "Owl21", 0, "Owl99"},
        {"PetStarLevelConfig", "Owl103", 0, "Owl99"}},
       ""},
      {{{"PetConfig", "Owl", 2, "20"}, {"PetAdditionConfig", "Owl20", 0, "Owl99"}},
       "PetAdditionConfig: has no row \"Owl20\" (the pet Owl worn at level 20; it rises to level 20)"},
      {{{"PetConfig", "Owl", 2, "20"}, {"PetStarLevelConfig", "Owl102", 0, "Owl99"}},
       "PetStarLevelConfig: has no row \"Owl102\" (the price of the pet Owl's step from stage 2, open at level 20; it "
       "rises to level 20)"},
  };
  for (const Case& c : cases) {
    std::map<std::string, std::string> originals;
    for (const Edit& e : c.edits) {
      originals.emplace(e.table, ReadText(Table(e.table)));
      SetCell(e.table, e.key, e.column, e.value);
    }
    const auto findings = Check({});
    for (const auto& [table, text] : originals) folder_.Write(fs::path("Config") / (table + ".txt"), text);
    const std::string what = c.edits.back().table + " " + c.edits.back().key;
    if (c.finding.empty()) {
      EXPECT_TRUE(findings.empty()) << what << ": " << Describe(findings.front());
      continue;
    }
    ASSERT_EQ(findings.size(), 1u) << what;
    EXPECT_EQ(Describe(findings[0]), c.finding) << what;
  }
}

TEST_F(ContentCheckTest, TheLevelRoadNeedsASecondRowAboveZero) {
  folder_.Write("Config/PlayerLevelConfig.txt", "0$$0$$0$$\n");
  auto findings = Check({});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(Describe(findings[0]), "PlayerLevelConfig: needs at least two rows (the second ID is the level step)");
  folder_.Write("Config/PlayerLevelConfig.txt", "10$$2$$0$$\n-10$$2$$0$$\n");
  findings = Check({});
  ASSERT_EQ(findings.size(), 1u);
  EXPECT_EQ(Describe(findings[0]), "PlayerLevelConfig row 2 (-10) column ID: \"-10\" is the level step and must be above 0");
}

struct RunResult {
  int exitCode;
  std::string output;
};

RunResult RunProgram(const std::string& args, const fs::path& outFile) {
  const std::string command = tree_paths::InBuild(CONTENT_CHECK_PATH) + " " + args + " >" + outFile.string() + " 2>&1";
  const int status = std::system(command.c_str());
  return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, ReadText(outFile)};
}

// Regression: an exchange offer without its price type (TaskConfig 47 of the demo) passed.
TEST_F(ContentCheckTest, ListsOfOneItemEachMustHaveAsManyEntriesAsTheFirst) {
  SetCell("TaskConfig", "47", 8, "47");
  SetCell("TaskConfig", "48", 10, "");
  const auto findings = Check({});
  EXPECT_EQ(Briefs(findings), (std::vector<std::string>{"TaskConfig:2:47:NeedNumType:47", "TaskConfig:3:48:NeedNum:"}));
  ASSERT_FALSE(findings.empty());
  EXPECT_EQ(Describe(findings[0]), "TaskConfig row 2 (47) column NeedNumType: \"47\" has 1 entries where Type has 2");
  const ListGroup notAList[] = {{"TaskConfig", {"Type", "CheckType"}}};
  EXPECT_THROW(Check({}, notAList), std::logic_error);
}

TEST_F(ContentCheckTest, TheProgramPrintsEachFindingAndFailsOnAny) {
  SetCell("WeaponConfig", "Shotgun", 2, "Missing_Holder");
  const auto broken = RunProgram("--assets " + folder_.Path().string(), folder_.Path() / "out.txt");
  EXPECT_EQ(broken.exitCode, 1) << broken.output;
  EXPECT_NE(broken.output.find("WeaponConfig row 2 (Shotgun) column SkillHolder: \"Missing_Holder\" names no "
                               "SkillHolderConfig row\n"),
            std::string::npos)
      << broken.output;
  EXPECT_EQ(RunProgram("", folder_.Path() / "usage.txt").exitCode, 2);
}

// The repository's own content: every id a row names in another table, every scene, template
// and tree resolves, every term has a Chinese text, and the program says so with exit code 0.
TEST(ContentCheckAssets, EveryReferenceOfTheRepositoryResolves) {
  std::string listed;
  for (const Finding& f : CheckContent(SourceAssets(), GameReferences())) listed += Describe(f) + "\n";
  for (const Finding& f : CheckTerms(SourceAssets(), GameCodeTerms())) listed += Describe(f) + "\n";
  for (const Finding& f : CheckFiles(SourceAssets())) listed += Describe(f) + "\n";
  for (const Finding& f : CheckPlaceholders(SourceAssets())) listed += Describe(f) + "\n";
  for (const Finding& f : CheckControllers(SourceAssets())) listed += Describe(f) + "\n";
  EXPECT_EQ(listed, "");
  // The shipped source gives every term an English text too.
  for (const Finding& f : CheckTerms(SourceAssets(), GameCodeTerms(), 1)) listed += Describe(f) + "\n";
  EXPECT_EQ(listed, "");
  testcommon::TempFolder out{"content_check_assets"};
  const auto run = RunProgram("--assets " + SourceAssets().string(), out.Path() / "out.txt");
  EXPECT_EQ(run.exitCode, 0) << run.output;
}

// A copy of the shipped content with one term, one row a panel reads, every row of a listed
// table, a template, a talk line's term, a talk tree and a sprite of the built sheets taken out:
// the check names each gap, and the program fails on them.
TEST(ContentCheckTerms, AMissingTermRowListedTableTemplateOrSpriteIsNamed) {
  testcommon::TempFolder folder{"content_check_terms"};
  fs::copy(SourceAssets(), folder.Path(), fs::copy_options::recursive);
  const auto dropLine = [&](const fs::path& file, const std::string& start) {
    std::istringstream in(ReadText(file));
    std::string out, line;
    bool dropped = false;
    while (std::getline(in, line)) {
      const size_t first = line.find_first_not_of(' ');
      if (!dropped && first != std::string::npos && line.compare(first, start.size(), start) == 0) {
        dropped = true;
        continue;
      }
      out += line + "\n";
    }
    ASSERT_TRUE(dropped) << file << " " << start;
    std::ofstream(file, std::ios::binary | std::ios::trunc) << out;
  };
  dropLine(folder.Path() / "Languages.asset", "\"Config/SceneConfig/Scene_Grass_Level_1_Name\":");
  dropLine(folder.Path() / "Languages.asset", "\"金币加\":");
  dropLine(folder.Path() / "Config" / "BaseSettingConfig.txt", "StrengthenNum$");
  dropLine(folder.Path() / "Config" / "BaseSettingConfig.txt", "CardPackageRandomType$");
  std::ofstream(folder.Path() / "Config" / "LogInPosterConfig.txt", std::ios::trunc);

  std::vector<std::string> described;
  for (const Finding& f : CheckContent(folder.Path(), GameReferences())) described.push_back(Describe(f));
  for (const Finding& f : CheckTerms(folder.Path(), GameCodeTerms())) described.push_back(Describe(f));
  const std::string scene = ReadText(folder.Path() / "Config" / "SceneConfig.txt");
  const std::string grassRow = std::to_string(std::count(scene.begin(), scene.begin() + static_cast<std::ptrdiff_t>(scene.find("Grass_Level_1$")), '\n') + 1);
  EXPECT_EQ(described,
            (std::vector<std::string>{
                "BaseSettingConfig: has no row \"StrengthenNum\" for the hero window's strengthen tab",
                "BaseSettingConfig: has no row \"CardPackageRandomType\" for a run's card rewards",
                "LogInPosterConfig: has no rows for the lobby's login posters",
                "SceneConfig row " + grassRow + " (Grass_Level_1) column Name_I2Localize: \"Scene_Grass_Level_1_Name\" has no "
                "Chinese term \"Config/SceneConfig/Scene_Grass_Level_1_Name\"",
                "code: asks the term \"金币加\", which has no Chinese text"}));

  const auto run = RunProgram("--assets " + folder.Path().string(), folder.Path() / "out.txt");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("\"Config/SceneConfig/Scene_Grass_Level_1_Name\""), std::string::npos) << run.output;
  EXPECT_NE(run.output.find("\"StrengthenNum\""), std::string::npos) << run.output;

  fs::remove(folder.Path() / "filter.txt");
  ASSERT_EQ(CheckFiles(folder.Path()).size(), 1u);
  EXPECT_EQ(Describe(CheckFiles(folder.Path())[0]), "filter.txt: is missing: \"Assets.Resources.filter.txt\" is the chat's word list");

  // A template a row names, a line a talk tree speaks and the tree a scene's NPC names.
  fs::remove(folder.Path() / "Prefab" / "Effect" / "Heal.prefab");
  bool namesHeal = false;
  for (const Finding& f : CheckContent(folder.Path(), GameReferences())) {
    namesHeal = namesHeal || (f.table == "BottleConfig" && f.value == "Assets.Resources.Prefab.Effect.Heal.prefab");
  }
  EXPECT_TRUE(namesHeal) << "the heal potion's effect template is gone";
  // An effect a skill row names by template id, and one the client plays by its path.
  fs::remove(folder.Path() / "Prefab" / "Battle" / "CommonEffect" / "Explode.prefab");
  fs::remove(folder.Path() / "Prefab" / "Battle" / "CommonEffect" / "ShowOutEffect" / "ShowOutRedEffect.prefab");
  fs::remove(folder.Path() / "Prefab" / "Battle" / "CommonEffect" / "WarningEffect" / "CircleWarningEffect.prefab");
  fs::remove(folder.Path() / "Prefab" / "Battle" / "MapItem" / "ColliderObj" / "Trap" / "ThornsEffect.prefab");
  bool namesExplode = false;
  for (const Finding& f : CheckContent(folder.Path(), GameReferences())) {
    namesExplode = namesExplode || (f.table == "PrefabInitConfig" && f.value == "Assets.Resources.Prefab.Battle.CommonEffect.Explode.prefab");
  }
  EXPECT_TRUE(namesExplode) << "the trap's explosion template is gone";
  dropLine(folder.Path() / "Languages.asset", "\"Talk_Merchant_Hello\":");
  fs::remove(folder.Path() / "AITree" / "Talk" / "DollMachine.json");
  std::vector<std::string> files;
  for (const Finding& f : CheckFiles(folder.Path())) files.push_back(Describe(f));
  EXPECT_EQ(files, (std::vector<std::string>{
                       "filter.txt: is missing: \"Assets.Resources.filter.txt\" is the chat's word list",
                       "Prefab/Battle/CommonEffect/ShowOutEffect/ShowOutRedEffect.prefab: is missing: the client plays this effect",
                       "Prefab/Battle/CommonEffect/WarningEffect/CircleWarningEffect.prefab: is missing: the client plays this effect",
                       "Prefab/Battle/MapItem/ColliderObj/Trap/ThornsEffect.prefab: is missing: the client plays this effect",
                       "AITree/Talk/Merchant.json column talkArray: \"Talk_Merchant_Hello\" has no Chinese term \"Talk_Merchant_Hello\"",
                       "Scenes/Demo_ClientLobby.scene column NPCDollMachine: \"Assets.Resources.AITree.Talk.DollMachine.asset\" names no "
                       "behaviour tree",
                       "Scenes/Demo_LobbyHall.scene column NPCDollMachine: \"Assets.Resources.AITree.Talk.DollMachine.asset\" names no "
                       "behaviour tree"}));
  const auto broken = RunProgram("--assets " + folder.Path().string(), folder.Path() / "out2.txt");
  EXPECT_EQ(broken.exitCode, 1);
  EXPECT_NE(broken.output.find("Heal.prefab"), std::string::npos) << broken.output;
  EXPECT_NE(broken.output.find("Talk_Merchant_Hello"), std::string::npos) << broken.output;

  // A sprite a row names, taken out of the built sheets: the check with the built content names it.
  const fs::path content = folder.Path() / "built";
  fs::create_directories(content / "art");
  fs::copy(fs::path(tree_paths::ContentDir()) / "art", content / "art", fs::copy_options::recursive);
  const fs::path sheet = content / "art" / "Atlas" / "Sigil.json";
  nlohmann::json sigils = nlohmann::json::parse(ReadText(sheet));
  auto& sprites = sigils["sprites"];
  const auto before = sprites.size();
  sprites.erase(std::remove_if(sprites.begin(), sprites.end(), [](const nlohmann::json& s) { return s["name"] == "Sigil/Might4"; }),
                sprites.end());
  ASSERT_EQ(sprites.size() + 1, before);
  std::ofstream(sheet, std::ios::trunc) << sigils.dump();
  std::vector<std::string> pictures;
  for (const Finding& f : CheckPictures(folder.Path(), content)) pictures.push_back(Describe(f));
  EXPECT_NE(std::find(pictures.begin(), pictures.end(),
                      "PetSigilConfig row 2 column UISprite: \"Sigil/Might4\" names a picture its atlas's sheet lacks"),
            pictures.end())
      << ::testing::PrintToString(pictures);
  const auto unpictured = RunProgram("--assets " + folder.Path().string() + " --content " + content.string(), folder.Path() / "out3.txt");
  EXPECT_EQ(unpictured.exitCode, 1);
  EXPECT_NE(unpictured.output.find("\"Sigil/Might4\" names a picture its atlas's sheet lacks"), std::string::npos) << unpictured.output;
  // A sprite an effect template names, taken out of its sheet: named with the file and the object.
  const fs::path effects = content / "art" / "Atlas" / "BattleEffect.json";
  nlohmann::json effectSheet = nlohmann::json::parse(ReadText(effects));
  auto& effectSprites = effectSheet["sprites"];
  effectSprites.erase(std::remove_if(effectSprites.begin(), effectSprites.end(),
                                     [](const nlohmann::json& s) { return s["name"] == "BattleEffect/Reborn"; }),
                      effectSprites.end());
  std::ofstream(effects, std::ios::trunc) << effectSheet.dump();
  const std::string reborn = "Prefab/Battle/CommonEffect/Reborn.prefab column Reborn SpriteRenderer.sprite: \"BattleEffect/Reborn\" names a "
                             "picture no object look and no atlas sheet the view registers holds";
  std::vector<std::string> templatePictures;
  for (const Finding& f : CheckTemplatePictures(folder.Path(), content)) templatePictures.push_back(Describe(f));
  EXPECT_EQ(templatePictures, std::vector<std::string>{reborn});
  const auto unsprited = RunProgram("--assets " + folder.Path().string() + " --content " + content.string(), folder.Path() / "out4.txt");
  EXPECT_EQ(unsprited.exitCode, 1);
  EXPECT_NE(unsprited.output.find(reborn), std::string::npos) << unsprited.output;

  fs::remove(folder.Path() / "Languages.asset");
  const auto noSource = CheckTerms(folder.Path(), GameCodeTerms());
  ASSERT_EQ(noSource.size(), 1u);
  EXPECT_EQ(noSource[0].table, "Languages");
}

// A banner a scene's trigger names by a term (its own data or a plain data component, a child
// object's too) needs the term's text: without it the HUD draws the key.
TEST(ContentCheckTerms, ASceneBannerWhoseTermHasNoTextIsNamed) {
  testcommon::TempFolder folder{"content_check_banner_terms"};
  fs::create_directories(folder.Path() / "Scenes");
  std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
      << nlohmann::json{{"languages", {"Chinese", "English"}}, {"terms", {{"Banner_Level_Clear", {"区域肃清", "Area cleared"}}}}}.dump();
  const auto banner = [](const char* type, const char* key) {
    return nlohmann::json{{"type", type}, {"fields", {{"entries", {{{"key", "BannerTextKey"}, {"value", key}}, {{"key", "BannerColorKey"}, {"value", "2"}}}}}}};
  };
  const nlohmann::json scene = {
      {"objects",
       {{{"name", "LevelEnd"}, {"components", {banner("BuilderCreateSerializeData", "Banner_Level_Clear")}}},
        {{"name", "Switch"}, {"components", {banner("BuilderCreateSerializeData", "Banner_Level_Switch")}}},
        {{"name", "Level"},
         {"children", {{{"name", "Gate"}, {"components", {banner("SerializeData", "Banner_Level_Gate")}}},
                       {{"name", "Quiet"}, {"components", {banner("BuilderCreateSerializeData", "")}}}}}}}}};
  std::ofstream(folder.Path() / "Scenes" / "Level.scene", std::ios::binary) << scene.dump();
  std::vector<std::string> described;
  for (const Finding& f : CheckSceneReferences(folder.Path())) described.push_back(Describe(f));
  EXPECT_EQ(described, (std::vector<std::string>{
                           "Scenes/Level.scene column Switch: \"Banner_Level_Switch\" has no Chinese term \"Banner_Level_Switch\" for its banner",
                           "Scenes/Level.scene column Gate: \"Banner_Level_Gate\" has no Chinese term \"Banner_Level_Gate\" for its banner"}));
}

// The scene check's findings on content holding one level, at `file` under `assets` (a scene or a
// template), whose "Intro" object carries `director`.
std::vector<std::string> IntroFindings(const fs::path& assets, const std::string& file, const nlohmann::json& director) {
  const nlohmann::json level = {{"name", "Level"}, {"children", {{{"name", "Intro"}, {"components", {director}}}}}};
  const fs::path at = assets / file;
  fs::create_directories(at.parent_path());
  std::ofstream(at, std::ios::binary) << (at.extension() == ".scene" ? nlohmann::json{{"objects", {level}}} : level).dump();
  std::vector<std::string> described;
  for (const Finding& f : CheckSceneReferences(assets)) described.push_back(Describe(f));
  return described;
}

// The scene check's findings on one scene holding the given scene data, beside a trigger whose own
// data holds floor keys too: those are not the floor's.
std::vector<std::string> FloorSceneFindings(const nlohmann::json& entries, const nlohmann::json& triggerEntries) {
  testcommon::TempFolder folder{"content_check_floor"};
  fs::create_directories(folder.Path() / "Scenes");
  const nlohmann::json scene = {
      {"objects",
       {{{"name", "SceneData"}, {"components", {{{"type", "SceneSerializeData"}, {"fields", {{"entries", entries}}}}}}},
        {{"name", "Gate"}, {"components", {{{"type", "SerializeData"}, {"fields", {{"entries", triggerEntries}}}}}}}}}};
  std::ofstream(folder.Path() / "Scenes" / "Level.scene", std::ios::binary) << scene.dump();
  std::vector<std::string> described;
  for (const Finding& f : CheckSceneReferences(folder.Path())) described.push_back(Describe(f));
  return described;
}

// The program on a copy of the shipped content whose first level has one of its texts replaced.
RunResult RunOnShippedLevelWith(const std::string& named, const std::string& replacement) {
  testcommon::TempFolder folder{"content_check_floor_assets"};
  fs::copy(SourceAssets(), folder.Path(), fs::copy_options::recursive);
  const fs::path level = folder.Path() / "Scenes" / "Grass_Level_1.scene";
  std::string text = ReadText(level);
  EXPECT_NE(text.find(named), std::string::npos);
  if (text.find(named) != std::string::npos) text.replace(text.find(named), named.size(), replacement);
  std::ofstream(level, std::ios::binary | std::ios::trunc) << text;
  return RunProgram("--assets " + folder.Path().string(), folder.Path() / "out.txt");
}

// A scene's floor names one of the floor's tile sets exactly as the floor looks it up (the first
// entry of its key): any other name, a case slip or an empty one draws no floor and is named with
// the scene and its data's object; a scene without a floor is not.
TEST(ContentCheckScenes, AFloorNamingNoTileSetIsNamedWithItsScene) {
  struct Case {
    std::vector<std::string> floors;  // the scene data's "FloorTiles" entries, in order
    std::vector<std::string> expected;
  };
  const std::string tail = " names no floor tile set (Stone, Grass, Sand)";
  const std::vector<Case> cases = {
      {{"Grass"}, {}},
      {{"Sand"}, {}},
      {{}, {}},
      {{"Gras"}, {"Scenes/Level.scene column SceneData: \"Gras\"" + tail}},
      {{"grass"}, {"Scenes/Level.scene column SceneData: \"grass\"" + tail}},
      {{""}, {"Scenes/Level.scene column SceneData: \"\"" + tail}},
      {{"Stone", "Marble"}, {}},
      {{"Marble", "Stone"}, {"Scenes/Level.scene column SceneData: \"Marble\"" + tail}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.floors));
    nlohmann::json entries = nlohmann::json::array({{{"key", "FloorArea"}, {"value", "-2 -2 2 2"}}});
    for (const std::string& floor : c.floors) entries.push_back({{"key", "FloorTiles"}, {"value", floor}});
    EXPECT_EQ(FloorSceneFindings(entries, {{{"key", "FloorTiles"}, {"value", "Nowhere"}}}), c.expected);
  }

  // A shipped level whose floor is misspelt: the program names it and fails.
  const auto run = RunOnShippedLevelWith("{\"key\": \"FloorTiles\", \"value\": \"Grass\"}", "{\"key\": \"FloorTiles\", \"value\": \"Grassland\"}");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Scenes/Grass_Level_1.scene column SceneData: \"Grassland\"" + tail), std::string::npos) << run.output;
}

// A scene that names its floor needs the floor's area as the floor reads it (the first entry of
// its key): four whole cells, no min above its max. A missing, unreadable or inverted area draws
// no floor and is named with the scene and its data's object; an area without a floor is not.
TEST(ContentCheckScenes, AFloorWhoseAreaTheFloorCannotReadIsNamedWithItsScene) {
  struct Case {
    nlohmann::json entries;  // the scene data's entries, in order
    std::vector<std::string> expected;
  };
  const auto entry = [](const char* key, const char* value) { return nlohmann::json{{"key", key}, {"value", value}}; };
  const std::string at = "Scenes/Level.scene column SceneData: ";
  const std::string missing = " names a floor without its area (\"FloorArea\": \"minX minY maxX maxY\"): no floor is drawn";
  const std::string unread = " is no floor area (\"minX minY maxX maxY\", four whole cells): no floor is drawn";
  const std::string inverted = " is an inverted floor area (a min above its max, no cell): no floor is drawn";
  const std::vector<Case> cases = {
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "-23 -13 26 14")}, {}},
      {{entry("FloorArea", " -3  -2 4 5 "), entry("FloorTiles", "Stone")}, {}},
      {{entry("FloorTiles", "Sand"), entry("FloorArea", "0 0 0 0")}, {}},
      // One entry: an array said as one (a lone braced entry would be the entry itself).
      {nlohmann::json::array({entry("FloorTiles", "Grass")}), {at + "\"Grass\"" + missing}},
      {{entry("FloorTiles", "Grass"), {{"key", "FloorArea"}, {"objects", nlohmann::json::array()}}}, {at + "\"Grass\"" + missing}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "1 2 3")}, {at + "\"1 2 3\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "1 2 3 4 5")}, {at + "\"1 2 3 4 5\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "0 0 2.5 4")}, {at + "\"0 0 2.5 4\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "0 0 4294967296 4")}, {at + "\"0 0 4294967296 4\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "a b c d")}, {at + "\"a b c d\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "")}, {at + "\"\"" + unread}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "4 0 3 1")}, {at + "\"4 0 3 1\"" + inverted}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "0 1 2 0")}, {at + "\"0 1 2 0\"" + inverted}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "0 1 2 0"), entry("FloorArea", "0 0 2 2")}, {at + "\"0 1 2 0\"" + inverted}},
      {{entry("FloorTiles", "Grass"), entry("FloorArea", "0 0 2 2"), entry("FloorArea", "0 1 2 0")}, {}},
      // No floor named: its area is not the floor's.
      {nlohmann::json::array({entry("FloorArea", "4 0 3 1")}), {}},
      // Both faults of one floor.
      {{entry("FloorTiles", "Gras"), entry("FloorArea", "1 2")},
       {at + "\"Gras\" names no floor tile set (Stone, Grass, Sand)", at + "\"1 2\"" + unread}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.entries.dump());
    EXPECT_EQ(FloorSceneFindings(c.entries, {entry("FloorTiles", "Grass"), entry("FloorArea", "9 9 0 0")}), c.expected);
  }

  // A shipped level whose area is written the wrong way round: the program names it and fails.
  const auto run = RunOnShippedLevelWith("{\"key\": \"FloorArea\", \"value\": \"-23 -13 26 14\"}", "{\"key\": \"FloorArea\", \"value\": \"26 14 -23 -13\"}");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Scenes/Grass_Level_1.scene column SceneData: \"26 14 -23 -13\"" + inverted), std::string::npos) << run.output;
}

// A template's label is drawn as its text stands: one holding a key (a word joined by '_') is
// named with the template and the label's path; a sentence, a name or a number is not.
TEST(ContentCheckTerms, ATemplateLabelHoldingAKeyIsNamed) {
  const struct {
    const char* text;
    bool named;
  } cases[] = {
      {"SkyBattle_Introduction", true}, {"Banner_Demo_Clear", true}, {"击败傀儡守卫，夺取积分与宝箱。", false}, {"Victory!", false},
      {"Game Over", false},             {"0/100", false},           {"_hidden", false},                     {"", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    testcommon::TempFolder folder{"content_check_template_labels"};
    fs::create_directories(folder.Path() / "Prefab" / "UI");
    const nlohmann::json label = {{"name", "Introduce"}, {"components", {{{"type", "Text"}, {"fields", {{"text", c.text}, {"fontSize", 20}}}}}}};
    const nlohmann::json root = {{"name", "ModePanel"}, {"children", {{{"name", "Background"}, {"children", {label}}}}}};
    std::ofstream(folder.Path() / "Prefab" / "UI" / "ModePanel.prefab", std::ios::binary) << root.dump();
    std::vector<std::string> described;
    for (const Finding& f : CheckSceneReferences(folder.Path())) described.push_back(Describe(f));
    const std::vector<std::string> expected =
        c.named ? std::vector<std::string>{"Prefab/UI/ModePanel.prefab column ModePanel/Background/Introduce: \"" + std::string(c.text) +
                                           "\" is a key: the label draws it as it stands"}
                : std::vector<std::string>{};
    EXPECT_EQ(described, expected);
  }
}

// The labels of the screens every run passes show in the language chosen: a label of the lobby's
// screen in the default language's script is named for each language its word has no text in; a
// word in other letters, a number, an empty label and a label of another template are not.
TEST(ContentCheckTerms, ALobbyLabelWhoseWordLacksATextInALanguageIsNamed) {
  testcommon::TempFolder folder{"content_check_lobby_labels"};
  fs::create_directories(folder.Path() / "Prefab" / "UI" / "Hud");
  std::ofstream(folder.Path() / "Languages.asset", std::ios::binary) << nlohmann::json{
      {"languages", {"Chinese", "English"}}, {"terms", {{"兑换", {"兑换", "Redeem"}}, {"开始冒险", {"开始冒险"}}}}}.dump();
  const auto label = [](const char* name, const char* text) {
    return nlohmann::json{{"name", name}, {"components", {{{"type", "Text"}, {"fields", {{"text", text}, {"fontSize", 18}}}}}}};
  };
  const nlohmann::json lobby = {
      {"name", "UIGame"},
      {"children",
       {{{"name", "Common"},
         {"children", {label("Exchange", "兑换"), label("Start", "开始冒险"), label("Friend", "好友"), label("Hide", "Hide"),
                       label("Count", "7"), label("Empty", "")}}}}}};
  std::ofstream(folder.Path() / "Prefab" / "UI" / "Hud" / "UIGame.prefab", std::ios::binary) << lobby.dump();
  const nlohmann::json other = {{"name", "Other"}, {"children", {label("Friend", "好友")}}};
  std::ofstream(folder.Path() / "Prefab" / "UI" / "Other.prefab", std::ios::binary) << other.dump();
  std::vector<std::string> described;
  for (const Finding& f : CheckSceneReferences(folder.Path())) described.push_back(Describe(f));
  const std::string file = "Prefab/UI/Hud/UIGame.prefab column UIGame/Common/";
  const std::string tail = "\": the label stays as written";
  EXPECT_EQ(described, (std::vector<std::string>{file + "Start: \"开始冒险\" has no English term \"开始冒险" + tail,
                                                 file + "Friend: \"好友\" has no Chinese term \"好友" + tail,
                                                 file + "Friend: \"好友\" has no English term \"好友" + tail}));
}

// The popups a player opens from the lobby and the battle's own labels are held to the same: a
// label of each, in the default language's script and with no English text, is named on its path.
TEST(ContentCheckTerms, APopupLabelWhoseWordLacksAnEnglishTextIsNamed) {
  const char* templates[] = {"Prefab/UI/Notification/MailNotification.prefab",         "Prefab/UI/Notification/NewSettingNotification.prefab",
                             "Prefab/UI/Notification/NewRechargeNotification.prefab",  "Prefab/UI/Notification/CardRewardNotification.prefab",
                             "Prefab/UI/BigMap/BigMapCanvas.prefab",                   "Prefab/UI/Notification/NewPetsNotification.prefab",
                             "Prefab/UI/Notification/NewCharacterNotification.prefab", "Prefab/UI/Notification/NewStoreNotification.prefab",
                             "Prefab/UI/Notification/NewCardPackageNotification.prefab", "Prefab/UI/Hud/UIPlayerInfo.prefab",
                             "Prefab/UI/Notification/PhantomTheaterNotificaion.prefab"};
  for (const char* name : templates) {
    SCOPED_TRACE(name);
    testcommon::TempFolder folder{"content_check_popup_labels"};
    const fs::path file = folder.Path() / name;
    fs::create_directories(file.parent_path());
    std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
        << nlohmann::json{{"languages", {"Chinese", "English"}}, {"terms", {{"领取", {"领取", "Claim"}}, {"刷新", {"刷新"}}}}}.dump();
    const auto label = [](const char* object, const char* text) {
      return nlohmann::json{{"name", object}, {"components", {{{"type", "Text"}, {"fields", {{"text", text}}}}}}};
    };
    const nlohmann::json popup = {{"name", "Root"}, {"children", {label("Claim", "领取"), label("Refresh", "刷新"), label("Count", "3")}}};
    std::ofstream(file, std::ios::binary) << popup.dump();
    std::vector<std::string> described;
    for (const Finding& f : CheckSceneReferences(folder.Path())) described.push_back(Describe(f));
    EXPECT_EQ(described, (std::vector<std::string>{std::string(name) + " column Root/Refresh: \"刷新\" has no English term \"刷新\": the label stays as written"}));
  }
}

// The ladder's requirement texts read as requirements: a text that is the key's own words, in
// either language, is named as a placeholder; a text that says what to do is not, numbers and all.
TEST(ContentCheckTerms, ALadderRequirementWhoseTextIsItsKeysOwnWordsIsAPlaceholder) {
  struct Case {
    const char* chinese;
    const char* english;
    std::vector<std::string> expected;
  };
  const std::string row = "NewHunterItemConfig row 2 (Hunter4_Play) column Name_I2Localize: \"Hunter4_Play\" is a placeholder for the "
                          "hunter ladder's requirement: its ";
  const std::vector<Case> cases = {
      {"冒险地图或高塔到达第2关", "Reach level 2 of the adventure map or the tower", {}},
      {"猎人4游玩", "Hunter 4 Play", {row + "English text \"Hunter 4 Play\" is the key's own words"}},
      {"猎人4游玩", "hunter4 play", {row + "English text \"hunter4 play\" is the key's own words"}},
      {"Hunter4_Play", "Reach level 2", {row + "Chinese text \"Hunter4_Play\" is the key's own words"}},
      // No text at all is the term check's finding.
      {"", "", {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.english);
    testcommon::TempFolder folder{"content_check_placeholders"};
    fs::create_directories(folder.Path() / "Config");
    std::ofstream(folder.Path() / "Config" / "NewHunterItemConfig.txt", std::ios::binary)
        << "Hunter1_Play$Hunter1_Play$0$0$1$0$0$0$0$0$0$0$0$0\n"
        << "Hunter4_Play$Hunter4_Play$0$0;1$2;2$0$0$0$0$0$0$0$0$0\n";
    nlohmann::json terms = {{"Config/NewHunterItemConfig/Hunter1_Play", {"冒险地图到达第1关", "Reach level 1 on the adventure map"}}};
    if (*c.chinese != 0) terms["Config/NewHunterItemConfig/Hunter4_Play"] = {c.chinese, c.english};
    std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
        << nlohmann::json{{"languages", {"Chinese", "English"}}, {"terms", terms}}.dump();
    std::vector<std::string> described;
    for (const Finding& f : CheckPlaceholders(folder.Path())) described.push_back(Describe(f));
    EXPECT_EQ(described, c.expected);
  }
}

// A line a timeline's speech clip says is a term, and so is each candidate line of a talk clip:
// a key without a default-language text is named with its file, its director's object, the clip's
// kind and field and the key, in scenes and in templates alike; other clips and fields (a talk
// clip's talker ids), empty keys and keys with a text are not.
TEST(ContentCheckTerms, ATimelinesSpeechKeyWithoutATermIsNamedWithItsFileAndObject) {
  const auto director = [](const std::string& kind, const nlohmann::json& fields) {
    return nlohmann::json{{"type", "PlayableDirector"},
                          {"fields",
                           {{"timeline",
                             {{"durationMs", 1000},
                              {"tracks", {{{"kind", "HolderSpeakTrack"},
                                           {"clips", {{{"kind", kind}, {"startMs", 100}, {"durationMs", 800}, {"fields", fields}}}}}}}}}}}};
  };
  const auto speech = [](const std::string& key) { return nlohmann::json{{"holderIndex", 1}, {"speakStr", key}}; };
  const auto talk = [](const std::vector<std::string>& lines) {
    return nlohmann::json{{"npcTalkConfig", {"NPC_Known", "Speak_Gone"}}, {"npcTalkConfigProbability", {500, 500}},
                          {"isStrSameIndexWithNpcTalkConfig", true}, {"str", lines}, {"strProbability", nlohmann::json::array()}, {"randomIndex", 0}};
  };
  struct Case {
    const char* file;  // under the assets folder
    std::string kind;
    nlohmann::json fields;
    std::vector<std::string> expected;
  };
  const std::string tail = " has no Chinese term \"Speak_Gone\"";
  const std::vector<Case> cases = {
      {"Scenes/Level.scene", "HolderSpeakPlayableAsset", speech("Speak_Known"), {}},
      {"Scenes/Level.scene", "HolderSpeakPlayableAsset", speech("Speak_Gone"),
       {"Scenes/Level.scene column Level/Intro HolderSpeakPlayableAsset.speakStr: \"Speak_Gone\"" + tail}},
      {"Scenes/Level.scene", "NewHolderSpeakPlayableAsset", speech("Speak_Gone"),
       {"Scenes/Level.scene column Level/Intro NewHolderSpeakPlayableAsset.speakStr: \"Speak_Gone\"" + tail}},
      {"Prefab/Boss/Intro.prefab", "NewHolderSpeakPlayableAsset", speech("Speak_Gone"),
       {"Prefab/Boss/Intro.prefab column Level/Intro NewHolderSpeakPlayableAsset.speakStr: \"Speak_Gone\"" + tail}},
      {"Scenes/Level.scene", "HolderSpeakPlayableAsset", speech(""), {}},
      {"Scenes/Level.scene", "SetCamerFollowTargetPlayableAsset", speech("Speak_Gone"), {}},
      // A talk clip's lines, each a term; its talker ids are rows, not terms.
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", talk({"Speak_Known", "Speak_Known"}), {}},
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", talk({"Speak_Known", "Speak_Gone", ""}),
       {"Scenes/Level.scene column Level/Intro NpcTalkPlayableAsset.str: \"Speak_Gone\"" + tail}},
      {"Prefab/Boss/Intro.prefab", "NpcTalkPlayableAsset", talk({"Speak_Gone", "Speak_Known"}),
       {"Prefab/Boss/Intro.prefab column Level/Intro NpcTalkPlayableAsset.str: \"Speak_Gone\"" + tail}},
      {"Scenes/Level.scene", "NewHolderSpeakPlayableAsset", talk({"Speak_Gone"}), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind + " " + c.fields.dump());
    testcommon::TempFolder folder{"content_check_speech"};
    std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
        << nlohmann::json{{"languages", {"Chinese", "English"}}, {"terms", {{"Speak_Known", {"出发！", "Let's go!"}}}}}.dump();
    // The talkers are rows (one of them named like a missing term), so only the lines are named.
    fs::create_directories(folder.Path() / "Config");
    std::ofstream(folder.Path() / "Config" / "NPCTalkConfig.txt", std::ios::binary) << "NPC_Known$N$H\nSpeak_Gone$N$H\n";
    EXPECT_EQ(IntroFindings(folder.Path(), c.file, director(c.kind, c.fields)), c.expected);
  }

  // The shipped levels' intro line with its term taken out: each scene that says it is named, and
  // the program fails.
  testcommon::TempFolder folder{"content_check_speech_assets"};
  fs::copy(SourceAssets(), folder.Path(), fs::copy_options::recursive);
  std::istringstream in(ReadText(folder.Path() / "Languages.asset"));
  std::string kept, line;
  for (bool dropped = false; std::getline(in, line);) {
    if (!dropped && line.find("\"Speak_Demo_Ready\":") != std::string::npos) {
      dropped = true;
      continue;
    }
    kept += line + "\n";
  }
  std::ofstream(folder.Path() / "Languages.asset", std::ios::binary | std::ios::trunc) << kept;
  std::vector<std::string> described;
  for (const Finding& f : CheckFiles(folder.Path())) described.push_back(Describe(f));
  const std::string said = " HolderSpeakPlayableAsset.speakStr: \"Speak_Demo_Ready\" has no Chinese term \"Speak_Demo_Ready\"";
  EXPECT_EQ(described, (std::vector<std::string>{
                           "Scenes/Demo_Boss.scene column Level/BossIntro" + said,
                           "Scenes/Grass_Boss_1.scene column Level/BossIntro" + said,
                           "Scenes/Grass_Level_1.scene column Level/LevelIntro" + said,
                           "Scenes/Grass_Level_2.scene column Level/LevelIntro" + said,
                       }));
  const auto run = RunProgram("--assets " + folder.Path().string(), folder.Path() / "out.txt");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Scenes/Grass_Level_1.scene column Level/LevelIntro" + said), std::string::npos) << run.output;
}

// A timeline's talk clip names its candidate talkers by NPCTalkConfig id: the line goes out with
// the id picked, so an id without a row is named with its file, its director's object and the
// clip's field, in scenes and in templates alike, whether or not the language source loads;
// empty ids, known ids and the same field of another clip kind are not.
TEST(ContentCheckTerms, ATalkClipsTalkerWithoutARowIsNamedWithItsFileAndObject) {
  const auto director = [](const std::string& kind, const nlohmann::json& talkers) {
    const nlohmann::json fields = {{"npcTalkConfig", talkers}, {"npcTalkConfigProbability", nlohmann::json::array()},
                                   {"isStrSameIndexWithNpcTalkConfig", true}, {"str", nlohmann::json::array()}, {"randomIndex", 0}};
    return nlohmann::json{{"type", "PlayableDirector"},
                          {"fields",
                           {{"timeline",
                             {{"durationMs", 1000},
                              {"tracks", {{{"kind", "NpcTalkTrack"},
                                           {"clips", {{{"kind", kind}, {"startMs", 100}, {"durationMs", 800}, {"fields", fields}}}}}}}}}}}};
  };
  struct Case {
    const char* file;  // under the assets folder
    std::string kind;
    nlohmann::json talkers;
    bool withTerms;  // a language source beside the tables
    std::vector<std::string> expected;
  };
  const std::string clip = " NpcTalkPlayableAsset.npcTalkConfig: ";
  const std::string tail = " names no NPCTalkConfig row";
  const std::vector<Case> cases = {
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", {"NPC_Merchant", "NPC_Elder"}, true, {}},
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", {"NPC_Merchant", "NPC_Gone", ""}, true,
       {"Scenes/Level.scene column Level/Intro" + clip + "\"NPC_Gone\"" + tail}},
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", {"NPC_Gone", "npc_merchant"}, false,
       {"Scenes/Level.scene column Level/Intro" + clip + "\"NPC_Gone\"" + tail,
        "Scenes/Level.scene column Level/Intro" + clip + "\"npc_merchant\"" + tail}},
      {"Prefab/Boss/Intro.prefab", "NpcTalkPlayableAsset", {"NPC_Gone"}, true,
       {"Prefab/Boss/Intro.prefab column Level/Intro" + clip + "\"NPC_Gone\"" + tail}},
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", "NPC_Gone", true, {"Scenes/Level.scene column Level/Intro" + clip + "\"NPC_Gone\"" + tail}},
      {"Scenes/Level.scene", "NpcTalkPlayableAsset", nlohmann::json::array(), true, {}},
      {"Scenes/Level.scene", "NewHolderSpeakPlayableAsset", {"NPC_Gone"}, true, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.file) + " " + c.kind + " " + c.talkers.dump());
    testcommon::TempFolder folder{"content_check_talkers"};
    fs::create_directories(folder.Path() / "Config");
    std::ofstream(folder.Path() / "Config" / "NPCTalkConfig.txt", std::ios::binary) << "NPC_Merchant$N$H\nNPC_Elder$N$H\n";
    if (c.withTerms) {
      std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
          << nlohmann::json{{"languages", {"Chinese", "English"}}, {"terms", nlohmann::json::object()}}.dump();
    }
    EXPECT_EQ(IntroFindings(folder.Path(), c.file, director(c.kind, c.talkers)), c.expected);
  }

  // A talk clip in a shipped level's intro: the talker the tables have passes, the other one is
  // named and the program fails.
  testcommon::TempFolder folder{"content_check_talkers_assets"};
  fs::copy(SourceAssets(), folder.Path(), fs::copy_options::recursive);
  const fs::path level = folder.Path() / "Scenes" / "Grass_Level_1.scene";
  nlohmann::json scene = nlohmann::json::parse(ReadText(level));
  bool added = false;
  for (nlohmann::json& o : scene.at("objects")) {
    if (o.value("name", "") != "Level") continue;
    for (nlohmann::json& child : o.at("children")) {
      if (child.value("name", "") != "LevelIntro") continue;
      for (nlohmann::json& c : child.at("components")) {
        if (c.value("type", "") != "PlayableDirector") continue;
        const nlohmann::json talk = director("NpcTalkPlayableAsset", {"NPC_Merchant", "NPC_Nobody"});
        c["fields"]["timeline"]["tracks"].push_back(talk["fields"]["timeline"]["tracks"][0]);
        added = true;
      }
    }
  }
  ASSERT_TRUE(added) << "the level's intro director";
  std::ofstream(level, std::ios::binary | std::ios::trunc) << scene.dump(1);
  std::vector<std::string> described;
  for (const Finding& f : CheckFiles(folder.Path())) described.push_back(Describe(f));
  EXPECT_EQ(described, (std::vector<std::string>{"Scenes/Grass_Level_1.scene column Level/LevelIntro" + clip + "\"NPC_Nobody\"" + tail}));
  const auto run = RunProgram("--assets " + folder.Path().string(), folder.Path() / "out.txt");
  EXPECT_EQ(run.exitCode, 1) << run.output;
  EXPECT_NE(run.output.find("Scenes/Grass_Level_1.scene column Level/LevelIntro" + clip + "\"NPC_Nobody\"" + tail), std::string::npos) << run.output;
}

// A cost line's text holds the markers the code fills in; one without them shows no amount.
TEST(ContentCheckTerms, ACostLineWhoseTextLacksItsAmountMarkerIsNamed) {
  testcommon::TempFolder folder{"content_check_format_terms"};
  std::ofstream(folder.Path() / "Languages.asset", std::ios::binary)
      << nlohmann::json{{"languages", {"Chinese", "English"}},
                        {"terms",
                         {{"钻石耗费", {"钻石耗费", "{0} diamonds"}},
                          {"萤石耗费", {"消耗{0}萤石", "{0} fluorite"}},
                          {"素材耗费", {"消耗{0}", "{0} {1}"}}}}}
             .dump();
  std::vector<std::string> described;
  for (const Finding& f : CheckPlaceholders(folder.Path())) described.push_back(Describe(f));
  const std::string tail = "\": the code puts the amount or name there";
  EXPECT_EQ(described, (std::vector<std::string>{
                           "Languages: term \"钻石耗费\" lacks \"{0}\" in its Chinese text \"钻石耗费" + tail,
                           "Languages: term \"素材耗费\" lacks \"{1}\" in its Chinese text \"消耗{0}" + tail,
                       }));
}

// Every literal key the code hands the translation lookup is in the code's term list, so the
// check asks a text for it.
TEST(ContentCheckTerms, TheCodeTermListHoldsEveryLiteralKeyOfTheSources) {
  const std::set<std::string_view> listed(GameCodeTerms().begin(), GameCodeTerms().end());
  // A call of the lookup is on one line; the services' translate hooks and the translation that is
  // empty without a term take a key too.
  const auto keys = SourceMatches("(\"", std::regex(R"re(\b(?:GetTranslationSafely|GetTranslationDontDebug|T|Translate|Translated)\(\s*"([^"\\]+)"\s*\))re"),
                                  "localization");
  std::vector<std::string> unlisted;
  for (const SourceMatch& m : keys) {
    if (m.text.ends_with("/") || listed.contains(m.text)) continue;
    unlisted.push_back(m.text + " (" + m.file + ")");
  }
  EXPECT_GT(keys.size(), 200u);
  EXPECT_EQ(unlisted, std::vector<std::string>{});
}

// The sounds and music the sources play by a literal name are the check's lists of code sounds.
TEST(ContentCheckTerms, TheCodeSoundListsHoldEveryLiteralNameOfTheSources) {
  const std::set<std::string_view> sounds(GameCodeSounds().begin(), GameCodeSounds().end());
  const std::set<std::string_view> music(GameCodeMusic().begin(), GameCodeMusic().end());
  std::vector<std::string> unlisted;
  const auto effects = SourceMatches("PlayEffectSound", std::regex(R"re(\bPlayEffectSound\(\s*"([^"\\]+)")re"), "audio");
  for (const SourceMatch& m : effects) {
    if (!sounds.contains(m.text)) unlisted.push_back(m.text + " (" + m.file + ")");
  }
  const auto tracks = SourceMatches("Play", std::regex(R"re(\b(?:PlayBGM|PlayMusic|PlayGuideMusic)\(\s*"([^"\\]+)")re"), "audio");
  for (const SourceMatch& m : tracks) {
    if (!music.contains(m.text)) unlisted.push_back(m.text + " (" + m.file + ")");
  }
  EXPECT_GT(effects.size(), 8u);
  EXPECT_GT(tracks.size(), 4u);
  EXPECT_EQ(unlisted, std::vector<std::string>{});
}

// The layout mode over the shipped templates: every control on the canvas and reachable, no
// label over another, on each shipped screen.
TEST(ContentCheckLayout, EveryShippedTemplateFitsEveryScreen) {
  testcommon::TempFolder out{"content_check_layout"};
  const auto run = RunProgram("--layout --assets " + SourceAssets().string(), out.Path() / "out.txt");
  EXPECT_EQ(run.exitCode, 0) << run.output;
  EXPECT_NE(run.output.find("every template fits every screen"), std::string::npos) << run.output;
}

nlohmann::json& Child(nlohmann::json& object, const std::string& name) {
  for (nlohmann::json& c : object["children"]) {
    if (c["name"] == name) return c;
  }
  throw std::runtime_error("no child " + name);
}

nlohmann::json& Rect(nlohmann::json& object) {
  for (nlohmann::json& c : object["components"]) {
    if (c["type"] == "RectTransform") return c["fields"];
  }
  throw std::runtime_error("no rect");
}

// A copy of the warning popup with one fault put in: the program names the template, the screen
// and the element, and fails.
TEST(ContentCheckLayout, AFaultOfACopiedTemplateNamesTheTemplateAndTheElement) {
  const std::string file = "Prefab/UI/Notification/BaseNotification.prefab";
  const struct {
    const char* fault;
    void (*put)(nlohmann::json&);
    std::string expected;
  } cases[] = {
      {"the close button moved past the right edge",
       [](nlohmann::json& t) { Rect(Child(Child(t, "Background"), "CloseBtn"))["anchoredPosition"] = {700, 30}; },
       file + " at 960x540: BaseNotification/Background/CloseBtn lies outside the canvas (0, 0, 1280 x 720) at (1260, 238, 160 x 44)"},
      {"a picture laid over the close button",
       [](nlohmann::json& t) {
         Child(t, "Background")["children"].push_back(
             {{"name", "Cover"},
              {"components", {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {400, 200}}}}}, {{"type", "Image"}}}}});
       },
       file + " at 2048x1536: BaseNotification/Background/CloseBtn is covered by BaseNotification/Background/Cover"},
      {"a label over the close button's",
       [](nlohmann::json& t) {
         Child(t, "Background")["children"].push_back(
             {{"name", "Note"},
              {"components",
               {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {120, 30}}, {"anchoredPosition", {10, -100}}}}},
                {{"type", "Text"}, {"fields", {{"text", "words"}, {"alignment", 4}, {"raycastTarget", false}}}}}}});
       },
       file + " at 2340x1080: BaseNotification/Background/CloseBtn/Label draws over the label BaseNotification/Background/Note"},
      {"a bar whose fill has a length of its own",
       [](nlohmann::json& t) {
         Child(t, "Background")["children"].push_back(
             {{"name", "Bar"},
              {"components",
               {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {300, 16}}, {"anchoredPosition", {0, -60}}}}},
                {{"type", "Slider"}, {"fields", {{"fillRect", "barFill"}, {"interactable", false}}}}}},
              {"children",
               {{{"name", "Fill"},
                 {"id", "barFill"},
                 {"components", {{{"type", "RectTransform"}, {"fields", {{"sizeDelta", {300, 16}}}}}, {{"type", "Image"}}}}}}}});
       },
       file + " at 1280x720: BaseNotification/Background/Bar/Fill is a bar's fill 300 long of its own: drawn at no value and past its bar when full"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    testcommon::TempFolder copy{"content_check_layout_copy"};
    nlohmann::json t = nlohmann::json::parse(ReadText(SourceAssets() / file));
    c.put(t);
    fs::create_directories((copy.Path() / file).parent_path());
    std::ofstream(copy.Path() / file) << t.dump(1);
    const auto run = RunProgram("--layout --assets " + copy.Path().string(), copy.Path() / "out.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.expected + "\n"), std::string::npos) << run.output;
  }
}

// The friend list is checked in the HUD's friend area it fills, unfolded from the window's left
// edge with a cell shown in its scroll view, and under the touch pad drawn over the HUD with its
// stick made way: a copy with one fault in the list, in the area or in the pad names the cell's
// part that leaves the window, loses its press or reaches outside its cell, or the pad's part
// over the list, and fails.
TEST(ContentCheckLayout, AFaultOfTheFriendListInItsUnfoldedAreaNamesTheCellsPart) {
  const std::string list = "Prefab/UI/Social/FriendListSubPanel.prefab";
  const std::string hud = "Prefab/UI/Hud/UIGame.prefab";
  const std::string pad = "Prefab/UI/Hud/UIMobileControl.prefab";
  const std::string where = list + " in " + hud + " Common/FriendBtn/Background/FriendListObj";
  const auto fold = [](nlohmann::json& t) -> nlohmann::json& { return Child(Child(t, "Common"), "FriendBtn"); };
  const auto cell = [](nlohmann::json& t) -> nlohmann::json& { return Child(Child(Child(t, "FriendList"), "Content"), "FriendItem"); };
  const struct {
    const char* fault;
    const std::string& in;  // the template the fault is put in
    std::function<void(nlohmann::json&)> put;
    std::string expected;
  } cases[] = {
      {"the list moved left in its area", list, [](nlohmann::json& t) { Rect(Child(t, "FriendList"))["anchoredPosition"] = {-30, 24}; },
       where + " at 960x540: FriendListSubPanel/FriendList/Content/FriendItem/HeadIcon lies outside the canvas (0, 0, 1280 x 720) at (-14, 468, 64 x 64)"},
      {"the area unfolds less far than it is wide", hud,
       [&](nlohmann::json& t) {
         for (nlohmann::json& c : fold(t)["components"]) {
           if (c["type"] == "TweenAnimation") {
             c["fields"]["endValueV2"] = {300, 0};
             break;
           }
         }
       },
       where + " at 2340x1080: FriendListSubPanel/AddFriendBtn lies outside the canvas (0, 0, 1560 x 720) at (-8, 70, 56 x 56)"},
      {"the head's frame takes the presses meant for the head", list,
       [&](nlohmann::json& t) {
         for (nlohmann::json& c : Child(cell(t), "HeadFrame")["components"]) {
           if (c["type"] == "Image") c["fields"]["raycastTarget"] = true;
         }
       },
       where + " at 1280x720: FriendListSubPanel/FriendList/Content/FriendItem/HeadIcon is covered by FriendListSubPanel/FriendList/Content/FriendItem/HeadFrame"},
      {"the delete button hung below its row, where the next row covers it and the list's end cuts it off", list,
       [&](nlohmann::json& t) {
         nlohmann::json& r = Rect(Child(cell(t), "DeleteBtn"));
         r["sizeDelta"] = {70, 36};
         r["anchoredPosition"] = {104, -40};
       },
       where + " at 1280x720: FriendListSubPanel/FriendList/Content/FriendItem/DeleteBtn reaches outside its list's cell (8, 460, 290 x 80) at (222, 442, 70 x 36)"},
      {"the pad's reload button moved into the list's place", pad,
       [](nlohmann::json& t) {
         nlohmann::json& r = Rect(Child(t, "Button6"));
         r["anchorMin"] = {0, 0};
         r["anchorMax"] = {0, 0};
         r["anchoredPosition"] = {150, 300};
       },
       where + " at 1280x720: UIMobileControl/Button6 draws over the unfolded FriendListSubPanel at (124, 274, 52 x 52)"},
      {"the pad's stick renamed, so that nothing makes way", pad, [](nlohmann::json& t) { Child(t, "Joystick")["name"] = "Stick"; },
       where + " at 960x540: UIMobileControl has no part \"Joystick\" to make way"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.fault);
    testcommon::TempFolder copy{"content_check_layout_hosted"};
    for (const std::string& file : {list, hud, pad}) {
      nlohmann::json t = nlohmann::json::parse(ReadText(SourceAssets() / file));
      if (file == c.in) c.put(t);
      fs::create_directories((copy.Path() / file).parent_path());
      std::ofstream(copy.Path() / file) << t.dump(1);
    }
    const auto run = RunProgram("--layout --assets " + copy.Path().string(), copy.Path() / "out.txt");
    EXPECT_EQ(run.exitCode, 1) << run.output;
    EXPECT_NE(run.output.find(c.expected + "\n"), std::string::npos) << run.output;
  }
}

}  // namespace
}  // namespace contentcheck
